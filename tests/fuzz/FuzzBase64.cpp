// Key texts from watches: whatever decodes must encode back to text that decodes the same.
#include "pairing/Base64Url.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const std::optional<QByteArray> bytes = decodeBase64URL(text)) {
        if (decodeBase64URL(encodeBase64URL(*bytes)) != bytes) {
            std::abort();
        }
    }
    return 0;
}
