#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The Subsonic login of the one user of the bridge: a token t = hex(MD5(password + s)), or, for
// the clients that still send it so, the password in hexadecimal ("p=enc:...").
namespace SubsonicAuth {

// 32 lowercase hexadecimal digits of the MD5 digest of `bytes`.
QByteArray md5Hex(const QByteArray& bytes);

// The token check, or where a client sends no token, its password (`p`, "enc:" and hex).
bool isAuthorized(const QHash<QString, QString>& params, const QString& password);
// Whether `p` as sent is "enc:" and `password` in hexadecimal, compared in constant time.
bool passwordMatches(const QString& sent, const QString& password);

} // namespace SubsonicAuth
