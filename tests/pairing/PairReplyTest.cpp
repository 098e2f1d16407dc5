/*
 * Makes approved pairing replies and opens them again from the watch's side. openReply() repeats
 * the watch's steps: decode the three fields, agree on a secret with the sender's key, derive the
 * AES key with the pairing code, then decrypt. A reply therefore opens only with the right private
 * key and the right code together.
 */
#include "pairing/Base64Url.h"
#include "pairing/PairCrypto.h"
#include "pairing/PairReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Opens a reply as the watch does.
std::optional<QJsonObject> openReply(const QByteArray& reply, const QByteArray& watchPrivate, const QString& code) {
    const QJsonObject object = QJsonDocument::fromJson(reply).object();
    const auto sender = decodeBase64URL(object.value("senderPub").toString());
    const auto nonce = decodeBase64URL(object.value("nonce").toString());
    const auto sealed = decodeBase64URL(object.value("ciphertext").toString());
    if (!sender || !nonce || !sealed) {
        return std::nullopt;
    }
    const auto shared = PairCrypto::x25519(watchPrivate, *sender);
    // The code serves as the salt and the label as the info, so both ends must use the same bytes
    // for each; 32 is the length of an AES-256 key.
    const auto key = PairCrypto::hkdfSha256(*shared, code.toUtf8(), "orvella-pair-v1", 32);
    const auto plaintext = PairCrypto::aes256GcmOpen(*key, *nonce, *sealed);
    if (!plaintext) {
        return std::nullopt;
    }
    return QJsonDocument::fromJson(*plaintext).object();
}

TEST(PairReply, EncryptsTheCredentialsForTheWatchOnly) {
    const auto watch = PairCrypto::generateX25519();
    const QString pub = encodeBase64URL(watch->publicKey);
    // Two replies from identical input must differ in sender key, nonce and ciphertext, so neither
    // the key pair nor the nonce may be reused.
    const auto first = PairReply::makeApprovedReply(pub, "ABCD2345", "k7m2xq9vtp", "http://10.0.0.5:4747");
    const auto second = PairReply::makeApprovedReply(pub, "ABCD2345", "k7m2xq9vtp", "http://10.0.0.5:4747");
    ASSERT_TRUE(first && second);
    const QJsonObject a = QJsonDocument::fromJson(*first).object();
    const QJsonObject b = QJsonDocument::fromJson(*second).object();
    // QJsonObject returns its keys sorted, so this list is alphabetical and also rules out extra
    // fields.
    EXPECT_EQ(a.keys(), QStringList({"ciphertext", "nonce", "senderPub", "status"}));
    EXPECT_EQ(a.value("status").toString(), "approved");
    EXPECT_NE(a.value("senderPub"), b.value("senderPub"));
    EXPECT_NE(a.value("nonce"), b.value("nonce"));
    EXPECT_NE(a.value("ciphertext"), b.value("ciphertext"));

    const auto credentials = openReply(*first, watch->privateKey, "ABCD2345");
    ASSERT_TRUE(credentials);
    EXPECT_EQ(*credentials, QJsonObject({{"v", 1}, {"url", "http://10.0.0.5:4747"}, {"user", "quillmore"},
                                         {"pass", "k7m2xq9vtp"}}));
    const QByteArray plaintext = QJsonDocument(*credentials).toJson(QJsonDocument::Compact);
    // GCM keeps the plaintext's length and adds a 16-byte tag, so the sealed text must be the
    // compact JSON with nothing around it.
    EXPECT_EQ(decodeBase64URL(a.value("ciphertext").toString())->size(), plaintext.size() + 16);
    EXPECT_EQ(openReply(*first, watch->privateKey, "ABCD2346"), std::nullopt) << "wrong code fails the tag";

    for (const QString& bad : {QString("short"), encodeBase64URL(QByteArray(32, '\0')), QString("!!")}) {
        EXPECT_EQ(PairReply::makeApprovedReply(bad, "ABCD2345", "p", "u"), std::nullopt) << bad.toStdString();
    }
}

} // namespace
