/*
 * Checks how the songs and playlists read from a library become a snapshot: which songs are
 * served, how the others are counted, and which playlists remain. The Library fixture writes small
 * files to a temporary folder and describes them as a SourceLibrary, a test then changes single
 * fields, and load() hands the whole to SnapshotBuilder::build. One test drives a builder step by
 * step instead, through addItems(), songsRead() and finish(). Ids are given as numbers and looked
 * up as lower-case hexadecimal text, so 0x1a is found as "1a".
 */
#include "library/snapshot/SnapshotBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Library {
public:
    QTemporaryDir dir;
    SourceLibrary library;

    // A song whose file exists (unless `create` is false).
    SourceSong& song(uint64_t id, const std::string& fileName, bool create = true) {
        // The path lies in the fixture's temporary folder, so the files last only as long as the
        // fixture.
        const std::string path = dir.filePath(QString::fromStdString(fileName)).toStdString();
        if (create) {
            QFile file(QString::fromStdString(path));
            file.open(QIODevice::WriteOnly);
            file.write("audio");
        }
        SourceSong item;
        item.persistentID = id;
        item.location = path;
        item.title = "Song " + std::to_string(id);
        // One millisecond short of two seconds, which shows that lengths are cut and not rounded:
        // the track reports 1 second.
        item.totalTimeMs = 1999;
        item.fileSize = 5;
        library.songs.push_back(item);
        // The reference points into the vector and is valid only until the next song is added,
        // which may move the elements. Tests therefore set fields in the same statement or before
        // the next call.
        return library.songs.back();
    }
    SourcePlaylist& playlist(uint64_t id, const std::string& name, std::vector<uint64_t> items) {
        SourcePlaylist playlist;
        playlist.persistentID = id;
        playlist.name = name;
        playlist.items = std::move(items);
        library.playlists.push_back(playlist);
        return library.playlists.back();
    }
    // No callback is given here, so a song created without its file is treated as missing.
    SnapshotRef load() const { return SnapshotBuilder::build(library); }
};

TEST(SnapshotBuilder, NoSongsGivesAnEmptySnapshot) {
    Library fixture;
    SourceSong& movie = fixture.song(1, "film.m4v");
    // The file exists, but an item of this kind is not a song. It is left out of all three counts,
    // and the playlist that holds nothing else goes with it.
    movie.mediaKind = SourceSong::kindOther;
    fixture.playlist(9, "Films", {1});
    const SnapshotRef snapshot = fixture.load();
    EXPECT_TRUE(snapshot->playlists.empty());
    EXPECT_TRUE(snapshot->trackByID.empty());
    EXPECT_EQ(snapshot->servableTrackCount + snapshot->excludedCount + snapshot->drmCount, 0);
}

