/*
 * Checks how received bytes become a request: where the head ends, how long the body is, and what
 * method, path and parameters the request line holds. The last tests cover frame(), which answers
 * for a growing buffer whether a request is complete, needs more bytes or must be refused. It
 * hands back a position to resume from, which the caller passes in again with the longer buffer.
 */
#include "server/http/RequestParser.h"

#include <gtest/gtest.h>

namespace {

struct LengthCase {
    // The head as contentLength() takes it, without the closing blank line.
    const char* head;
    int64_t expected;
};

TEST(RequestParser, ContentLengthRules) {
    // Names match in any case and with blanks around them, and the first Content-Length decides
    // even when it is unreadable: "x" followed by 9 gives 0. Text, an empty value and a number
    // past 64 bits count as 0, no body. A sign is read, so -5 comes back as -5 and it is left to
    // the caller to refuse it, as frame() does with "bad".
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

// A target is required, a protocol version is not. A broken percent escape refuses the whole
// request, and the method keeps the case it was sent in.
TEST(RequestParser, RequestLineNeedsMethodAndValidTarget) {
    EXPECT_FALSE(RequestParser::parseRequest(QString()));
    EXPECT_FALSE(RequestParser::parseRequest(QStringLiteral("GET")));
    EXPECT_FALSE(RequestParser::parseRequest(QStringLiteral("GET /a%zz HTTP/1.1")));
    const auto request = RequestParser::parseRequest(QStringLiteral("get /rest/ping.view"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, QStringLiteral("get"));
    EXPECT_EQ(request->path, QStringLiteral("/rest/ping.view"));
}

// The query is cut off, then %70 and %2E become "p" and ".", so encoded and plain spellings reach
// the same route.
TEST(RequestParser, PathIsPercentDecoded) {
    const auto request =
        RequestParser::parseRequest(QStringLiteral("GET /rest/%70ing%2Eview?x=1 HTTP/1.1"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->path, QStringLiteral("/rest/ping.view"));
}

struct QueryCase {
    const char* target;
    const char* name;
    // Empty means the parameter must be absent, which differs from present with an empty value.
    std::optional<const char*> value;
};

TEST(RequestParser, QueryRules) {
    // The last of several equal names wins, and a last one without '=' removes the earlier value.
    // Splitting comes before decoding, so "a%26b%3Dc" stays one value, "a&b=c". A value may hold
    // further '=' signs, and '+' is not a space.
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
        const auto request =
            RequestParser::parseRequest(QStringLiteral("GET %1 HTTP/1.1").arg(QLatin1String(c.target)));
        ASSERT_TRUE(request) << c.target;
        const QString name = QString::fromUtf8(c.name);
        if (c.value) {
            // value() returns an empty string for a missing name as well, so presence needs its
            // own check.
            ASSERT_TRUE(request->params.contains(name)) << c.target;
            EXPECT_EQ(request->params.value(name), QString::fromUtf8(*c.value)) << c.target;
        } else {
            EXPECT_FALSE(request->params.contains(name)) << c.target;
        }
    }
}

TEST(RequestParser, HeadEndSearch) {
    // 14 is the length of "GET / HTTP/1.1": the result is where the blank-line sequence begins,
    // not where the body starts.
    EXPECT_EQ(RequestParser::findHeadEnd("GET / HTTP/1.1\r\n\r\nbody"), 14);
    EXPECT_EQ(RequestParser::findHeadEnd("GET / HTTP/1.1\r\n\r"), -1);
    // A negative start must mean the beginning. Counted from the end, as QByteArray::indexOf does,
    // -3 would start at 3 and miss the match at 2.
    EXPECT_EQ(RequestParser::findHeadEnd("ab\r\n\r\n", -3), 2);
}

TEST(RequestParser, FramesARequestFromWhatHasArrived) {
    using Kind = RequestParser::Frame::Kind;
    const struct {
        QByteArray buffer;
        Kind kind;
        const char* head;
        QByteArray body;
        bool nothingFollows;
    } cases[] = {
        {"", Kind::needMore, "", "", false},
        {"GET / HTTP/1.1\r\n\r", Kind::needMore, "", "", false},
        {"GET / HTTP/1.1\r\n\r\n", Kind::complete, "GET / HTTP/1.1", "", true},
        {"GET / HTTP/1.1\r\n\r\nGET /b", Kind::complete, "GET / HTTP/1.1", "", false},
        {"POST /p HTTP/1.1\r\nContent-Length: 4\r\n\r\nab", Kind::needMore, "", "", false},
        {"POST /p HTTP/1.1\r\nContent-Length: 4\r\n\r\nabcd", Kind::complete, "POST /p HTTP/1.1\r\nContent-Length: 4", "abcd", true},
        {"POST /p HTTP/1.1\r\nContent-Length: 4\r\n\r\nabcdef", Kind::complete, "POST /p HTTP/1.1\r\nContent-Length: 4", "abcd", false},
        {"POST /p HTTP/1.1\r\nContent-Length: 8192\r\n\r\n", Kind::needMore, "", "", false},
        {"POST /p HTTP/1.1\r\nContent-Length: 8193\r\n\r\n", Kind::tooLarge, "", "", false},
        {"POST /p HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Kind::bad, "", "", false},
        {QByteArray(65536, 'a'), Kind::needMore, "", "", false},
        {QByteArray(65537, 'a'), Kind::overlong, "", "", false},
    };
    for (const auto& c : cases) {
        const RequestParser::Frame frame = RequestParser::frame(c.buffer);
        // Cut to 60 bytes because two of the buffers hold 64 KiB.
        const std::string shown = c.buffer.left(60).toStdString();
        EXPECT_EQ(frame.kind, c.kind) << shown;
        if (c.kind == Kind::complete) {
            EXPECT_EQ(frame.head, QString::fromUtf8(c.head)) << shown;
            EXPECT_EQ(frame.body, c.body) << shown;
            EXPECT_EQ(frame.nothingFollows, c.nothingFollows) << shown;
        }
    }
}

// The blank line arrives split over four calls here, so a resume position that skipped part of it
// would leave the request unfinished for good.
TEST(RequestParser, FramingByteByByteResumesWhereTheSearchStopped) {
    const QByteArray request = "POST /pair/request HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc";
    QByteArray buffer;
    qsizetype resumeFrom = 0;
    RequestParser::Frame frame;
    for (const char byte : request) {
        buffer += byte;
        frame = RequestParser::frame(buffer, resumeFrom);
        if (frame.kind != RequestParser::Frame::Kind::needMore) {
            break;
        }
        // Never past a place where the terminator could still begin.
        EXPECT_LE(frame.resumeFrom, buffer.size());
        resumeFrom = frame.resumeFrom;
    }
    // Completing before the last byte would also fail: the body would not yet be "abc".
    EXPECT_EQ(frame.kind, RequestParser::Frame::Kind::complete);
    EXPECT_EQ(frame.body, "abc");
    EXPECT_TRUE(frame.nothingFollows);
}

} // namespace
