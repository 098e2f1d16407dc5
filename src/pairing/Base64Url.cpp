/*
 * Encoding is a single Qt call; decoding first maps the text to the standard alphabet and fills up
 * its padding, so that one strict check and one decoder serve both alphabets.
 */
#include "pairing/Base64Url.h"

QString encodeBase64URL(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QByteArray> decodeBase64URL(const QString& text) {
    QByteArray standard = text.toUtf8();
    standard.replace('-', '+').replace('_', '/');
    while (standard.size() % 4 != 0) {
        standard.append('=');
    }
    // Strict: any character outside the alphabet, or padding anywhere but at the end, makes
    // the text invalid.
    const qsizetype padding = standard.size() - standard.indexOf('=');
    // Without a '=' indexOf gives -1, so both values count only when one is present: "QQ" becomes
    // "QQ==" with data end 2 and padding 2, while "Q" becomes "Q===" and is refused.
    const qsizetype dataEnd = standard.contains('=') ? standard.indexOf('=') : standard.size();
    if (standard.contains('=') && (padding > 2 || standard.count('=') != padding)) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < dataEnd; ++i) {
        const char c = standard[i];
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!alphabet) {
            return std::nullopt;
        }
    }
    const QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(standard, QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        return std::nullopt;
    }
    return result.decoded;
}
