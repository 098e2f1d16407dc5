/*
 * Formats a byte count by picking the unit first and then rounding to the digits that unit gets:
 * none for KB, one for MB, two for GB and TB.
 */
#include "present/ByteCountText.h"

#include "base/Translations.h"

#include <QCoreApplication>
#include <cmath>

namespace {

// A number with at most `decimals` fraction digits, without trailing zeros ("5", "1.5", "1.25"),
// with the decimal sign of the user's language ("1,5" in German).
QString trimmed(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    // Without this test a whole number such as 100 would lose its zeros. The text still has a
    // plain point here, as the user's decimal sign goes in last.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    return text.replace(QLatin1Char('.'), Translations::locale().decimalPoint());
}

} // namespace

QString byteCountText(int64_t bytes) {
    if (bytes == 0) {
        return QCoreApplication::translate("ByteCountText", "Zero KB");
    }
    const double value = static_cast<double>(bytes);
    if (bytes < 1000) {
        const int count = static_cast<int>(bytes);
        return QCoreApplication::translate("ByteCountText", "%n byte(s)", "", count);
    }
    // Each limit lies where rounding would reach 1000 of the unit: 999499 bytes gives 999 KB,
    // while 999500 goes on to the next branch and gives 1 MB.
    if (value < 999.5e3) {
        return QCoreApplication::translate("ByteCountText", "%1 KB").arg(std::llround(value / 1e3));
    }
    if (value < 999.95e6) {
        return QCoreApplication::translate("ByteCountText", "%1 MB").arg(trimmed(value / 1e6, 1));
    }
    if (value < 999.995e9) {
        return QCoreApplication::translate("ByteCountText", "%1 GB").arg(trimmed(value / 1e9, 2));
    }
    return QCoreApplication::translate("ByteCountText", "%1 TB").arg(trimmed(value / 1e12, 2));
}
