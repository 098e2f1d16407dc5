#include "server/subsonic/SubsonicAuth.h"

#include "config/VividuConfig.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace SubsonicAuth {

QByteArray md5Hex(const QByteArray& bytes) {
    // Fetched once: looking the algorithm up on every request costs more than the digest.
    static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!md5 || EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length,
                           md5, nullptr) != 1) {
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char*>(digest), length).toHex();
}

bool passwordMatches(const QString& sent, const QString& password) {
    // "enc:" and the password's UTF-8 bytes in hexadecimal. The password as it is stays refused,
    // as it always was: no client we know sends it without offering the token instead.
    if (!sent.startsWith(QLatin1String("enc:"))) {
        return false;
    }
    const QByteArray given = QByteArray::fromHex(sent.mid(4).toLatin1());
    const QByteArray expected = password.toUtf8();
    return given.size() == expected.size() &&
           CRYPTO_memcmp(given.constData(), expected.constData(), static_cast<size_t>(expected.size())) == 0;
}

bool isAuthorized(const QHash<QString, QString>& params, const QString& password) {
    if (password.isEmpty()) {
        return false; // no credential: nobody can authenticate
    }
    const auto user = params.constFind(QStringLiteral("u"));
    if (user == params.constEnd() || *user != vividuUserName) {
        return false;
    }
    const auto token = params.constFind(QStringLiteral("t"));
    const auto salt = params.constFind(QStringLiteral("s"));
    if (token == params.constEnd() || salt == params.constEnd()) {
        const auto sent = params.constFind(QStringLiteral("p"));
        return sent != params.constEnd() && passwordMatches(*sent, password);
    }
    const QByteArray expected = md5Hex((password + *salt).toUtf8());
    return !expected.isEmpty() && token->toLower().toUtf8() == expected;
}

} // namespace SubsonicAuth
