/*
 * Makes replies as values and turns them into HTTP/1.1 bytes. The small makers fill in status,
 * content type and body; message puts the output of head before the body, and both head builders
 * take their status line from statusText. Both also announce that the connection closes, so a
 * client expects no second response on it.
 */
#include "server/http/Replies.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Replies {

namespace {
const QString textPlain = QStringLiteral("text/plain");
const QString applicationJson = QStringLiteral("application/json");
} // namespace

Reply json(int status, QByteArray body) { return {status, applicationJson, std::move(body)}; }

// QJsonDocument does the escaping, so quotes or line breaks in the error text cannot break the
// JSON.
Reply jsonError(int status, const QString& error) {
    return json(status, QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}).toJson(QJsonDocument::Compact));
}

Reply notFound() { return {404, textPlain, QByteArrayLiteral("not found")}; }

Reply badRequest() { return {400, textPlain, QByteArrayLiteral("bad request")}; }

Reply payloadTooLarge() { return {413, textPlain, QByteArrayLiteral("too large")}; }

QString statusText(int code) {
    switch (code) {
    case 200: return QStringLiteral("200 OK");
    case 202: return QStringLiteral("202 Accepted");
    case 206: return QStringLiteral("206 Partial Content");
    case 400: return QStringLiteral("400 Bad Request");
    case 404: return QStringLiteral("404 Not Found");
    case 413: return QStringLiteral("413 Payload Too Large");
    case 416: return QStringLiteral("416 Range Not Satisfiable");
    case 429: return QStringLiteral("429 Too Many Requests");
    // A code without a case still gives a well-formed status line: 500 reads "500 Status".
    default: return QString::number(code) + QStringLiteral(" Status");
    }
}

QByteArray head(int status, const QString& contentType, int64_t contentLength, const QByteArray& extra) {
    QByteArray head;
    head.reserve(128);
    head += "HTTP/1.1 ";
    head += statusText(status).toUtf8();
    head += "\r\nContent-Type: ";
    head += contentType.toUtf8();
    head += "\r\nContent-Length: ";
    head += QByteArray::number(static_cast<qlonglong>(contentLength));
    head += "\r\n";
    head += extra;
    head += "Connection: close\r\n\r\n";
    return head;
}

QByteArray headWithoutLength(int status, const QString& contentType) {
    return "HTTP/1.1 " + statusText(status).toUtf8() + "\r\nContent-Type: " + contentType.toUtf8() +
           "\r\nConnection: close\r\n\r\n";
}

QByteArray message(const Reply& reply) {
    // The length is the body's even when headOnly leaves the body out: notFound gives
    // Content-Length 9 either way, so HEAD reports what GET would send.
    QByteArray text = head(reply.status, reply.contentType, reply.body.size());
    return reply.headOnly ? text : text + reply.body;
}

} // namespace Replies
