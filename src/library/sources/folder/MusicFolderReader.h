#pragma once

#include "base/UserSettings.h"
#include "library/snapshot/LibraryLoadResult.h"
#include "library/snapshot/LoadRequest.h"
#include "library/snapshot/SourceLibrary.h"

#include <QString>
#include <atomic>
#include <variant>

class FolderScanCache;

// Reads a folder of audio files as a music library: every audio file below it is a song, with
// title, artist, album and duration from its tags, and every playlist file (M3U, XSPF, PLS) is a playlist; its
// albums are playlists too, as `albums` says (by default when it holds no playlist file).
// Identifiers are hashes of paths relative to the folder, so they survive restarts and rescans.
class MusicFolderReader {
public:
    // The folders are listed and the tags read on all cores, the calling thread taking part. With
    // a `cache`, files unchanged since its facts were taken are not opened, and the facts of this
    // read are published to it. `progress`, when given, counts the audio files done. Links are
    // followed, each real folder once, but never to a folder that holds `folder` (those are named
    // in `linksLeftOut`). Files the `request` names as unfinished are left out; a superseded read
    // stops at the next folder or file and publishes nothing.
    static std::variant<SourceLibrary, LibraryLoadError> read(const QString& folder, FolderScanCache* cache = nullptr,
                                                             std::atomic<int64_t>* progress = nullptr,
                                                             const LoadRequest& request = LoadRequest(),
                                                             UserSettings::AlbumPlaylists albums =
                                                                 UserSettings::AlbumPlaylists::automatic);

};
