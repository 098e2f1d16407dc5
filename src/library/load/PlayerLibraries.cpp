/*
 * Finds the music players' library files in the user's folders, reads them and counts what they
 * hold. `present` only looks for the files; `survey` takes its candidates from there, reads each
 * through `read` and keeps the counts in `counted`, a table by path that is shared by the whole
 * process and guarded by `countedLock`. `describe` turns one counted result into a line of text in
 * the user's language.
 */
#include "library/load/PlayerLibraries.h"

#include "base/Translations.h"
#include "base/XdgPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QFile>
#include <map>
#include <mutex>

std::vector<PlayerLibraries::Found> PlayerLibraries::present() {
    std::vector<Found> found;
    for (const LibraryKind::Player& player : LibraryKind::players()) {
        const QString path = (player.underConfig ? XdgPaths::configHome() : XdgPaths::dataHome()) + QLatin1Char('/') +
                             QLatin1String(player.place);
        if (QFileInfo(path).isFile()) {
            found.push_back({player.kind, path, 0, 0});
        }
    }
    return found;
}

namespace {

// What a file was when it was last counted: counted again only when it changed.
struct Counted {
    QDateTime modified;
    qint64 size = -1;
    // Compared as well because a database can take new data into its write-ahead log while its own
    // file keeps its time and size.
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
        const std::vector<std::string> companions =
            LibraryKind::companions(candidate.kind, QFile::encodeName(file.fileName()).toStdString());
        const QFileInfo companion(companions.empty() ? QString()
                                                     : file.absolutePath() + QLatin1Char('/') +
                                                           QFile::decodeName(QByteArray::fromStdString(companions.front())));
        {
            // The lock covers the lookup only and is released before the slow read below, so one
            // thread reading a large library does not hold up another; two threads may then read
            // the same library, and the later result is kept.
            std::lock_guard guard(countedLock);
            const auto known = counted.find(candidate.path);
            if (known != counted.end() && known->second.modified == file.lastModified() &&
                known->second.size == file.size() && known->second.companionModified == companion.lastModified()) {
                if (known->second.usable) {
                    found.push_back(known->second.found);
                }
                // A library known to be unusable is skipped here too, without another read.
                continue;
            }
        }
        std::variant<SourceLibrary, LibraryLoadError> read = PlayerLibraries::read(candidate.kind, candidate.path);
        const auto* library = std::get_if<SourceLibrary>(&read);
        if (library) {
            for (const SourcePlaylist& playlist : library->playlists) {
                // Playlists without items add nothing, so three playlists of which one is empty
                // count as 2.
                candidate.playlists += playlist.items.empty() ? 0 : 1;
            }
            candidate.songs = static_cast<int64_t>(library->songs.size());
        }
        const bool usable = library && candidate.playlists > 0;
        {
            std::lock_guard guard(countedLock);
            // Failed reads and libraries without filled playlists are stored as well, with
            // `usable` false; otherwise each survey would read them whole again.
            counted[candidate.path] = {file.lastModified(), file.size(), companion.lastModified(), candidate, usable};
        }
        if (usable) {
            found.push_back(candidate);
        }
    }
    return found;
}

std::variant<SourceLibrary, LibraryLoadError> PlayerLibraries::read(LibraryKind::Kind kind, const QString& path,
                                                                   const LoadRequest& request) {
    const LibraryKind::Player* player = LibraryKind::player(kind);
    if (!player) {
        return LibraryLoadError{path + QStringLiteral(": not a music player's library")};
    }
    return player->read(path, request);
}

QString PlayerLibraries::describe(const Found& found) {
    // The `int` counts below only choose the plural form; the digits shown come from the 64-bit
    // counts, grouped as this locale writes them.
    const QLocale numbers = Translations::locale();
    // (lupdate reads a plural's count only as a plain name)
    const int playlists = static_cast<int>(found.playlists), songs = static_cast<int>(found.songs);
    return QStringLiteral("%1 \u2014 %2, %3")
        .arg(LibraryKind::playerName(found.kind),
             QCoreApplication::translate("PlayerLibraries", "%1 playlist(s)", "", playlists)
                 .arg(numbers.toString(found.playlists)),
             QCoreApplication::translate("PlayerLibraries", "%1 song(s)", "", songs).arg(numbers.toString(found.songs)));
}
