#pragma once

#include "library/snapshot/LibraryLoadResult.h"
#include "library/snapshot/SourceLibrary.h"

#include <QString>
#include <atomic>
#include <memory>
#include <variant>

// Reads Rhythmbox's library as it saves it in its data folder: the songs of rhythmdb.xml (entries
// of type "song" whose location is a local file) and the playlists of playlists.xml, static ones as
// listed, automatic ones evaluated over the songs (see RhythmboxQuery). An automatic playlist with
// a criterion that cannot be evaluated is left out and named in the notes; the play queue is not a
// playlist. Songs keep the absolute paths Rhythmbox has for them, wherever they are.
class RhythmboxReader {
public:
    struct Options {
        // Seconds since 1970, for "added in the last 7 days"; 0: now.
        int64_t now = 0;
        std::shared_ptr<const std::atomic<bool>> superseded;
        // Reads rhythmdb.xml with the full XML parser even where the scanner would read it (the
        // reference the scanner is checked against).
        bool fullParser = false;
    };

    // `playlistsFile` is playlists.xml; rhythmdb.xml is read from the same folder.
    static std::variant<SourceLibrary, LibraryLoadError> read(const QString& playlistsFile, const Options& options);
    // Whether `path` looks like Rhythmbox's playlists file (by its name and its root element).
    static bool isPlaylistsFile(const QString& path);
};
