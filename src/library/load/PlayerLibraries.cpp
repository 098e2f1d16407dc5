#include "library/load/PlayerLibraries.h"

#include "base/Translations.h"
#include "library/sources/playerdb/PlayerDatabaseReader.h"
#include "library/sources/rhythmbox/RhythmboxReader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <map>
#include <mutex>

std::vector<PlayerLibraries::Found> PlayerLibraries::present() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const std::pair<LibraryKind::Kind, QString> places[] = {
        {LibraryKind::rhythmbox, data + QStringLiteral("/rhythmbox/playlists.xml")},
        {LibraryKind::strawberry, data + QStringLiteral("/strawberry/strawberry/strawberry.db")},
        {LibraryKind::clementine, config + QStringLiteral("/Clementine/clementine.db")},
    };
    std::vector<Found> found;
    for (const auto& [kind, path] : places) {
        if (QFileInfo(path).isFile()) {
            found.push_back({kind, path, 0, 0});
        }
    }
    return found;
}

namespace {

// What a file was when it was last counted: counted again only when it changed.
struct Counted {
    QDateTime modified;
    qint64 size = -1;
    QDateTime companionModified; // rhythmdb.xml, or the write-ahead log
    PlayerLibraries::Found found;
    bool usable = false;
};

std::mutex countedLock;
std::map<QString, Counted> counted;

} // namespace

std::vector<PlayerLibraries::Found> PlayerLibraries::survey() {
    std::vector<Found> found;
    for (Found candidate : present()) {
        const QFileInfo file(candidate.path);
        const QFileInfo companion(candidate.kind == LibraryKind::rhythmbox
                                      ? file.absolutePath() + QStringLiteral("/rhythmdb.xml")
                                      : candidate.path + QStringLiteral("-wal"));
        {
            std::lock_guard guard(countedLock);
            const auto known = counted.find(candidate.path);
            if (known != counted.end() && known->second.modified == file.lastModified() &&
                known->second.size == file.size() && known->second.companionModified == companion.lastModified()) {
                if (known->second.usable) {
                    found.push_back(known->second.found);
                }
                continue;
            }
        }
        std::variant<SourceLibrary, LibraryLoadError> read = PlayerLibraries::read(candidate.kind, candidate.path);
        const auto* library = std::get_if<SourceLibrary>(&read);
        if (library) {
            for (const SourcePlaylist& playlist : library->playlists) {
                candidate.playlists += playlist.items.empty() ? 0 : 1;
            }
            candidate.songs = static_cast<int64_t>(library->songs.size());
        }
        const bool usable = library && candidate.playlists > 0;
        {
            std::lock_guard guard(countedLock);
            counted[candidate.path] = {file.lastModified(), file.size(), companion.lastModified(), candidate, usable};
        }
        if (usable) {
            found.push_back(candidate);
        }
    }
    return found;
}

std::variant<SourceLibrary, LibraryLoadError> PlayerLibraries::read(LibraryKind::Kind kind, const QString& path,
                                                                   std::shared_ptr<const std::atomic<bool>> superseded) {
    if (kind == LibraryKind::rhythmbox) {
        RhythmboxReader::Options options;
        options.superseded = std::move(superseded);
        return RhythmboxReader::read(path, options);
    }
    return PlayerDatabaseReader::read(path);
}

QString PlayerLibraries::describe(const Found& found) {
    const QLocale numbers = Translations::locale();
    // (lupdate reads a plural's count only as a plain name)
    const int playlists = static_cast<int>(found.playlists), songs = static_cast<int>(found.songs);
    return QStringLiteral("%1 \u2014 %2, %3")
        .arg(LibraryKind::playerName(found.kind),
             QCoreApplication::translate("PlayerLibraries", "%1 playlist(s)", "", playlists)
                 .arg(numbers.toString(found.playlists)),
             QCoreApplication::translate("PlayerLibraries", "%1 song(s)", "", songs).arg(numbers.toString(found.songs)));
}
