/*
 * Pins down how a request head is read and a response head is written, working on strings and byte
 * arrays without a connection. Most rules sit in tables of input and expected result, whose loops
 * name the failing input. Several rows hold malformed input on purpose: their results are part of
 * the behaviour that callers see, so a change to the parser should keep them.
 */
#include "server/RequestParser.h"

#include <gtest/gtest.h>

namespace {

struct LengthCase {
    const char* head;
    int64_t expected;
};

TEST(RequestParser, ContentLengthRules) {
    // A missing header, a value that isn't a whole number and one too large for 64 bits all give
    // 0, so the result alone can't tell them apart. The largest 64-bit value still passes, and a
    // negative one is returned as it is. The first Content-Length decides even when it is
    // unusable: "x" followed by 9 gives 0, not 9.
    const LengthCase cases[] = {
        {"POST / HTTP/1.1", 0},
        {"POST / HTTP/1.1\r\nContent-Length: 12", 12},
        {"POST / HTTP/1.1\r\nCONTENT-LENGTH: 12", 12},
        {"POST / HTTP/1.1\r\ncontent-length:\t 7 \t", 7},
        {"POST / HTTP/1.1\r\n  Content-Length  : 7", 7},
        {"POST / HTTP/1.1\r\nContent-Length: abc", 0},
        {"POST / HTTP/1.1\r\nContent-Length: 12abc", 0},
        {"POST / HTTP/1.1\r\nContent-Length: +12", 12},
        {"POST / HTTP/1.1\r\nContent-Length: -5", -5},
        {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999", 0},
        {"POST / HTTP/1.1\r\nContent-Length:    ", 0},
        {"POST / HTTP/1.1\r\nContent-Length:", 0},
        {"POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 9", 5},
        {"POST / HTTP/1.1\r\nContent-Length: x\r\nContent-Length: 9", 0},
        {"POST / HTTP/1.1\r\n:Content-Length: 6", 6},
        {"POST / HTTP/1.1\r\nContent-Length::6", 0},
        {"POST / HTTP/1.1\r\nX-Other: 3\r\nContent-Length: 4", 4},
        {"Content-Length: 4", 0}, // the request line itself is never a header
        {"POST / HTTP/1.1\r\nContent-Length 4", 0},
        {"POST / HTTP/1.1\r\nContent-Length: 9223372036854775807", INT64_MAX},
    };
    for (const LengthCase& c : cases) {
        EXPECT_EQ(RequestParser::contentLength(QString::fromUtf8(c.head)), c.expected) << c.head;
    }
}

TEST(RequestParser, RequestLineNeedsMethodAndValidTarget) {
    EXPECT_FALSE(RequestParser::parseRequest(QString()));
    EXPECT_FALSE(RequestParser::parseRequest(QStringLiteral("GET")));
    EXPECT_FALSE(RequestParser::parseRequest(QStringLiteral("GET /a%zz HTTP/1.1")));
    // The HTTP version may be left out, and the method keeps the case it was sent in.
    const auto request = RequestParser::parseRequest(QStringLiteral("get /rest/ping.view"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, QStringLiteral("get"));
    EXPECT_EQ(request->path, QStringLiteral("/rest/ping.view"));
}

TEST(RequestParser, PathIsPercentDecoded) {
    // %70 is "p" and %2E is ".", so both spellings reach the same route. The query is cut off the
    // path.
    const auto request =
        RequestParser::parseRequest(QStringLiteral("GET /rest/%70ing%2Eview?x=1 HTTP/1.1"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->path, QStringLiteral("/rest/ping.view"));
}

struct QueryCase {
    const char* target;
    const char* name;
    // No value means the name must be missing from the parameters, which differs from being
    // present with an empty value.
    std::optional<const char*> value;
};

TEST(RequestParser, QueryRules) {
    // The last entry for a name wins, and a last entry without "=" takes the name out again.
    // Splitting comes before decoding, so the escaped "&" and "=" in "a%26b%3Dc" stay inside one
    // value. Only the first "=" separates, and "+" is not turned into a space.
    const QueryCase cases[] = {
        {"/?u=a&u=b", "u", "b"},
        {"/?u=a&u", "u", std::nullopt},
        {"/?u=", "u", ""},
        {"/?u=a+b", "u", "a+b"},
        {"/?u=a%20b", "u", "a b"},
        {"/?u=a%26b%3Dc", "u", "a&b=c"},
        {"/?u=x=y", "u", "x=y"},
        {"/?%75=z", "u", "z"},
        {"/?u=%C3%A9", "u", "\xC3\xA9"},
        {"/?a=1&&u=2", "u", "2"},
        {"/", "u", std::nullopt},
    };
    for (const QueryCase& c : cases) {
        // A single arg() call doesn't look for markers in the text it inserts, so percent escapes
        // in the target arrive unchanged.
        const auto request =
            RequestParser::parseRequest(QStringLiteral("GET %1 HTTP/1.1").arg(QLatin1String(c.target)));
        ASSERT_TRUE(request) << c.target;
        const QString name = QString::fromUtf8(c.name);
        if (c.value) {
            // value() returns an empty string for an unknown name too, so "/?u=" needs this check
            // to mean anything.
            ASSERT_TRUE(request->params.contains(name)) << c.target;
            EXPECT_EQ(request->params.value(name), QString::fromUtf8(*c.value)) << c.target;
        } else {
            EXPECT_FALSE(request->params.contains(name)) << c.target;
        }
    }
}

TEST(RequestParser, StatusTexts) {
    EXPECT_EQ(RequestParser::statusText(200), QStringLiteral("200 OK"));
    EXPECT_EQ(RequestParser::statusText(202), QStringLiteral("202 Accepted"));
    EXPECT_EQ(RequestParser::statusText(400), QStringLiteral("400 Bad Request"));
    EXPECT_EQ(RequestParser::statusText(404), QStringLiteral("404 Not Found"));
    EXPECT_EQ(RequestParser::statusText(429), QStringLiteral("429 Too Many Requests"));
    // A code without a phrase of its own gets the general word "Status".
    EXPECT_EQ(RequestParser::statusText(500), QStringLiteral("500 Status"));
}

TEST(RequestParser, ResponseHeadIsExact) {
    EXPECT_EQ(RequestParser::responseHead(QStringLiteral("404 Not Found"),
                                          QStringLiteral("text/plain"), 9),
              QByteArray("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n"
                         "Content-Length: 9\r\nConnection: close\r\n\r\n"));
}

TEST(RequestParser, HeadEndSearch) {
    // The result is the index of the first byte of the blank-line sequence, here the 14 characters
    // of the request line, and not the start of the body.
    EXPECT_EQ(RequestParser::findHeadEnd("GET / HTTP/1.1\r\n\r\nbody"), 14);
    EXPECT_EQ(RequestParser::findHeadEnd("GET / HTTP/1.1\r\n\r"), -1);
    // A negative start means the beginning. QByteArray::indexOf would count -3 from the end, start
    // at index 3 and miss the match at 2.
    EXPECT_EQ(RequestParser::findHeadEnd("ab\r\n\r\n", -3), 2);
}

} // namespace
