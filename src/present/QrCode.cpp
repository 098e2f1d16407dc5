/*
 * Encodes bytes with libqrencode and copies the symbol into a QrCode that owns its modules, so the
 * library's own symbol can be freed before returning.
 */
#include "present/QrCode.h"

#include <qrencode.h>

std::optional<QrCode> QrCode::encode(const QByteArray& data) {
    // Version 0 lets the library pick the smallest symbol that holds the data; null means that it
    // could not encode it.
    QRcode* code = QRcode_encodeData(static_cast<int>(data.size()),
                                     reinterpret_cast<const unsigned char*>(data.constData()), 0, QR_ECLEVEL_M);
    if (!code) {
        return std::nullopt;
    }
    QrCode result;
    result.size = code->width;
    result.modules.resize(static_cast<size_t>(code->width * code->width));
    for (int i = 0; i < code->width * code->width; ++i) {
        result.modules[static_cast<size_t>(i)] = (code->data[i] & 1) != 0; // bit 0: dark module
    }
    QRcode_free(code);
    return result;
}
