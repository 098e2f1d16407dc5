#pragma once

#include "server/Reply.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// Every reply and error the bridge sends is made here: the plain HTTP ones, the pairing JSON and
// the Subsonic envelope with its named codes, and the head that goes before a body.
namespace Replies {

// The Subsonic error codes the bridge answers with.
enum class SubsonicCode {
    generic = 0,          // an endpoint this bridge does not implement
    wrongCredentials = 40,
    notFound = 70,        // no such playlist or song, or a file that cannot be read
};

Reply json(int status, QByteArray body);
// {"error": error}
Reply jsonError(int status, const QString& error);
// A Subsonic failure: status 200 and the error envelope.
Reply subsonicError(SubsonicCode code, const QString& message);
// The successful Subsonic envelope around `content` (already encoded), status 200.
Reply subsonic(QByteArray envelope);

Reply notFound();          // 404, plain text
Reply badRequest();        // 400, plain text
Reply payloadTooLarge();   // 413, plain text

// "200 OK", "404 Not Found", ...; any other code reads "<code> Status".
QString statusText(int code);
// The head of a complete response with the given body length ("Connection: close"), with the
// header lines of `extra` (each ended by CR LF) before the last.
QByteArray head(int status, const QString& contentType, int64_t contentLength, const QByteArray& extra = {});
// The head and body of `reply` (the head alone for a HEAD request).
QByteArray message(const Reply& reply);

} // namespace Replies
