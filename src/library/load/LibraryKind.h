#pragma once

#include <QString>
#include <string>
#include <vector>

// What a library location is: a music folder, a library file exported from Music or iTunes, or a
// music player's own library (Rhythmbox's playlists.xml, Strawberry's or Clementine's database).
struct LibraryKind {
    enum Kind { musicFolder, libraryFile, rhythmbox, strawberry, clementine };

    // By what is there: a folder; a file by its first bytes (an SQLite database, Rhythmbox's
    // playlists file), else an exported library file. A path that does not exist yet is taken as
    // a file when it has a suffix, else as a folder.
    static Kind of(const QString& path);
    static bool isPlayer(Kind kind) { return kind == rhythmbox || kind == strawberry || kind == clementine; }
    // "Rhythmbox", "Strawberry", "Clementine"; empty for the others.
    static QString playerName(Kind kind);
    // Names of files beside `path` whose changes are changes of the library too: Rhythmbox's song
    // database beside its playlists; a database's write-ahead log.
    static std::vector<std::string> companions(Kind kind, const std::string& fileName);
    // Companions written in place, a little at a time, by a player that keeps them open: a
    // change counts at once, without waiting for the file to be closed.
    static bool writtenInPlace(const std::string& fileName);
};
