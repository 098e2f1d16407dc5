// The music folder scan cache as read at every start: a torn, foreign or hostile file is ignored,
// and whatever is accepted survives being written and read again unchanged.
#include "library/sources/folder/FolderScanCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString folder = QStringLiteral("/home/quillmore/Music");
    if (const auto facts = FolderScanCache::parse(bytes, folder)) {
        const QByteArray written = FolderScanCache::serialize(folder, *facts);
        const auto again = FolderScanCache::parse(written, folder);
        if (!again || FolderScanCache::serialize(folder, *again) != written) {
            __builtin_trap();
        }
    }
    return 0;
}
