#include "library/sources/playerdb/PlayerDatabaseReader.h"

#include "library/snapshot/TrackRules.h"
#include "library/sources/files/BusErrors.h"
#include "library/sources/playerdb/QuietDatabase.h"
#include "library/sources/playlists/PlaylistEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <functional>
#include <memory>
#include <set>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

using QuietDatabase::Opened;
using QuietDatabase::Statement;
using QuietDatabase::prepare;

std::set<std::string> columnsOf(sqlite3* db, const char* table) {
    std::set<std::string> columns;
    // The table's name is one of ours, never the file's.
    const Statement info = prepare(db, std::string("PRAGMA table_info(") + table + ")");
    while (info && sqlite3_step(info.get()) == SQLITE_ROW) {
        columns.insert(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1)));
    }
    return columns;
}

QString text(sqlite3_stmt* statement, int column) {
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return value ? QString::fromUtf8(value, sqlite3_column_bytes(statement, column)).trimmed() : QString();
}

// What one player's schema calls things.
struct Schema {
    PlayerDatabaseReader::Player player;
    const char* reference;       // playlist_items: the collection song's ROWID
    const char* itemLocation;    // playlist_items: a file's URL
    const char* songLocation;    // songs: the file's URL
    // playlist_items.type of an entry of the collection itself, the only one whose reference names a
    // row of songs: Clementine's Magnatune and Jamendo entries name rows of their services' own
    // tables there (Clementine's src/playlist/playlistitem.cpp, PlaylistItem::NewFromType;
    // Strawberry's src/playlist/playlistitem.cpp, NewFromSource with Song::Source::Collection = 2).
    const char* ownType;
};

constexpr Schema strawberry{PlayerDatabaseReader::Player::strawberry, "collection_id", "url", "url", "2"};
constexpr Schema clementine{PlayerDatabaseReader::Player::clementine, "library_id", "filename", "filename", "'Library'"};

std::optional<Schema> schemaOf(sqlite3* db) {
    const std::set<std::string> items = columnsOf(db, "playlist_items");
    if (items.count(strawberry.reference)) {
        return strawberry;
    }
    if (items.count(clementine.reference)) {
        return clementine;
    }
    return std::nullopt;
}

// Why a step failed, in words: a save holding the database, or what SQLite says.
LibraryLoadError failure(const QString& path, sqlite3* db, int status) {
    if (status == SQLITE_BUSY || status == SQLITE_LOCKED) {
        return LibraryLoadError{QCoreApplication::translate("PlayerDatabaseReader", "%1: the database is busy (the player is saving); trying again later").arg(path)};
    }
    return LibraryLoadError{path + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))};
}

std::variant<SourceLibrary, LibraryLoadError> readOpened(const QString& path, const Opened& opened,
                                                         const LoadRequest& request);

int schemaVersion(sqlite3* db) {
    const Statement version = prepare(db, "SELECT version FROM schema_version");
    return version && sqlite3_step(version.get()) == SQLITE_ROW ? sqlite3_column_int(version.get(), 0) : 0;
}

} // namespace

QString PlayerDatabaseReader::nameOf(Player player) {
    return player == Player::strawberry ? QStringLiteral("Strawberry") : QStringLiteral("Clementine");
}

std::optional<PlayerDatabaseReader::Player> PlayerDatabaseReader::playerOf(const QString& path) {
    return QuietDatabase::read(path, std::chrono::milliseconds(500), [](const Opened& opened) -> std::optional<Player> {
        if (!opened.db) {
            return std::nullopt;
        }
        const std::optional<Schema> schema = schemaOf(opened.db.get());
        return schema ? std::optional(schema->player) : std::nullopt;
    });
}

