#include "library/snapshot/SnapshotBuilder.h"
#include "library/sources/playerdb/PlayerDatabaseReader.h"
#include "support/AudioFiles.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// A connection of the test's own, as the player holds one.
struct Connection {
    explicit Connection(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &db); }
    ~Connection() { sqlite3_close_v2(db); }
    void exec(const QByteArray& sql) const {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }
    sqlite3* db = nullptr;
};

// The database as the player wrote it (schema and rows dumped from a database Strawberry 1.0.14
// or Clementine 1.4.0rc1 made when four files were added to a playlist), the music folder put in;
// then a song of the collection, a stream and a second playlist, as the player records them.
QString makeDatabase(const QTemporaryDir& dir, const QString& player, const QString& music) {
    const QString path = dir.filePath(player + ".db");
    QFile dump(QStringLiteral(OV_TEST_DATA "/%1/%1.sql").arg(player));
    EXPECT_TRUE(dump.open(QIODevice::ReadOnly));
    const Connection connection(path);
    connection.exec(dump.readAll().replace("@MUSIC@", QUrl::toPercentEncoding(music, "/")));
    const QByteArray url = "file://" + QUrl::toPercentEncoding(music, "/") + "/B/collected.mp3";
    if (player == "strawberry") {
        // The cover the user chose as a file URL, beside the one Strawberry found.
        connection.exec("INSERT INTO songs (title, artist, album, url, length, filesize, source, directory_id, filetype, "
                        "mtime, ctime, genre, year, bitrate, track, disc, albumartist, art_automatic, art_manual) "
                        "VALUES ('Collected', 'Band', 'Best', '" + url + "', 61000000000, 5, 2, 1, 4, 0, 1600000000, "
                        "'Jazz', 1999, 192, 3, 1, 'Various', 'file:///found/cover.jpg', 'file:///chosen/my%20cover.png')");
        connection.exec("INSERT INTO playlists (name) VALUES ('Mix')");
        connection.exec("INSERT INTO playlist_items (playlist, type, collection_id, url) VALUES (2, 2, 1, '')");
        connection.exec("INSERT INTO playlist_items (playlist, type, url, title) VALUES (2, 5, 'http://radio.example/s', 'R')");
        connection.exec("INSERT INTO playlist_items (playlist, type, collection_id, url) VALUES (2, 2, 1, '')");
    } else {
        // Clementine: "(embedded)" when the tags hold it, paths otherwise.
        connection.exec("INSERT INTO songs (title, artist, album, filename, length, filesize, directory, mtime, ctime, "
                        "genre, year, bitrate, track, disc, albumartist, art_automatic, art_manual) VALUES ('Collected', "
                        "'Band', 'Best', '" + url + "', 61000000000, 5, 1, 0, 1600000000, 'Jazz', 1999, 192, 3, 1, "
                        "'Various', '/found/cover.jpg', '(embedded)')");
        connection.exec("INSERT INTO playlists (name) VALUES ('Mix')");
        connection.exec("INSERT INTO playlist_items (playlist, type, library_id) VALUES (2, 'Library', 1)");
        connection.exec("INSERT INTO playlist_items (playlist, type, filename, title) VALUES (2, 'Stream', "
                        "'http://radio.example/s', 'R')");
        connection.exec("INSERT INTO playlist_items (playlist, type, library_id) VALUES (2, 'Library', 1)");
    }
    return path;
}

std::vector<std::string> titles(const VividuPlaylist& playlist) {
    std::vector<std::string> result;
    for (const TrackRef& track : playlist.tracks) {
        result.push_back(track->title.str());
    }
    return result;
}

