/*
 * Encodes a text as a QR code and paints its dark modules as black squares on a white greyscale
 * image.
 */
#include "shell/QrImage.h"

#include "present/QrCode.h"

std::optional<QImage> qrImage(const QString& payload) {
    const std::optional<QrCode> code = QrCode::encode(payload.toUtf8());
    if (!code) {
        return std::nullopt;
    }
    constexpr int scale = 8;
    constexpr int quiet = 4;
    // The quiet zone counts on both sides: 21 modules give (21 + 8) * 8 = 232 pixels.
    const int side = (code->size + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->size; ++y) {
        for (int x = 0; x < code->size; ++x) {
            if (!code->dark(x, y)) {
                continue;
            }
            for (int dy = 0; dy < scale; ++dy) {
                // One byte is one pixel in this format, so x offsets index the row directly.
                uchar* line = image.scanLine((y + quiet) * scale + dy);
                std::fill(line + (x + quiet) * scale, line + (x + quiet + 1) * scale, uchar(0));
            }
        }
    }
    return image;
}