std::variant<SourceLibrary, LibraryLoadError> PlayerDatabaseReader::read(const QString& path, const LoadRequest& request,
                                                                        std::chrono::milliseconds busyWait) {
    if (!QFile::exists(path)) {
        return LibraryLoadError{QCoreApplication::translate("PlayerDatabaseReader", "%1: no such file").arg(path)};
    }
    // SQLite maps the database: a player's VACUUM that shrinks it while it is read ends the read,
    // never the bridge.
    const BusErrors::ThreadGuard guard;
    auto result = QuietDatabase::read(path, busyWait, [&](const Opened& opened) { return readOpened(path, opened, request); });
    if (guard.faulted()) {
        return LibraryLoadError{QCoreApplication::translate("PlayerDatabaseReader", "%1: the database ends early; it may "
                                                                                    "have been cut short while it was read")
                                    .arg(path)};
    }
    return result;
}

namespace {

// The columns a database of this version has, by table.
struct Columns {
    Schema schema;
    std::set<std::string> items, songs, playlists;
};

// The tables and columns the read needs, or why this database has none of them.
std::variant<Columns, LibraryLoadError> columnsOf(const QString& path, sqlite3* db) {
    const std::optional<Schema> schema = schemaOf(db);
    Columns columns{schema.value_or(Schema{}), columnsOf(db, "playlist_items"), columnsOf(db, "songs"),
                    columnsOf(db, "playlists")};
    if (!schema || !columns.items.count("playlist") || !columns.items.count(schema->itemLocation) ||
        !columns.songs.count(schema->songLocation) || !columns.playlists.count("name")) {
        if (columns.items.empty() && columns.playlists.empty()) {
            return LibraryLoadError{QCoreApplication::translate("PlayerDatabaseReader", "%1: not a Strawberry or Clementine database").arg(path)};
        }
        return LibraryLoadError{QCoreApplication::translate("PlayerDatabaseReader", "%1: a database schema this version cannot read (schema version %2)")
                                    .arg(path)
                                    .arg(schemaVersion(db))};
    }
    return columns;
}

// Every playlist entry with its song: the collection's record (columns in even places from 2) and
// the item's own (the next one), in the items' own order, so each playlist's songs come in its
// order. Each column by name; one a version lacks reads as NULL. Names come from the lists above.
std::string itemsQuery(const Columns& columns) {
    const Schema& schema = columns.schema;
    auto item = [&](const char* column) {
        return columns.items.count(column) ? std::string("i.") + column : std::string("NULL");
    };
    auto song = [&](const char* column) {
        return columns.songs.count(column) ? std::string("s.") + column : std::string("NULL");
    };
    std::string sql = "SELECT i.playlist, s.ROWID, " + song(schema.songLocation) + ", " + item(schema.itemLocation);
    for (const char* column : {"title", "artist", "album", "albumartist", "length", "filesize", "track", "disc",
                               "beginning", "cue_path", "genre", "year", "bitrate", "ctime", "art_manual",
                               "art_automatic"}) {
        sql += ", " + song(column) + ", " + item(column);
    }
    return sql + " FROM playlist_items AS i LEFT JOIN songs AS s ON s.ROWID = i." + schema.reference +
           (columns.items.count("type") ? std::string(" AND i.type = ") + schema.ownType : std::string());
}

// One song of a row of `itemsQuery`, from the collection's columns or the item's own (`pick`).
SourceSong songOf(sqlite3_stmt* row, const std::function<int(int)>& pick, const QString& local,
                  const std::optional<SongSegment>& segment) {
    SourceSong media;
    media.location = local.toStdString();
    media.persistentID = segment ? TrackRules::persistentID(QStringLiteral("file:") + local, segment->startNs)
                                 : TrackRules::persistentID(QStringLiteral("file:") + local);
    media.segment = segment;
    media.title = text(row, pick(4)).toStdString();
    const QString artist = text(row, pick(6));
    const QString album = text(row, pick(8));
    const QString albumArtist = text(row, pick(10));
    if (!artist.isEmpty()) {
        media.artistName = artist.toStdString();
    }
    if (!album.isEmpty()) {
        media.albumTitle = album.toStdString();
    }
    if (!albumArtist.isEmpty()) {
        media.albumArtistName = albumArtist.toStdString();
    }
    // Lengths are in nanoseconds; -1 is "unknown" in both players.
    media.totalTimeMs = std::max<int64_t>(0, sqlite3_column_int64(row, pick(12)) / 1'000'000);
    media.fileSize = static_cast<uint64_t>(std::max<int64_t>(0, sqlite3_column_int64(row, pick(14))));
    media.trackNumber = std::max(0, sqlite3_column_int(row, pick(16)));
    media.discNumber = std::max(0, sqlite3_column_int(row, pick(18)));
    if (const QString genre = text(row, pick(24)); !genre.isEmpty()) {
        media.genre = genre.toStdString();
    }
    media.year = std::max(0, sqlite3_column_int(row, pick(26)));
    media.bitRate = std::max(0, sqlite3_column_int(row, pick(28)));
    media.addedAt = std::max<int64_t>(0, sqlite3_column_int64(row, pick(30)));
    // The cover the user chose, else the one the player found: a file URL (Strawberry) or a path
    // (Clementine); "(embedded)", "(none)" and other places are the tags' business.
    for (const int column : {pick(32), pick(34)}) {
        const QString art = text(row, column);
        const QString file = art.startsWith(QLatin1String("file:")) ? QUrl(art).toLocalFile()
                             : art.startsWith(QLatin1Char('/'))     ? art
                                                                    : QString();
        if (!file.isEmpty()) {
            media.coverFile = QFile::encodeName(file).toStdString();
            break;
        }
    }
    return media;
}

// The playlists a user keeps (not the players' special lists), in the players' own order; and
// where each ROWID lies among them.
std::optional<int> readPlaylists(sqlite3* db, const Columns& columns, const QString& player, SourceLibrary& library,
                                 std::unordered_map<int64_t, size_t>& playlistAt) {
    // (in the items' own order: each playlist's songs come in its order)
    const std::string order = columns.playlists.count("ui_order") ? "ui_order, ROWID" : "ROWID";
    const std::string where =
        columns.playlists.count("special_type") ? " WHERE special_type IS NULL OR special_type = ''" : "";
    const Statement listPlaylists = prepare(db, "SELECT ROWID, name FROM playlists" + where + " ORDER BY " + order);
    if (!listPlaylists) {
        return sqlite3_errcode(db);
    }
    int status;
    while ((status = sqlite3_step(listPlaylists.get())) == SQLITE_ROW) {
        const int64_t row = sqlite3_column_int64(listPlaylists.get(), 0);
        SourcePlaylist playlist;
        playlist.name = text(listPlaylists.get(), 1).toStdString();
        playlist.persistentID =
            TrackRules::persistentID(QStringLiteral("%1-playlist:%2").arg(player.toLower()).arg(row));
        playlistAt.emplace(row, library.playlists.size());
        library.playlists.push_back(std::move(playlist));
    }
    return status == SQLITE_DONE ? std::nullopt : std::optional(status);
}

std::variant<SourceLibrary, LibraryLoadError> readOpened(const QString& path, const Opened& opened,
                                                         const LoadRequest& request) {
    if (!opened.db) {
        return LibraryLoadError{path + QStringLiteral(": ") + opened.error};
    }
    sqlite3* db = opened.db.get();
    // One read transaction: the playlists and their songs as of one moment.
    if (const int begun = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr); begun != SQLITE_OK) {
        return failure(path, db, begun);
    }
    struct EndRead {
        sqlite3* db;
        ~EndRead() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
    } endRead{db};

