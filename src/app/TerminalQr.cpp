/*
 * Renders a QR code as lines of text, pairing module rows through half-block characters.
 */
#include "app/TerminalQr.h"

namespace TerminalQr {

QString render(const QrCode& code) {
    constexpr int quiet = 4;
    const int side = code.size + 2 * quiet;
    auto light = [&](int x, int y) {
        x -= quiet;
        y -= quiet;
        const bool inside = x >= 0 && y >= 0 && x < code.size && y < code.size;
        return !inside || !code.dark(x, y);
    };
    QString out;
    for (int y = 0; y < side; y += 2) {
        for (int x = 0; x < side; ++x) {
            const bool top = light(x, y);
            // The side can be odd: a 21-module code gives 29 rows, so the fifteenth line has no
            // lower row and leaves it blank.
            const bool bottom = y + 1 < side ? light(x, y + 1) : false;
            out += top && bottom ? QChar(0x2588) : top ? QChar(0x2580) : bottom ? QChar(0x2584) : QChar(' ');
        }
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace TerminalQr
