#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The Subsonic token check: t = hex(MD5(password + s)) for the one user of the bridge.
namespace SubsonicAuth {

// 32 lowercase hexadecimal digits of the MD5 digest of `bytes`.
QByteArray md5Hex(const QByteArray& bytes);

bool isAuthorized(const QHash<QString, QString>& params, const QString& password);

} // namespace SubsonicAuth
