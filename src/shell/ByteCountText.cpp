/*
 * Turns a byte count into short text in decimal units, falling through from the smallest unit to
 * the largest.
 */
#include "shell/ByteCountText.h"

#include <cmath>

QString byteCountText(int64_t bytes) {
    if (bytes == 0) {
        return QStringLiteral("Zero KB");
    }
    if (bytes == 1) {
        return QStringLiteral("1 byte");
    }
    const double value = static_cast<double>(bytes);
    if (bytes < 1000) {
        return QStringLiteral("%1 bytes").arg(bytes);
    }
    // Limits sit where rounding would reach 1000: 999,499 gives "999 KB", while 999,500 gives "1.0
    // MB" instead of "1000 KB".
    if (value < 999.5e3) {
        return QStringLiteral("%1 KB").arg(std::llround(value / 1e3));
    }
    if (value < 999.95e6) {
        return QStringLiteral("%1 MB").arg(QString::number(value / 1e6, 'f', 1));
    }
    if (value < 999.995e9) {
        return QStringLiteral("%1 GB").arg(QString::number(value / 1e9, 'f', 2));
    }
    return QStringLiteral("%1 TB").arg(QString::number(value / 1e12, 'f', 2));
}
