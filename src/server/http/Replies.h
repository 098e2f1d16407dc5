#pragma once

#include "server/http/Reply.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The plain HTTP replies (JSON, the short text errors) and the head that goes before a body.
// What a Subsonic client reads is made in subsonic/.
namespace Replies {

Reply json(int status, QByteArray body);
// {"error": error}
Reply jsonError(int status, const QString& error);

Reply notFound();          // 404, plain text
Reply badRequest();        // 400, plain text
Reply payloadTooLarge();   // 413, plain text

// "200 OK", "404 Not Found", ...; any other code reads "<code> Status".
QString statusText(int code);
// The head of a complete response with the given body length ("Connection: close"), with the
// header lines of `extra` (each ended by CR LF) before the last.
QByteArray head(int status, const QString& contentType, int64_t contentLength, const QByteArray& extra = {});
// The head of an answer whose length is not known yet (a HEAD of a copy still to be made).
QByteArray headWithoutLength(int status, const QString& contentType);
// The head and body of `reply` (the head alone for a HEAD request).
QByteArray message(const Reply& reply);

} // namespace Replies