TEST(PlayerDatabaseReader, PlaylistsOfStrawberryAndClementineInOrder) {
    for (const QString player : {"strawberry", "clementine"}) {
        SCOPED_TRACE(player.toStdString());
        QTemporaryDir dir;
        const QString music = dir.filePath("Mü sic");
        for (const char* name : {"/A/s1.mp3", "/A/s2.mp3", "/A/s3.mp3", "/A/z é.flac", "/B/collected.mp3"}) {
            writeText(music + QString::fromUtf8(name), "audio");
        }
        const QString path = makeDatabase(dir, player, music);
        EXPECT_EQ(PlayerDatabaseReader::playerOf(path), player == "strawberry" ? PlayerDatabaseReader::Player::strawberry
                                                                                : PlayerDatabaseReader::Player::clementine);
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();

        auto read = PlayerDatabaseReader::read(path);
        ASSERT_TRUE(std::holds_alternative<SourceLibrary>(read)) << std::get<LibraryLoadError>(read).description.toStdString();
        const SourceLibrary& library = std::get<SourceLibrary>(read);
        EXPECT_EQ(library.songs.size(), 4u); // each file once, however often listed
        const QString name = player == "strawberry" ? "Strawberry" : "Clementine";
        EXPECT_EQ(library.notes, (std::vector<std::string>{(name + "'s playlists: 1 streams left out (not files)").toStdString()}));

        const SnapshotRef snapshot = SnapshotBuilder::build(library);
        ASSERT_EQ(snapshot->playlists.size(), 2u);
        EXPECT_EQ(snapshot->playlists[0].name, "Playlist 1");
        // The FLAC file waits for a conversion (no cache here); the repeat stays.
        EXPECT_EQ(titles(snapshot->playlists[0]), (std::vector<std::string>{"Song 2", "Song 1", "Song 2"}));
        EXPECT_EQ(snapshot->playlists[1].name, "Mix");
        EXPECT_EQ(titles(snapshot->playlists[1]), (std::vector<std::string>{"Collected", "Collected"}));
        const TrackRef collected = snapshot->playlists[1].tracks[0];
        EXPECT_EQ(collected->location, (music + "/B/collected.mp3").toStdString());
        EXPECT_EQ(collected->artist, std::optional<std::string>("Band"));
        EXPECT_EQ(collected->durationSeconds, 61);
        EXPECT_EQ(collected->genre, std::optional<std::string>("Jazz"));
        EXPECT_EQ(collected->albumArtist, std::optional<std::string>("Various"));
        EXPECT_EQ(collected->year, 1999);
        EXPECT_EQ(collected->bitRate, 192);
        EXPECT_EQ(collected->trackNumber, 3);
        EXPECT_EQ(collected->discNumber, 1);
        EXPECT_EQ(collected->addedAt, 1600000000);
        const auto cover = snapshot->playerCovers.find(collected->id.str());
        ASSERT_NE(cover, snapshot->playerCovers.end());
        EXPECT_EQ(cover->second, player == "strawberry" ? "/chosen/my cover.png" : "/found/cover.jpg");
        EXPECT_EQ(snapshot->playerCovers.size(), 1u) << "the playlist's own files have none";
        const TrackRef song1 = snapshot->playlists[0].tracks[1];
        EXPECT_EQ(song1->artist, std::optional<std::string>("Artist 1"));
        EXPECT_EQ(song1->album, std::optional<std::string>("Album X"));

        // Read, never written: no journal left, not a byte changed.
        const QByteArray after = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        EXPECT_EQ(after, before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{player + ".db"});
    }
}

// The player saving at the same moment: in its default journal mode a save in progress blocks
// readers only while it writes the file (the read retries, then says so); in WAL mode never.
TEST(PlayerDatabaseReader, APlayerSavingMeanwhile) {
    QTemporaryDir dir;
    const QString music = dir.filePath("Music");
    writeText(music + "/A/s1.mp3", "audio");
    const QString path = makeDatabase(dir, "strawberry", music);
    auto playlistCount = [&](std::chrono::milliseconds wait) -> std::optional<size_t> {
        auto read = PlayerDatabaseReader::read(path, {}, wait);
        if (auto* failure = std::get_if<LibraryLoadError>(&read)) {
            EXPECT_TRUE(failure->description.endsWith("the database is busy (the player is saving); trying again later"))
                << failure->description.toStdString();
            return std::nullopt;
        }
        return std::get<SourceLibrary>(read).playlists.size();
    };

    Connection player(path);
    // A transaction that has written but not committed: readers see the last save.
    player.exec("BEGIN IMMEDIATE; INSERT INTO playlists (name) VALUES ('Saved later');");
    EXPECT_EQ(playlistCount(std::chrono::milliseconds(200)), 2u);
    player.exec("COMMIT");
    // Writing the file itself (an exclusive lock): the read retries and gives up with a reason.
    player.exec("BEGIN EXCLUSIVE; INSERT INTO playlists (name) VALUES ('Saving');");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(playlistCount(std::chrono::milliseconds(300)), std::nullopt);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250)); // it did wait
    player.exec("COMMIT");
    EXPECT_EQ(playlistCount(std::chrono::milliseconds(200)), 4u);

    // WAL mode, the player running with a write in progress: the read goes ahead.
    player.exec("PRAGMA journal_mode = WAL; BEGIN IMMEDIATE; INSERT INTO playlists (name) VALUES ('In WAL');");
    EXPECT_EQ(playlistCount(std::chrono::milliseconds(200)), 4u);
    player.exec("COMMIT");
    EXPECT_EQ(playlistCount(std::chrono::milliseconds(200)), 5u);
}

