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
};

// Pure functions of the HTTP transport: no sockets, no state, so every rule is testable alone.
namespace RequestParser {

inline constexpr qsizetype maxHeadBytes = 65536;
inline constexpr int64_t maxBodyBytes = 8192;
inline constexpr qsizetype readChunkBytes = 65536;

// Index of the first CR LF CR LF in `buffer` at or after `from`, or -1.
qsizetype findHeadEnd(const QByteArray& buffer, qsizetype from = 0);

// The first Content-Length header of `head` (decoded head text); 0 when absent or not a number.
// A negative number is returned as read.
int64_t contentLength(const QString& head);

// The request line and target of `head`; nothing when the line has fewer than two pieces or the
// target is not a valid URI reference.
std::optional<ParsedRequest> parseRequest(const QString& head);

// "200 OK", "404 Not Found", ...; any other code reads "<code> Status".
QString statusText(int code);

// The head of a complete response with the given body length.
QByteArray responseHead(const QString& status, const QString& contentType, int64_t contentLength);

} // namespace RequestParser
