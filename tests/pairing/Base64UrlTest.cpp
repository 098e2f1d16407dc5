/*
 * Checks that keys are written as unpadded base64url and that the decoder takes both alphabets,
 * padded or not, but rejects malformed text.
 */
#include "pairing/Base64Url.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

TEST(Base64Url, EncodesWithoutPaddingAndDecodesEveryForm) {
    // The first bytes, fb ff, start with the six-bit values 62 and 63, the two that the alphabets
    // write differently.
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
    // Five characters leave one over after a group of four, and its 6 bits cannot make a byte.
    for (const char* bad : {"abcde", "ab=c", "ab*d", "a b=", "====", "abc==="}) {
        EXPECT_EQ(decodeBase64URL(QString::fromLatin1(bad)), std::nullopt) << bad;
    }
    EXPECT_EQ(decodeBase64URL(""), std::optional<QByteArray>(QByteArray()));
}

} // namespace