// An entry of another service (Clementine's Magnatune, Strawberry's Tidal) names a row of that
// service's own table: it is no local song, and never the collection's song of the same number.
TEST(PlayerDatabaseReader, EntriesOfOtherServicesAreNotTheCollectionsSongs) {
    for (const QString player : {"strawberry", "clementine"}) {
        SCOPED_TRACE(player.toStdString());
        QTemporaryDir dir;
        const QString music = dir.filePath("Music");
        for (const char* name : {"/A/s1.mp3", "/A/s2.mp3", "/A/s3.mp3", "/B/collected.mp3"}) {
            writeText(music + name, "audio");
        }
        const QString path = makeDatabase(dir, player, music);
        {
            const Connection db(path);
            db.exec("INSERT INTO playlists (name) VALUES ('Services')");
            if (player == "strawberry") {
                db.exec("INSERT INTO playlist_items (playlist, type, collection_id, url, title) VALUES "
                        "(3, 6, 1, 'tidal://track/77', 'From Tidal'), (3, 2, 1, '', '')");
            } else {
                db.exec("INSERT INTO playlist_items (playlist, type, library_id, filename, title) VALUES "
                        "(3, 'Magnatune', 1, 'http://he3.magnatune.com/all/x.mp3', 'From Magnatune'), (3, 'Library', 1, '', '')");
            }
        }
        auto read = PlayerDatabaseReader::read(path);
        ASSERT_TRUE(std::holds_alternative<SourceLibrary>(read));
        const SourceLibrary& library = std::get<SourceLibrary>(read);
        const QString name = player == "strawberry" ? "Strawberry" : "Clementine";
        EXPECT_EQ(library.notes, (std::vector<std::string>{(name + "'s playlists: 2 streams left out (not files)").toStdString()}));
        const SnapshotRef snapshot = SnapshotBuilder::build(library);
        ASSERT_EQ(snapshot->playlists.size(), 3u);
        EXPECT_EQ(titles(snapshot->playlists[2]), (std::vector<std::string>{"Collected"}));
    }
}

