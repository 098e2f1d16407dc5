#pragma once

#include <string>
#include <vector>

// Which changes under a watched location can matter to the library, decided from the names and
// the kind of change alone, so that it can be checked without inotify.
//
// A music folder (a tree): audio files and playlist files anywhere below it, and folders, all but
// hidden ones. A library file: the file itself and its companions (Rhythmbox's rhythmdb.xml
// beside playlists.xml, a database's write-ahead log); a player's database, and the companions a
// player writes in place, count at once, since the player keeps them open and they are whole at
// every commit; the others count once they are completely written.
struct ChangePolicy {
    enum class Verdict {
        ignore,      // cannot change what the library reads
        atOnce,      // a change now: settle and load
        whenWritten, // a change once the file is completely written
    };

    // A music folder: audio and playlists anywhere below it.
    static ChangePolicy tree();
    // The library file `fileName` in its folder, with the files beside it that count too.
    static ChangePolicy file(std::string fileName, std::vector<std::string> companions, bool database);

    const std::string& fileName() const { return fileName_; }

    // A file called `name` in a watched folder changed; `contentChanged`: it was written, made,
    // moved in or deleted (not only closed, moved away or touched).
    Verdict ofFile(const std::string& name, bool contentChanged) const;
    // A folder called `name` appeared in a watched folder: its content is watched too.
    bool walksNewFolder(const std::string& name) const;

private:
    bool tree_ = true;
    std::string fileName_;
    std::vector<std::string> companions_;
    bool database_ = false;
};
