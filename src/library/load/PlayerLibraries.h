#pragma once

#include "library/load/LibraryKind.h"
#include "library/snapshot/LibraryLoadResult.h"
#include "library/snapshot/SourceLibrary.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

// The music players' libraries in this user's folders, where each player keeps its own (the
// players' rows of LibraryKind): Rhythmbox ($XDG_DATA_HOME/rhythmbox/playlists.xml), Strawberry
// ($XDG_DATA_HOME/strawberry/strawberry/strawberry.db) and Clementine
// ($XDG_CONFIG_HOME/Clementine/clementine.db), in that order.
struct PlayerLibraries {
    struct Found {
        LibraryKind::Kind kind = LibraryKind::rhythmbox;
        QString path;
        int64_t playlists = 0; // with at least one song
        int64_t songs = 0;
    };

    // The ones whose files are there, without reading them.
    static std::vector<Found> present();
    // The ones that hold at least one playlist with songs, read and counted (this reads each
    // library whole: not on the main thread; a library unchanged since it was last counted is not
    // read again). Any thread.
    static std::vector<Found> survey();
    // "Rhythmbox — 12 playlists, 3,400 songs".
    static QString describe(const Found& found);
    // A player's library of `kind`, read by that player's source: the one place that chooses it.
    static std::variant<SourceLibrary, LibraryLoadError> read(LibraryKind::Kind kind, const QString& path,
                                                              const LoadRequest& request = {});
};
