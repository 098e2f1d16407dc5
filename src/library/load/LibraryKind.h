#pragma once

#include "library/snapshot/LibraryLoadResult.h"
#include "library/snapshot/LoadRequest.h"
#include "library/snapshot/SourceLibrary.h"

#include <QByteArray>
#include <QString>
#include <span>
#include <string>
#include <variant>
#include <vector>

// What a library location is: a music folder, a library file exported from Music or iTunes, or a
// music player's own library. Each player's kind is one row of the table below (its name, how its
// file is recognised, where the player keeps it, the files beside it that change with it, its
// reader, whether it is a database the player writes in place): a new player is a reader and a row.
struct LibraryKind {
    enum Kind { musicFolder, libraryFile, rhythmbox, strawberry, clementine };

    // One music player's library.
    struct Player {
        Kind kind;
        const char* name; // "Rhythmbox", as the user knows the player
        // Whether the file at `path`, whose first bytes are `head`, is this player's library.
        bool (*recognises)(const QString& path, const QByteArray& head);
        // Where the player keeps it: under the XDG data folder, else the XDG config folder.
        bool underConfig;
        const char* place;
        // Names of files beside it whose changes are changes of the library too (Rhythmbox's song
        // database beside its playlists; a database's write-ahead log), from the file's name.
        std::vector<std::string> (*companions)(const std::string& fileName);
        std::variant<SourceLibrary, LibraryLoadError> (*read)(const QString& path, const LoadRequest& request);
        bool database; // an SQLite database, written in place by a player that keeps it open
    };

    // By what is there: a folder; a file a player's row recognises (by its first bytes and its
    // name), else an exported library file. A path that does not exist yet is taken as a file when
    // it has a suffix, else as a folder.
    static Kind of(const QString& path);
    // The players' rows, in the order the players' libraries are looked for.
    static std::span<const Player> players();
    // The row of `kind`, or null for a music folder or a library file.
    static const Player* player(Kind kind);
    static bool isPlayer(Kind kind) { return player(kind) != nullptr; }
    // "Rhythmbox", "Strawberry", "Clementine"; empty for the others.
    static QString playerName(Kind kind);
    static std::vector<std::string> companions(Kind kind, const std::string& fileName);
    // Companions written in place, a little at a time, by a player that keeps them open: a
    // change counts at once, without waiting for the file to be closed.
    static bool writtenInPlace(const std::string& fileName);
};
