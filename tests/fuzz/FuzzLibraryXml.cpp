// Exported library files: the scanner and libxml2 read them alike, and the snapshot is built from
// what they read.
#include "library/snapshot/SnapshotBuilder.h"
#include "library/sources/plist/LibraryXmlReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

// Reads each input twice, by the default reader and by the full parser, and aborts if they differ
// in success, songs, playlists or error text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Library.xml"));
    QFile file(path);
    // Each run reuses one path, so Truncate is needed: the tail of a longer earlier input would
    // otherwise remain.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    auto read = LibraryXmlReader::read(path, {});
    LibraryXmlReader::Options full;
    full.fullParser = true;
    const auto parsed = LibraryXmlReader::read(path, full);
    const auto* scanned = std::get_if<SourceLibrary>(&read);
    const auto* byLibxml2 = std::get_if<SourceLibrary>(&parsed);
    // The first test makes the later ones valid: past it both reads succeeded or both failed, so
    // neither the pointer nor std::get can miss.
    if ((scanned == nullptr) != (byLibxml2 == nullptr) ||
        (scanned && (scanned->songs != byLibxml2->songs ||
                     scanned->playlists != byLibxml2->playlists)) ||
        (!scanned && std::get<LibraryLoadError>(read).description != std::get<LibraryLoadError>(parsed).description)) {
        std::abort(); // the two readers disagree
    }
    if (auto* library = std::get_if<SourceLibrary>(&read)) {
        // The result is dropped; only a crash while building counts.
        SnapshotBuilder::build(*library, [](const std::string&) { return true; });
    }
    return 0;
}
