#include "pairing/Base64Url.h"
#include "pairing/PairCrypto.h"
#include "pairing/PairReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

TEST(Base64Url, EncodesWithoutPaddingAndDecodesEveryForm) {
    const QByteArray key = hex("fbff00ff3e3f2b2f000102030405060708090a0b0c0d0e0f1011121314151617");
    const QString url = encodeBase64URL(key);
    EXPECT_EQ(url.size(), 43);
    EXPECT_FALSE(url.contains('=') || url.contains('+') || url.contains('/'));
    EXPECT_EQ(encodeBase64URL(QByteArray(12, 'x')).size(), 16);
    const QString standard = QString::fromLatin1(key.toBase64());
    ASSERT_TRUE(standard.contains('+') || standard.contains('/'));
    for (const QString& form : {url, url + "=", standard, QString(standard).remove('=')}) {
        EXPECT_EQ(decodeBase64URL(form), std::optional<QByteArray>(key)) << form.toStdString();
    }
    for (const char* bad : {"abcde", "ab=c", "ab*d", "a b=", "====", "abc==="}) {
        EXPECT_EQ(decodeBase64URL(QString::fromLatin1(bad)), std::nullopt) << bad;
    }
    EXPECT_EQ(decodeBase64URL(""), std::optional<QByteArray>(QByteArray()));
}

TEST(PairCrypto, X25519KnownAnswers) {
    // RFC 7748, section 6.1.
    const QByteArray alicePrivate = hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const QByteArray bobPrivate = hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    const QByteArray alicePublic = hex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    const QByteArray bobPublic = hex("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    const QByteArray shared = hex("4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
    EXPECT_EQ(PairCrypto::x25519FromPrivate(alicePrivate)->publicKey, alicePublic);
    EXPECT_EQ(PairCrypto::x25519(alicePrivate, bobPublic), std::optional(shared));
    EXPECT_EQ(PairCrypto::x25519(bobPrivate, alicePublic), std::optional(shared));
    // A small-order point gives an all-zero secret, which is refused.
    EXPECT_EQ(PairCrypto::x25519(alicePrivate, QByteArray(32, '\0')), std::nullopt);
    EXPECT_EQ(PairCrypto::x25519(alicePrivate, QByteArray(31, 'x')), std::nullopt);
}

TEST(PairCrypto, HkdfKnownAnswer) {
    // RFC 5869, test case 1.
    EXPECT_EQ(PairCrypto::hkdfSha256(QByteArray(22, '\x0b'), hex("000102030405060708090a0b0c"),
                                     hex("f0f1f2f3f4f5f6f7f8f9"), 42),
              std::optional(hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf"
                                "34007208d5b887185865")));
}

TEST(PairCrypto, AesGcmKnownAnswers) {
    // NIST GCM specification, test cases 13 and 14 (AES-256, zero key and nonce).
    const QByteArray key(32, '\0');
    const QByteArray nonce(12, '\0');
    EXPECT_EQ(PairCrypto::aes256GcmSeal(key, nonce, QByteArray()),
              std::optional(hex("530f8afbc74536b9a963b4f1c4cb738b")));
    const auto sealed = PairCrypto::aes256GcmSeal(key, nonce, QByteArray(16, '\0'));
    EXPECT_EQ(sealed, std::optional(hex("cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919")));
    EXPECT_EQ(PairCrypto::aes256GcmOpen(key, nonce, *sealed), std::optional(QByteArray(16, '\0')));
    QByteArray tampered = *sealed;
    tampered[3] = static_cast<char>(tampered[3] ^ 1);
    EXPECT_EQ(PairCrypto::aes256GcmOpen(key, nonce, tampered), std::nullopt);
}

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
    const auto first = PairReply::makeApprovedReply(pub, "ABCD2345", "k7m2xq9vtp", "http://10.0.0.5:4747");
    const auto second = PairReply::makeApprovedReply(pub, "ABCD2345", "k7m2xq9vtp", "http://10.0.0.5:4747");
    ASSERT_TRUE(first && second);
    const QJsonObject a = QJsonDocument::fromJson(*first).object();
    const QJsonObject b = QJsonDocument::fromJson(*second).object();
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
    EXPECT_EQ(decodeBase64URL(a.value("ciphertext").toString())->size(), plaintext.size() + 16);
    EXPECT_EQ(openReply(*first, watch->privateKey, "ABCD2346"), std::nullopt) << "wrong code fails the tag";

    for (const QString& bad : {QString("short"), encodeBase64URL(QByteArray(32, '\0')), QString("!!")}) {
        EXPECT_EQ(PairReply::makeApprovedReply(bad, "ABCD2345", "p", "u"), std::nullopt) << bad.toStdString();
    }
}

} // namespace
