#include "present/ByteCountText.h"

#include <cmath>

namespace {

// A number with at most `decimals` fraction digits, without trailing zeros ("5", "1.5", "1.25").
QString trimmed(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    return text;
}

} // namespace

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
    if (value < 999.5e3) {
        return QStringLiteral("%1 KB").arg(std::llround(value / 1e3));
    }
    if (value < 999.95e6) {
        return QStringLiteral("%1 MB").arg(trimmed(value / 1e6, 1));
    }
    if (value < 999.995e9) {
        return QStringLiteral("%1 GB").arg(trimmed(value / 1e9, 2));
    }
    return QStringLiteral("%1 TB").arg(trimmed(value / 1e12, 2));
}
