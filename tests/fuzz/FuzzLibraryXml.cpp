// Exported library files: the streaming reader and the snapshot built from what it read.
#include "library/SnapshotBuilder.h"
#include "library/LibraryXmlReader.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Library.xml"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    auto read = LibraryXmlReader::read(path, {});
    if (auto* library = std::get_if<MusicLibrary>(&read)) {
        SnapshotBuilder::build(*library, [](const std::string&) { return true; });
    }
    return 0;
}
