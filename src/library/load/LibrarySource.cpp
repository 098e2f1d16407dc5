/*
 * Works out where the library is and explains why a path is missing. The location is worked out
 * afresh on each call: the configured path first, then exported library files under the home
 * folder, then a player's library if the constructor allowed it, and last the music folder.
 */
#include "library/load/LibrarySource.h"

#include "base/XdgPaths.h"
#include "library/load/LibraryKind.h"
#include "library/load/PlayerLibraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

LibrarySource::LibrarySource(SettingsStore& settings, bool playersWhenUnset)
    : settings_(settings), playersWhenUnset_(playersWhenUnset) {}

QString LibrarySource::location() const {
    // A configured path is returned without a look at the disk, so a missing one is not silently
    // replaced by another library. An empty setting counts as unset.
    if (const std::optional<QString> configured = settings_.readText(SettingsKeys::libraryPath);
        configured && !configured->isEmpty()) {
        return *configured;
    }
    const QString home = QDir::homePath();
    for (const char* candidate : {"/Music/Music/Library.xml", "/Music/iTunes/iTunes Music Library.xml",
                                  "/Music/iTunes/iTunes Library.xml", "/Music/Library.xml"}) {
        const QString path = home + QString::fromLatin1(candidate);
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    if (playersWhenUnset_) {
        if (const std::vector<PlayerLibraries::Found> players = PlayerLibraries::present(); !players.empty()) {
            return players.front().path;
        }
    }
    return XdgPaths::musicFolder();
}

QString LibrarySource::missingReason(const QString& path) {
    // A file where the path needs a folder ("Music.xml/Library.xml") is not a missing file.
    for (QFileInfo ancestor(QFileInfo(path).absolutePath()); !ancestor.isRoot();
         ancestor = QFileInfo(ancestor.absolutePath())) {
        // The nearest ancestor that exists settles the answer: for "/a/Music.xml/Library.xml" that
        // is "/a/Music.xml", named if it is a file. Above an existing folder there are only
        // folders, so the walk ends there.
        if (ancestor.exists()) {
            if (!ancestor.isDir()) {
                return QCoreApplication::translate("LibrarySource", ": %1 is a file, not a folder").arg(ancestor.absoluteFilePath());
            }
            break;
        }
    }
    return QCoreApplication::translate("LibrarySource", ": no such file or folder");
}

QString LibrarySource::musicFolderOverride() const {
    return settings_.readText(SettingsKeys::libraryMusicFolder).value_or(QString());
}

UserSettings::AlbumPlaylists LibrarySource::albumPlaylists() const { return UserSettings::albumPlaylists(settings_); }
