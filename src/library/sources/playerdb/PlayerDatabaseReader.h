#pragma once

#include "library/snapshot/LibraryLoadResult.h"
#include "library/snapshot/LoadRequest.h"
#include "library/snapshot/SourceLibrary.h"

#include <QString>
#include <chrono>
#include <optional>
#include <variant>

// Reads the saved playlists of Strawberry's or Clementine's collection database (SQLite), songs
// in each playlist's order: a collection song through the collection's record, a file added
// from outside the collection through the playlist's own record of it. Streams are left out.
//
// The database is opened read-only and read in one read transaction, so a player saving at the
// same moment is seen before or after its save, never half-way; while the player holds the
// database locked the read retries for up to `busyWait`, then says the database is busy. Never
// writes (not even a journal), and leaves no file beside a database in WAL mode whose player is
// closed. Columns are found by name, so the schema versions these players
// have shipped all read; a database without the tables and columns this needs says so.
class PlayerDatabaseReader {
public:
    enum class Player { strawberry, clementine };

    // A newer load (`request`) stops the read between songs.
    static std::variant<SourceLibrary, LibraryLoadError> read(const QString& path, const LoadRequest& request = {},
                                                             std::chrono::milliseconds busyWait = std::chrono::seconds(5));
    // Which player wrote the database at `path`, if either did (by its tables).
    static std::optional<Player> playerOf(const QString& path);
    static QString nameOf(Player player);
};
