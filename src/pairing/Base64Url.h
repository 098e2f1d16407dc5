#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// base64url without padding; decoding also takes padded base64url and standard base64.
QString encodeBase64URL(const QByteArray& bytes);
std::optional<QByteArray> decodeBase64URL(const QString& text);
