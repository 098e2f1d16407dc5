/*
 * Finds the libraries of other music players at fixed places below the user's data and config
 * folders. present only tests whether the files exist, while survey loads each of them in full to
 * count its contents and keeps those with at least one non-empty playlist. Both return their
 * results in the order of the table of places.
 */
#include "library/PlayerLibraries.h"

#include "library/PlayerDatabaseReader.h"
#include "library/RhythmboxReader.h"

#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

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
            // Both counts stay zero until survey fills them in.
            found.push_back({kind, path, 0, 0});
        }
    }
    return found;
}

std::vector<PlayerLibraries::Found> PlayerLibraries::survey() {
    std::vector<Found> found;
    for (Found candidate : present()) {
        std::variant<MusicLibrary, LibraryLoadError> read =
            candidate.kind == LibraryKind::rhythmbox ? RhythmboxReader::read(candidate.path, {})
                                                     : PlayerDatabaseReader::read(candidate.path);
        const auto* library = std::get_if<MusicLibrary>(&read);
        // A library that fails to load is left out, and its error is not passed on.
        if (!library) {
            continue;
        }
        for (const MediaPlaylist& playlist : library->allPlaylists) {
            // Playlists holding 3, 0 and 5 songs count as 2.
            candidate.playlists += playlist.items.empty() ? 0 : 1;
        }
        candidate.songs = static_cast<int64_t>(library->allMediaItems.size());
        if (candidate.playlists > 0) {
            found.push_back(candidate);
        }
    }
    return found;
}

// Numbers are grouped the US way whatever the system locale, so 1 and 1234 give "1 playlist, 1,234
// songs". Passing all five texts in one arg call keeps a "%2" inside a value from being replaced.
QString PlayerLibraries::describe(const Found& found) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("%1 \u2014 %2 %3, %4 %5")
        .arg(LibraryKind::playerName(found.kind), english.toString(found.playlists),
             found.playlists == 1 ? QStringLiteral("playlist") : QStringLiteral("playlists"),
             english.toString(found.songs), found.songs == 1 ? QStringLiteral("song") : QStringLiteral("songs"));
}
