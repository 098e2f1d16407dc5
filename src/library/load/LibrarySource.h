#pragma once

#include "base/SettingsStore.h"
#include "base/UserSettings.h"

#include <QString>

// Where the user's library is: the setting "libraryPath" (a music folder, an exported library
// file, Rhythmbox's playlists.xml, or Strawberry's or Clementine's database); when unset, an
// exported library file in the usual Music/iTunes folders under the home folder, else (when
// `playersWhenUnset`, as headless, where no one can be asked) the first music player's library
// found in the user's folders, else the user's music folder.
class LibrarySource {
public:
    explicit LibrarySource(SettingsStore& settings, bool playersWhenUnset = false);

    // The path the next load reads.
    QString location() const;
    // The setting "libraryMusicFolder": where an exported library file's media now are; empty
    // when unset.
    QString musicFolderOverride() const;
    // The setting "albumPlaylists", for a music folder.
    UserSettings::AlbumPlaylists albumPlaylists() const;
    // Why nothing is at `path`, as the end of the library error: ": no such file or folder", or
    // which part of it is a file where a folder is needed.
    static QString missingReason(const QString& path);

private:
    SettingsStore& settings_;
    bool playersWhenUnset_ = false;
};
