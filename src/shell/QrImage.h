#pragma once

#include <QImage>
#include <QString>
#include <optional>

// The QR code of `payload` (its UTF-8 bytes) as an image: every module a sharp 8-by-8 square,
// with the standard four-module quiet zone. Nothing when the text cannot be encoded.
std::optional<QImage> qrImage(const QString& payload);