    // The first read of the file: not a database, or locked by a save, shows here.
    if (const int check = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        check != SQLITE_OK) {
        return failure(path, db, check);
    }
    std::variant<Columns, LibraryLoadError> found = columnsOf(path, db);
    if (auto* unreadable = std::get_if<LibraryLoadError>(&found)) {
        return *unreadable;
    }
    const Columns& columns = std::get<Columns>(found);
    const QString player = PlayerDatabaseReader::nameOf(columns.schema.player);

    SourceLibrary library;
    std::unordered_map<int64_t, size_t> playlistAt; // ROWID -> index in playlists
    if (const std::optional<int> status = readPlaylists(db, columns, player, library, playlistAt)) {
        return failure(path, db, *status);
    }
    const Statement listItems = prepare(db, itemsQuery(columns));
    if (!listItems) {
        return LibraryLoadError{path + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))};
    }
    std::unordered_map<std::string, size_t> itemAt; // path (and a CUE track's start) -> index in songs
    std::unordered_map<int64_t, size_t> collected;  // a collection song's ROWID -> index in songs
    int64_t streams = 0;
    // Room for as many songs as there are entries at most: growing moves every song read so far
    // into memory touched for the first time.
    if (const Statement count = prepare(db, "SELECT count(*) FROM playlist_items");
        count && sqlite3_step(count.get()) == SQLITE_ROW) {
        const auto entries = static_cast<size_t>(std::max<int64_t>(0, sqlite3_column_int64(count.get(), 0)));
        library.songs.reserve(entries);
        itemAt.reserve(entries);
        collected.reserve(entries);
    }
    int status;
    for (int64_t rows = 0; (status = sqlite3_step(listItems.get())) == SQLITE_ROW; ++rows) {
        if (rows % 4096 == 0 && request.stopped()) {
            return LibraryLoadError{QStringLiteral("superseded by a newer load")};
        }
        sqlite3_stmt* row = listItems.get();
        const auto playlist = playlistAt.find(sqlite3_column_int64(row, 0));
        if (playlist == playlistAt.end()) {
            continue; // a special list's songs
        }
        // A collection song: its record in the collection; anything else: the item's own.
        const bool collection = sqlite3_column_type(row, 1) != SQLITE_NULL;
        if (collection) {
            if (const auto known = collected.find(sqlite3_column_int64(row, 1)); known != collected.end()) {
                library.playlists[playlist->second].items.push_back(library.songs[known->second].persistentID);
                continue; // read already
            }
        }
        const auto pick = [collection](int column) { return collection ? column : column + 1; };
        bool otherScheme = false;
        const QString local =
            PlaylistEntry::toPath(text(row, pick(2)), QString(), PlaylistEntry::Form::uriOrPath, &otherScheme);
        if (local.isEmpty() || QDir::isRelativePath(local)) {
            streams += otherScheme ? 1 : 0;
            continue;
        }
        // A track of a CUE sheet shares its file with the album's other tracks: it is the part
        // from `beginning`, `length` long (both in nanoseconds).
        std::optional<SongSegment> segment;
        if (!text(row, pick(22)).isEmpty()) {
            segment = SongSegment{std::max<int64_t>(0, sqlite3_column_int64(row, pick(20))),
                                  std::max<int64_t>(0, sqlite3_column_int64(row, pick(12)))};
        }
        const std::string location = local.toStdString();
        auto [at, added] = itemAt.emplace(segment ? location + '#' + std::to_string(segment->startNs) : location,
                                          library.songs.size());
        if (added) {
            library.songs.push_back(songOf(row, pick, local, segment));
        }
        if (collection) {
            collected.emplace(sqlite3_column_int64(row, 1), at->second);
        }
        library.playlists[playlist->second].items.push_back(library.songs[at->second].persistentID);
    }
    if (status != SQLITE_DONE) {
        return failure(path, db, status);
    }
    if (streams > 0) {
        library.notes.push_back(
            QStringLiteral("%1's playlists: %2 streams left out (not files)").arg(player).arg(streams).toStdString());
    }
    return library;
}

} // namespace
