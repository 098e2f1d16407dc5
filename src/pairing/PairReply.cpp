/*
 * Seals the connection details so that only the holder of the private key behind `pub` who also
 * knows the code can read them. The steps feed each other: decoded key, fresh key pair, shared
 * secret, derived key, sealed JSON; the first to fail ends the call without a reply.
 */
#include "pairing/PairReply.h"

#include "config/VividuConfig.h"
#include "pairing/Base64Url.h"
#include "pairing/PairCrypto.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace PairReply {

std::optional<QByteArray> makeApprovedReply(const QString& pub, const QString& code,
                                            const QString& password, const QString& baseURL) {
    const std::optional<QByteArray> peer = decodeBase64URL(pub);
    if (!peer || peer->size() != 32) {
        return std::nullopt;
    }
    // A new pair for each reply; its private half is dropped on return, and only the public half
    // travels, as "senderPub".
    const std::optional<PairCrypto::KeyPair> ephemeral = PairCrypto::generateX25519();
    if (!ephemeral) {
        return std::nullopt;
    }
    const std::optional<QByteArray> shared = PairCrypto::x25519(ephemeral->privateKey, *peer);
    if (!shared) {
        return std::nullopt;
    }
    // With the code as salt, a receiver using another code derives another key, and opening fails
    // at the tag.
    const std::optional<QByteArray> key =
        PairCrypto::hkdfSha256(*shared, code.toUtf8(), QByteArray(hkdfInfo), 32);
    if (!key) {
        return std::nullopt;
    }
    const QByteArray plaintext = QJsonDocument(QJsonObject{{QStringLiteral("v"), 1},
                                                           {QStringLiteral("url"), baseURL},
                                                           {QStringLiteral("user"), vividuUserName},
                                                           {QStringLiteral("pass"), password}})
                                     .toJson(QJsonDocument::Compact);
    const std::optional<QByteArray> nonce = PairCrypto::randomBytes(12);
    if (!nonce) {
        return std::nullopt;
    }
    const std::optional<QByteArray> sealed = PairCrypto::aes256GcmSeal(*key, *nonce, plaintext);
    if (!sealed) {
        return std::nullopt;
    }
    // The nonce goes along in the clear: the receiver needs it to open the ciphertext, and it need
    // not be secret.
    return QJsonDocument(QJsonObject{{QStringLiteral("status"), QStringLiteral("approved")},
                                     {QStringLiteral("senderPub"), encodeBase64URL(ephemeral->publicKey)},
                                     {QStringLiteral("nonce"), encodeBase64URL(*nonce)},
                                     {QStringLiteral("ciphertext"), encodeBase64URL(*sealed)}})
        .toJson(QJsonDocument::Compact);
}

} // namespace PairReply