TEST(SnapshotBuilder, WhichSongsAreServedAndHowTheRestIsCounted) {
    Library fixture;
    fixture.song(0x10, "plain.mp3");
    fixture.song(0x11, "protected.m4p").drmProtected = true;  // protected and m4p: counted once
    fixture.song(0x12, "store.m4p");                          // m4p alone is protected too
    fixture.song(0x13, "LOUD.MP3");                           // servable as "mp3"
    fixture.song(0x14, "lossless.flac");                      // unsupported
    fixture.song(0x15, "deleted.mp3", false);                 // file gone
    fixture.song(0x16, "noext");                              // no extension
    fixture.song(0x17, "nowhere.mp3").location.reset();       // no location
    fixture.song(0x18, "Track 01.mp3").title = "";            // title from the file name
    fixture.song(0x19, "book.m4b").mediaKind = SourceSong::kindOther; // counted nowhere
    fixture.song(0x1a, "short.wav").totalTimeMs = 999;
    // This is 2^63 + 5, more than a signed 64-bit size can hold. It must end at INT64_MAX and not
    // turn negative.
    fixture.song(0x1b, "huge.aiff").fileSize = (1ULL << 63) + 5;
    SourceSong& tagged = fixture.song(0x1c, "tagged.m4a");
    tagged.artistName = "Artist";
    tagged.albumTitle = "Album";
    const SnapshotRef snapshot = fixture.load();

    EXPECT_EQ(snapshot->drmCount, 2);
    // The two protected songs are counted here too. The other four are the unsupported format, the
    // deleted file, the one without an extension and the one without a location.
    EXPECT_EQ(snapshot->excludedCount, 2 + 4);
    // Served are 0x10, 0x13, 0x18, 0x1a, 0x1b and 0x1c. With 6 excluded and the book, which is
    // counted nowhere, that accounts for all 13 items.
    EXPECT_EQ(snapshot->servableTrackCount, 6);
    EXPECT_EQ(snapshot->trackByID.size(), 6u);
    EXPECT_EQ(snapshot->findTrack("13")->suffix, "mp3");
    EXPECT_EQ(snapshot->findTrack("18")->title, "Track 01");
    EXPECT_EQ(snapshot->findTrack("10")->durationSeconds, 1);
    // 999 ms is less than a whole second and gives 0, yet the song is still served.
    EXPECT_EQ(snapshot->findTrack("1a")->durationSeconds, 0);
    EXPECT_EQ(snapshot->findTrack("1b")->sizeBytes, INT64_MAX);
    EXPECT_EQ(snapshot->findTrack("1c")->artist, std::optional<std::string>("Artist"));
    // A missing artist stays nullopt, which a client can tell from an artist with an empty name.
    EXPECT_EQ(snapshot->findTrack("10")->artist, std::nullopt);
    EXPECT_EQ(snapshot->findTrack("19"), nullptr);
}

TEST(SnapshotBuilder, PlaylistRules) {
    Library fixture;
    fixture.song(1, "a.mp3");
    fixture.song(2, "b.mp3");
    fixture.song(3, "gone.mp3", false);
    fixture.playlist(0xA0, "Library", {1, 2}).primary = true;
    fixture.playlist(0xA1, "Music", {1, 2}).distinguishedKind = 4;
    fixture.playlist(0xA2, "Hidden", {1}).visible = false;
    fixture.playlist(0xA3, "Folder", {1, 2}).kind = SourcePlaylist::kindFolder;
    // Song 3 has no file and 99 is no song at all, so no track remains and the playlist is
    // dropped.
    fixture.playlist(0xA4, "Only missing", {3, 99});
    // The missing song falls out of the middle, while the repeated one stays twice and in its
    // place: 2, 3, 2 becomes 2, 2.
    fixture.playlist(0xA5, "Repeat", {2, 3, 2});
    fixture.playlist(0xA6, "Both", {1, 2});
    const SnapshotRef snapshot = fixture.load();
    // Of the seven playlists only "Repeat" and "Both" remain, in the order the library gave them.
    ASSERT_EQ(snapshot->playlists.size(), 2u);
    EXPECT_EQ(snapshot->playlists[0].name, "Repeat");
    EXPECT_EQ(snapshot->playlists[0].id, "a5");
    ASSERT_EQ(snapshot->playlists[0].tracks.size(), 2u);
    // Both entries point to one track object, so a song costs no second copy for being listed
    // again.
    EXPECT_EQ(snapshot->playlists[0].tracks[0], snapshot->playlists[0].tracks[1]);
    EXPECT_EQ(snapshot->playlists[1].tracks[1], snapshot->playlists[0].tracks[0]) << "one track in both";
}

