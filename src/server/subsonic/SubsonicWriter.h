#pragma once

#include "server/subsonic/ClientDialect.h"
#include "server/subsonic/SubsonicNode.h"

#include <QByteArray>
#include <QString>

// Writes a Subsonic answer in the format a client asked for: the envelope ("subsonic-response"
// with the status, the API version, our type and server version, and `openSubsonic`) around the
// call's payload, or its error; XML as the API's schema has it, JSON as the API's JSON dialect
// writes the same elements. Texts are UTF-8; characters XML cannot hold are left out of XML.
namespace SubsonicWriter {

// With a JSONP callback, the JSON is the argument of a call of it.
QByteArray write(const SubsonicAnswer& answer, const ClientDialect& dialect);
// "text/xml; charset=utf-8", "application/json" or, for JSONP, "application/javascript".
QString contentType(const ClientDialect& dialect);

// The version this server reports beside the API's (the program's own).
QString serverVersion();

} // namespace SubsonicWriter
