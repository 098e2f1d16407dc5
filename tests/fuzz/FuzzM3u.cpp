// Playlist files of a music folder.
#include "library/M3uReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    M3uReader::entries(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                       QStringLiteral("/music/lists"));
    return 0;
}