TEST(SnapshotBuilder, LaterItemWithTheSameIdentifierWins) {
    Library fixture;
    fixture.song(7, "first.mp3").title = "First";
    fixture.song(7, "second.mp3").title = "Second";
    const SnapshotRef snapshot = fixture.load();
    // Two items came in under one id. The count follows the tracks that remain, not the items
    // read.
    EXPECT_EQ(snapshot->servableTrackCount, 1);
    EXPECT_EQ(snapshot->findTrack("7")->title, "Second");

    // Songs that come after the builder was told the songs had ended still count.
    fixture.song(8, "third.mp3");
    SnapshotBuilder builder;
    builder.addItems({fixture.library.songs[0]});
    // Songs may still arrive after this call, and the rule must hold across it: "Second" comes
    // later and replaces the "First" that was added before.
    builder.songsRead();
    builder.addItems({fixture.library.songs[1], fixture.library.songs[2]});
    const SnapshotRef later = builder.finish(fixture.library.playlists);
    // Three items were added but with only two ids, 7 and 8.
    EXPECT_EQ(later->servableTrackCount, 2);
    ASSERT_TRUE(later->findTrack("7"));
    EXPECT_EQ(later->findTrack("7")->title, "Second");
    EXPECT_TRUE(later->findTrack("8"));
}

// The tracks keep their texts in the snapshot's own store: nothing of the library they were read
// from is needed afterwards, a track held past its snapshot keeps its texts, and every track is
// found by its id whatever the order the library gave them in.
TEST(SnapshotBuilder, TracksKeepTheirTextsAfterTheLibraryAndTheSnapshotAreGone) {
    // Declared outside the inner block, so that this one track outlives both the fixture and the
    // snapshot it came from.
    TrackRef held;
    std::vector<std::pair<std::string, std::string>> expected; // id, title
    {
        Library fixture;
        for (uint64_t id = 3000; id > 0; --id) { // more than one of the store's blocks, ids out of order
            // Multiplying modulo the prime 4099 scatters the ids without repeating one, as id
            // stays below 4099. For example 3000 gives 3295 + 1 = 3296, and 1 gives 3820 + 1 =
            // 3821. All ids fall between 2 and 4099.
            SourceSong& item = fixture.song(id * 7919 % 4099 + 1, "song " + std::to_string(id) + ".mp3");
            item.artistName = "Artist " + std::to_string(id % 3);
            // Song 1500 gets a title of 40000 characters, to try a single text far longer than the
            // others.
            item.title = id == 1500 ? std::string(40000, 'x') : "Title " + std::to_string(id);
        }
        SnapshotRef snapshot = fixture.load();
        for (const SourceSong& item : fixture.library.songs) {
            // Ids and titles are copied before the library is emptied, so the comparison does not
            // depend on the strings that are about to go.
            expected.emplace_back(TrackRules::identifier(item.persistentID), item.title);
        }
        fixture.library = {}; // the library's strings are gone (a use of them afterwards: AddressSanitizer)
        ASSERT_EQ(snapshot->trackByID.size(), 3000u);
        for (const auto& [id, title] : expected) {
            const TrackRef track = snapshot->findTrack(id);
            ASSERT_TRUE(track) << id;
            EXPECT_EQ(track->id, id);
            EXPECT_EQ(track->title, title);
        }
        // Neither id was given out: the smallest is 2, and fffff is far above 4099.
        EXPECT_FALSE(snapshot->findTrack("0"));
        EXPECT_FALSE(snapshot->findTrack("fffff"));
        // An artist shared by songs is kept once.
        EXPECT_EQ((*snapshot->findTrack(expected[0].first)->artist).c_str(), (*snapshot->findTrack(expected[3].first)->artist).c_str());
        // The songs were added from 3000 downwards, so position 1500 holds song 3000 - 1500 =
        // 1500, the one with the long title.
        held = snapshot->findTrack(expected[1500].first); // song 1500
    }
    // The library, the snapshot and the temporary folder are gone by now, so these texts can only
    // come from what the held track keeps alive.
    EXPECT_EQ(held->title, std::string(40000, 'x'));
    EXPECT_EQ(*held->artist, "Artist 0");
    EXPECT_TRUE(QString::fromUtf8(held->location.c_str()).endsWith("/song 1500.mp3"));
}

} // namespace
