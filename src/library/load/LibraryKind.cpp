/*
 * Tells what kind of library a path holds and looks up what is particular to each music player in
 * one constant table. `of` offers the path and its first bytes to the rows until one claims it;
 * the kind it returns is then the key by which `player`, and through it `playerName` and
 * `companions`, find the row again. The recognition order points at rows by index, so moving a row
 * means changing those indices too.
 */
#include "library/load/LibraryKind.h"

#include "library/sources/playerdb/PlayerDatabaseReader.h"
#include "library/sources/rhythmbox/RhythmboxReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The explicit length of 16 takes in the zero byte that ends the SQLite header. A shorter head, as
// from an empty file, compares unequal.
bool isDatabase(const QByteArray& head) { return head == QByteArray("SQLite format 3\0", 16); }

bool rhythmboxFile(const QString& path, const QByteArray&) {
    return QFileInfo(path).fileName() == QLatin1String("playlists.xml") && RhythmboxReader::isPlaylistsFile(path);
}
// The row for Strawberry claims any database, so this test has to run before it.
bool clementineDatabase(const QString& path, const QByteArray& head) {
    return isDatabase(head) && PlayerDatabaseReader::playerOf(path) == PlayerDatabaseReader::Player::clementine;
}
// Any other database too, which the reader then names.
bool strawberryDatabase(const QString&, const QByteArray& head) { return isDatabase(head); }

std::vector<std::string> rhythmdb(const std::string&) { return {"rhythmdb.xml"}; }
// "strawberry.db" gives "strawberry.db-wal", the name SQLite itself uses.
std::vector<std::string> writeAheadLog(const std::string& fileName) { return {fileName + "-wal"}; }

std::variant<SourceLibrary, LibraryLoadError> readRhythmbox(const QString& path, const LoadRequest& request) {
    RhythmboxReader::Options options;
    options.superseded = request.superseded;
    return RhythmboxReader::read(path, options);
}
std::variant<SourceLibrary, LibraryLoadError> readDatabase(const QString& path, const LoadRequest& request) {
    return PlayerDatabaseReader::read(path, request);
}

// In the order they are looked for; a file is recognised by the first row that claims it.
const LibraryKind::Player playerRows[] = {
    {LibraryKind::rhythmbox, "Rhythmbox", rhythmboxFile, false, "rhythmbox/playlists.xml", rhythmdb, readRhythmbox,
     false},
    {LibraryKind::strawberry, "Strawberry", strawberryDatabase, false, "strawberry/strawberry/strawberry.db",
     writeAheadLog, readDatabase, true},
    {LibraryKind::clementine, "Clementine", clementineDatabase, true, "Clementine/clementine.db", writeAheadLog,
     readDatabase, true},
};
// Which row recognises a file first: a database by its first bytes, Clementine's before any other.
const LibraryKind::Player* const recognitionOrder[] = {&playerRows[2], &playerRows[1], &playerRows[0]};

} // namespace

std::span<const LibraryKind::Player> LibraryKind::players() { return playerRows; }

const LibraryKind::Player* LibraryKind::player(Kind kind) {
    for (const Player& row : playerRows) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

LibraryKind::Kind LibraryKind::of(const QString& path) {
    const QFileInfo info(path);
    // A missing "/a/Music" is a folder; a missing "/a/Library.xml" goes on with an empty head,
    // which no database row claims.
    if (info.isDir() || (!info.exists() && info.suffix().isEmpty())) {
        return musicFolder;
    }
    QByteArray head;
    if (QFile file(path); file.open(QIODevice::ReadOnly)) {
        head = file.read(16);
    }
    for (const Player* row : recognitionOrder) {
        if (row->recognises(path, head)) {
            return row->kind;
        }
    }
    return libraryFile;
}

QString LibraryKind::playerName(Kind kind) {
    const Player* row = player(kind);
    return row ? QString::fromLatin1(row->name) : QString();
}

std::vector<std::string> LibraryKind::companions(Kind kind, const std::string& fileName) {
    const Player* row = player(kind);
    return row ? row->companions(fileName) : std::vector<std::string>{};
}

bool LibraryKind::writtenInPlace(const std::string& fileName) {
    // The size test keeps the subtraction from wrapping round on short names; a bare "-wal" does
    // not count either.
    return fileName.size() > 4 && fileName.compare(fileName.size() - 4, 4, "-wal") == 0;
}
