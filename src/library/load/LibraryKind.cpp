#include "library/load/LibraryKind.h"

#include "library/sources/playerdb/PlayerDatabaseReader.h"
#include "library/sources/rhythmbox/RhythmboxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

LibraryKind::Kind LibraryKind::of(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() || (!info.exists() && info.suffix().isEmpty())) {
        return musicFolder;
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16)) {
        file.close();
        const std::optional<PlayerDatabaseReader::Player> player = PlayerDatabaseReader::playerOf(path);
        if (player == PlayerDatabaseReader::Player::clementine) {
            return clementine;
        }
        return strawberry; // and any other database, which the reader then names
    }
    if (info.fileName() == QLatin1String("playlists.xml") && RhythmboxReader::isPlaylistsFile(path)) {
        return rhythmbox;
    }
    return libraryFile;
}

QString LibraryKind::playerName(Kind kind) {
    switch (kind) {
    case rhythmbox: return QStringLiteral("Rhythmbox");
    case strawberry: return QStringLiteral("Strawberry");
    case clementine: return QStringLiteral("Clementine");
    default: return QString();
    }
}

std::vector<std::string> LibraryKind::companions(Kind kind, const std::string& fileName) {
    switch (kind) {
    case rhythmbox: return {"rhythmdb.xml"};
    case strawberry:
    case clementine: return {fileName + "-wal"};
    default: return {};
    }
}

bool LibraryKind::writtenInPlace(const std::string& fileName) {
    return fileName.size() > 4 && fileName.compare(fileName.size() - 4, 4, "-wal") == 0;
}
