#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

// A QR Code symbol at error-correction level M, encoded from bytes as they are (8-bit mode, so
// the text keeps its letter case), as a square of dark and light modules.
struct QrCode {
    int size = 0;                // modules per side
    std::vector<bool> modules;   // row by row; true is dark

    bool dark(int x, int y) const { return modules[static_cast<size_t>(y * size + x)]; }

    static std::optional<QrCode> encode(const QByteArray& data);
};