// An album ripped as one file with a CUE sheet: the player keeps a song per track, all naming
// the one file, told apart by where each begins. Each is a song of its own, never the first
// track three times.
TEST(PlayerDatabaseReader, TracksOfACueSheetAreSongsOfTheirOwn) {
    for (const QString player : {"strawberry", "clementine"}) {
        SCOPED_TRACE(player.toStdString());
        QTemporaryDir dir;
        const QString music = dir.filePath("Music");
        for (const char* name : {"/A/s1.mp3", "/A/s2.mp3", "/A/s3.mp3", "/B/collected.mp3", "/C/album.flac"}) {
            writeText(music + name, "audio");
        }
        const QString path = makeDatabase(dir, player, music);
        const QByteArray url = "file://" + QUrl::toPercentEncoding(music, "/") + "/C/album.flac";
        const QByteArray cue = (music + "/C/album.cue").toUtf8();
        {
            const Connection db(path);
            db.exec("INSERT INTO playlists (name) VALUES ('Live')");
            const bool strawberry = player == "strawberry";
            for (int track = 1; track <= 3; ++track) {
                const QByteArray n = QByteArray::number(track);
                const QByteArray start = QByteArray::number((track - 1) * 60) + "000000000";
                db.exec("INSERT INTO songs (title, artist, album, " + QByteArray(strawberry ? "url" : "filename") +
                        ", track, beginning, length, cue_path, filesize, " +
                        QByteArray(strawberry ? "source, directory_id, filetype" : "directory") +
                        ", mtime, ctime) VALUES ('Part " + n + "', 'Band', 'Live', '" + url + "', " + n + ", " + start +
                        ", 60000000000, '" + cue + "', 5, " + QByteArray(strawberry ? "2, 1, 4" : "1") + ", 0, 0)");
                db.exec(strawberry ? "INSERT INTO playlist_items (playlist, type, collection_id, url) VALUES (3, 2, last_insert_rowid(), '')"
                                   : "INSERT INTO playlist_items (playlist, type, library_id) VALUES (3, 'Library', last_insert_rowid())");
            }
        }
        auto read = PlayerDatabaseReader::read(path);
        ASSERT_TRUE(std::holds_alternative<SourceLibrary>(read)) << std::get<LibraryLoadError>(read).description.toStdString();
        const SourceLibrary& library = std::get<SourceLibrary>(read);
        ASSERT_EQ(library.playlists.size(), 3u);
        const SourcePlaylist& live = library.playlists[2];
        ASSERT_EQ(live.items.size(), 3u);
        std::vector<const SourceSong*> tracks;
        for (const uint64_t id : live.items) {
            const auto song = std::find_if(library.songs.begin(), library.songs.end(),
                                           [&](const SourceSong& s) { return s.persistentID == id; });
            ASSERT_NE(song, library.songs.end());
            tracks.push_back(&*song);
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(tracks[i]->title, "Part " + std::to_string(i + 1));
            ASSERT_TRUE(tracks[i]->segment);
            EXPECT_EQ(tracks[i]->segment->startNs, i * 60'000'000'000LL);
            EXPECT_EQ(tracks[i]->segment->lengthNs, 60'000'000'000LL);
            EXPECT_EQ(tracks[i]->totalTimeMs, 60'000);
        }
        EXPECT_NE(tracks[0]->persistentID, tracks[1]->persistentID);
    }
}

// A player that keeps its database in WAL mode: read while the player is closed, nothing is left
// in its folder (no "-wal", no "-shm"); read while it runs, the read sees its last save.
TEST(PlayerDatabaseReader, AWalDatabaseIsReadWithoutLeavingFilesBehind) {
    QTemporaryDir dir;
    const QString music = dir.filePath("Music");
    writeText(music + "/A/s1.mp3", "audio");
    const QString path = makeDatabase(dir, "strawberry", music);
    {
        Connection player(path);
        player.exec("PRAGMA journal_mode = WAL");
    } // the player closes: its "-wal" and "-shm" go
    const QStringList closed{"strawberry.db"};
    ASSERT_EQ(QDir(dir.path()).entryList(QDir::Files), closed);
    auto playlists = [&] {
        auto read = PlayerDatabaseReader::read(path, {}, std::chrono::milliseconds(200));
        EXPECT_TRUE(std::holds_alternative<SourceLibrary>(read));
        return std::holds_alternative<SourceLibrary>(read) ? std::get<SourceLibrary>(read).playlists.size() : 0;
    };
    EXPECT_EQ(playlists(), 2u);
    EXPECT_EQ(PlayerDatabaseReader::playerOf(path), PlayerDatabaseReader::Player::strawberry);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), closed);

    {
        Connection player(path);
        player.exec("INSERT INTO playlists (name) VALUES ('Saved while running')");
        EXPECT_EQ(playlists(), 3u);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), closed);
    EXPECT_EQ(playlists(), 3u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), closed);
}

TEST(PlayerDatabaseReader, ADatabaseItCannotReadSaysWhy) {
    QTemporaryDir dir;
    const QString other = dir.filePath("other.db");
    Connection(other).exec("CREATE TABLE notes (text TEXT)");
    const QString future = dir.filePath("future.db");
    Connection(future).exec("CREATE TABLE schema_version (version INTEGER); INSERT INTO schema_version VALUES (99);"
                            "CREATE TABLE playlists (title TEXT); CREATE TABLE playlist_items (playlist INTEGER, "
                            "collection_id INTEGER, location TEXT); CREATE TABLE songs (location TEXT)");
    writeText(dir.filePath("text.db"), "not a database at all, but long enough to be taken for one by a quick look");
    const std::pair<QString, QString> cases[] = {
        {other, "not a Strawberry or Clementine database"},
        {future, "a database schema this version cannot read (schema version 99)"},
        {dir.filePath("text.db"), "file is not a database"},
        {dir.filePath("missing.db"), "no such file"},
    };
    for (const auto& [path, reason] : cases) {
        auto read = PlayerDatabaseReader::read(path);
        ASSERT_TRUE(std::holds_alternative<LibraryLoadError>(read)) << path.toStdString();
        EXPECT_EQ(std::get<LibraryLoadError>(read).description.toStdString(), (path + ": " + reason).toStdString());
    }
}

} // namespace
