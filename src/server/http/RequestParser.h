#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>

// A parsed request line and query: what the router works on.
struct ParsedRequest {
    QString method;
    QString path; // percent-decoded
    QHash<QString, QString> params;
    QString localAddress; // of the connection the request arrived on; set by the server
    std::optional<QString> range; // the Range header, as sent
    std::optional<QString> contentType; // the Content-Type header, as sent
};

// Pure functions of the HTTP transport: no sockets, no state, so every rule is testable alone.
namespace RequestParser {

inline constexpr qsizetype maxHeadBytes = 65536;
inline constexpr int64_t maxBodyBytes = 8192;
inline constexpr qsizetype readChunkBytes = 65536;

// Index of the first CR LF CR LF in `buffer` at or after `from`, or -1.
qsizetype findHeadEnd(const QByteArray& buffer, qsizetype from = 0);

// What the bytes received so far make of a request.
struct Frame {
    enum class Kind {
        needMore,  // no whole request yet: read on, and call again from `resumeFrom`
        overlong,  // a head longer than `maxHeadBytes`: closed without an answer
        tooLarge,  // a body longer than `maxBodyBytes`: 413, without reading the body
        bad,       // a negative Content-Length: 400
        complete,  // `head` (without its terminator) and exactly Content-Length bytes of `body`
    } kind = Kind::needMore;
    QString head;
    QByteArray body;
    bool nothingFollows = false; // complete, and no byte came after the request
    qsizetype resumeFrom = 0;    // where the next call's search starts, so that a head arriving
                                 // one byte at a time is searched in linear time
};

// Frames one request from the start of `buffer`, searching for the head's end from `from` on (the
// previous call's `resumeFrom`, or 0).
Frame frame(const QByteArray& buffer, qsizetype from = 0);

// The first Content-Length header of `head` (decoded head text); 0 when absent or not a number.
// A negative number is returned as read.
int64_t contentLength(const QString& head);
// The value of the first header of that name (any letter case) in `head`, or nothing.
std::optional<QString> header(const QString& head, QStringView name);

// The request line and target of `head`; nothing when the line has fewer than two pieces or the
// target is not a valid URI reference.
std::optional<ParsedRequest> parseRequest(const QString& head);
// A body sent as an HTML form does ("application/x-www-form-urlencoded": "a=1&b=x+y"): its
// parameters are added to `request`'s, those of the query line staying as they are.
void addFormParams(ParsedRequest& request, const QByteArray& body);

} // namespace RequestParser
