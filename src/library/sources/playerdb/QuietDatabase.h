#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <sys/types.h>
#include <time.h>

// A music player's SQLite database, opened read-only so that the player's folder is left as it
// was: a database in WAL mode whose player is closed is read as immutable (opening it as usual,
// even read-only, would leave a "-wal" and a "-shm" beside it), and that read counts only if the
// file is as it was afterwards; otherwise it is read as usual, where a running player's "-wal"
// makes the read consistent.
namespace QuietDatabase {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

struct Opened {
    Database db;
    QString error;
};

// `immutable`: read as a file that nobody changes, which makes no "-wal" and "-shm" beside it.
Opened open(const QString& path, std::chrono::milliseconds busyWait, bool immutable);

// What tells whether a database file changed while it was read, and whether its player has it open.
struct FileState {
    bool walMode = false;    // the header says WAL (its read and write versions are 2)
    bool walPresent = false; // a "-wal" file beside it: a player has the database open
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    bool operator==(const FileState& other) const {
        return walMode == other.walMode && walPresent == other.walPresent && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};
std::optional<FileState> stateOf(const QString& path);

// Runs `read` on the database at `path`, opened as above, and gives its result.
template <typename Read>
auto read(const QString& path, std::chrono::milliseconds busyWait, Read read) {
    const std::optional<FileState> before = stateOf(path);
    if (before && before->walMode && !before->walPresent) {
        auto result = read(open(path, busyWait, true));
        if (stateOf(path) == before) {
            return result;
        }
    }
    return read(open(path, busyWait, false));
}

Statement prepare(sqlite3* db, const std::string& sql);

} // namespace QuietDatabase
