/*
 * Checks how a Rhythmbox library is read and how its automatic playlists are worked out. The
 * reader tests write a database and a playlists file into a temporary folder, pass the playlists
 * file's path to the reader, and look at the error or at the library, which SnapshotBuilder then
 * turns into playlists of tracks. The query tests need no files: they build songs in memory and
 * wrap criteria in the XML of an automatic playlist. They then parse, set the sort and the limits,
 * and evaluate, in that order. Evaluation gives indices into the song list, which the tests turn
 * into titles to compare both choice and order.
 */
#include "library/snapshot/SnapshotBuilder.h"
#include "library/sources/rhythmbox/RhythmboxQuery.h"
#include "library/sources/rhythmbox/RhythmboxReader.h"
#include "support/AudioFiles.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>

namespace {

// Rhythmbox's own files (written by Rhythmbox 3.4.6 through its PlaylistManager bus interface,
// ratings and two automatic playlists added in its format), with the music folder put in.
QString installFixture(const QTemporaryDir& dir, const QString& music) {
    // Both files go into one folder, because the reader is given only the playlists file and finds
    // the database beside it.
    const QString data = dir.filePath("rhythmbox");
    for (const char* name : {"rhythmdb.xml", "playlists.xml"}) {
        // These checks are EXPECT and not ASSERT because a gtest ASSERT returns without a value,
        // which a function returning QString cannot do.
        QFile source(QStringLiteral(OV_TEST_DATA "/rhythmbox/") + name);
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        // The fixture holds locations as URIs, so the folder is percent-encoded before it goes in:
        // "Mü sic" becomes "M%C3%BC%20sic". The slash is excluded from encoding, or the path would
        // become one long name.
        writeText(data + "/" + name, source.readAll().replace("@MUSIC@", QUrl::toPercentEncoding(music, "/")));
    }
    return data + "/playlists.xml";
}

// Keeps the playlist's order, so a comparison with the result checks the sorting as well as the
// selection.
std::vector<std::string> titles(const VividuPlaylist& playlist) {
    std::vector<std::string> result;
    for (const TrackRef& track : playlist.tracks) {
        result.push_back(track->title.str());
    }
    return result;
}

TEST(RhythmboxReader, StaticAndAutomaticPlaylistsOfRealFiles) {
    QTemporaryDir dir;
    // The space and the umlaut make the test cover the decoding of URIs back into paths.
    const QString music = dir.filePath("Mü sic");
    for (const char* name : {"/A/s1.mp3", "/A/s2.mp3", "/A/s3.mp3", "/A/z é.flac"}) {
        // The content is no real audio, so the titles, durations and other tags checked below have
        // to come from the database.
        writeText(music + QString::fromUtf8(name), "audio");
    }
    RhythmboxReader::Options options;
    // A fixed time keeps the playlists with relative times, such as "Recently Added", from
    // changing with the day the test runs.
    options.now = 1797488252 + 3600; // an hour after the songs were added
    auto read = RhythmboxReader::read(installFixture(dir, music), options);
    // The message is evaluated only when the check fails, so std::get does not throw on a
    // successful read. The ASSERT also ends the test before the library is taken out of the
    // variant.
    ASSERT_TRUE(std::holds_alternative<SourceLibrary>(read)) << std::get<LibraryLoadError>(read).description.toStdString();
    const SourceLibrary& library = std::get<SourceLibrary>(read);
    // The FLAC song counts here, though it is missing from the playlists checked further down.
    EXPECT_EQ(library.songs.size(), 4u); // the radio station is not a song, and Rhythmbox hides "Gone"
    EXPECT_TRUE(library.notes.empty());

    const SnapshotRef snapshot = SnapshotBuilder::build(library);
    // Keyed by name, so the order of the playlists in the snapshot is not checked, only the order
    // of songs within each.
    std::map<std::string, std::vector<std::string>> byName;
    for (const VividuPlaylist& playlist : snapshot->playlists) {
        byName[playlist.name] = titles(playlist);
    }
    // The FLAC song waits for its conversion (no cache here): left out of "Road trip".
    EXPECT_EQ(byName, (std::map<std::string, std::vector<std::string>>{
                          {"Fast ones", {"Song 2"}},
                          {"My Top Rated", {"Song 3", "Song 1"}},
                          // Added at one moment: descending reverses their order by location too.
                          {"Recently Added", {"Song 3", "Song 2", "Song 1"}},
                          {"Recently Played", {"Song 3"}},
                          {"Road trip", {"Song 2", "Song 1"}},
                          {"Rock, best two", {"Song 3", "Song 1"}},
                      }));
    const auto roadTrip = std::find_if(snapshot->playlists.begin(), snapshot->playlists.end(),
                                       [](const VividuPlaylist& p) { return p.name == "Road trip"; });
    // Must stop the test on failure, since the next line dereferences the iterator.
    ASSERT_NE(roadTrip, snapshot->playlists.end());
    const TrackRef song2 = roadTrip->tracks.front();
    // The location is a plain path with the percent-encoding undone, not the URI from the
    // database.
    EXPECT_EQ(song2->location, (music + "/A/s2.mp3").toStdString());
    EXPECT_EQ(song2->artist, std::optional<std::string>("Artist 0"));
    EXPECT_EQ(song2->album, std::optional<std::string>("Album X"));
    EXPECT_EQ(song2->durationSeconds, 2);
    EXPECT_EQ(song2->genre, std::optional<std::string>("Rock"));
    EXPECT_EQ(song2->trackNumber, 2);
    // 727198 - 719163 (1 January 1970) is 8035 days, which is 22 years with 5 leap days: 1 January
    // 1992.
    EXPECT_EQ(song2->year, 1992); // day 727198 of GLib's count
    EXPECT_EQ(song2->addedAt, 1797488252);
    // A song without an album artist leaves the field unset; it is not filled with the artist.
    EXPECT_FALSE(song2->albumArtist);
}

TEST(RhythmboxReader, AFileThatIsNotRhythmboxsSaysSo) {
    QTemporaryDir dir;
    writeText(dir.filePath("playlists.xml"), "<rhythmdb-playlists/>");
    // Only the playlists file exists so far, so the error has to name the database expected beside
    // it. The check uses endsWith because the path starts with the random temporary folder.
    auto missing = RhythmboxReader::read(dir.filePath("playlists.xml"), {});
    ASSERT_TRUE(std::holds_alternative<LibraryLoadError>(missing));
    EXPECT_TRUE(std::get<LibraryLoadError>(missing).description.endsWith("rhythmdb.xml: No such file or directory"));
    // Now the database can be opened, but its root element is a foreign one, which gives a
    // different error.
    writeText(dir.filePath("rhythmdb.xml"), "<plist/>");
    auto wrong = RhythmboxReader::read(dir.filePath("playlists.xml"), {});
    ASSERT_TRUE(std::holds_alternative<LibraryLoadError>(wrong));
    EXPECT_TRUE(std::get<LibraryLoadError>(wrong).description.endsWith("not a Rhythmbox database"));
    EXPECT_TRUE(RhythmboxReader::isPlaylistsFile(dir.filePath("playlists.xml")));
    EXPECT_FALSE(RhythmboxReader::isPlaylistsFile(dir.filePath("rhythmdb.xml")));
}

// Each criterion an automatic playlist can hold, with its limit and sort, over five songs.
struct QueryCase {
    // Shown by SCOPED_TRACE when a check fails, to tell which row it was.
    const char* what;
    // Empty means no condition beyond the song type, so every song matches.
    const char* criteria; // inside the playlist's subquery
    // An empty key leaves the songs in the order in which they were given.
    const char* sortKey;
    bool descending;
    // Applied after sorting, so the sort decides which songs survive. With 7 megabytes and the
    // highest rating first, Alpha (4) and Gamma (2) make 6; beta (6) would make 12, so the list
    // ends there. An empty value sets no limit.
    RhythmboxQuery::Limits limits;
    std::vector<std::string> expected; // titles, in order; {"?"}: cannot be evaluated
};

TEST(RhythmboxQuery, EachCriterionLimitAndSort) {
    // Passed to evaluate as the current time, so ages are exact. Gamma, added 3 days before, is
    // exactly 259200 seconds old and still counts as added within 259200.
    constexpr int64_t now = 2'000'000'000;
    constexpr int64_t day = 86400;
    std::vector<RhythmboxQuery::Song> songs;
    auto song = [&](const char* title, const char* artist, const char* genre, int year, double rating, int plays,
                    int64_t addedDaysAgo, int64_t playedDaysAgo, int64_t seconds, int64_t megabytes) {
        RhythmboxQuery::Song s;
        s.title = QString::fromUtf8(title);
        s.artist = QString::fromUtf8(artist);
        s.album = "Album";
        s.genre = genre;
        s.uri = "file:///m/" + s.title;
        s.location = s.uri.mid(7).toStdString();
        // GLib's day numbers: 1 January of year 1 is day 1; 1 January 1970 is day 719163.
        s.julianDate = year ? 719163 + (QDate(year, 6, 1).toJulianDay() - QDate(1970, 1, 1).toJulianDay()) : 0;
        s.rating = rating;
        s.playCount = plays;
        s.firstSeen = now - addedDaysAgo * day;
        // 0 days means never played and is stored as 0, not as played just now.
        s.lastPlayed = playedDaysAgo ? now - playedDaysAgo * day : 0;
        s.durationSeconds = seconds;
        s.fileSize = megabytes * 1024 * 1024;
        songs.push_back(s);
    };
    // The values differ in small ways on purpose: "Rock" and "rock" separate exact from folded
    // matching, "Björk" and "Bjork" test accents, and Delta has neither year nor rating.
    song("Alpha", "Björk", "Rock", 1995, 5, 10, 1, 2, 200, 4);
    song("beta", "Bjork", "Jazz", 2001, 3, 0, 30, 0, 300, 6);
    song("Gamma", "Air", "rock", 1995, 4, 3, 3, 40, 100, 2);
    song("Delta", "The Band", "Pop", 0, 0, 1, 100, 1, 250, 5);
    song("Épsilon", "Band of Air", "Rock", 2010, 2, 7, 2, 5, 150, 3);

    // The comparisons include their bound: "greater" with rating 4 keeps Gamma, rated exactly 4,
    // and "less" with 2 keeps Épsilon. Conditions side by side must all hold, unless a disjunction
    // element stands between them. Text order goes by UTF-8 bytes, so "Épsilon", which starts with
    // byte 0xC3, is above "b", while the capital letters of "Alpha", "Gamma" and "Delta" are below
    // it.
    const QueryCase cases[] = {
        {"equals, exact", R"(<equals prop="genre">Rock</equals>)", "", false, {}, {"Alpha", "Épsilon"}},
        {"equals, folded", R"(<equals prop="genre-folded">rock</equals>)", "", false, {}, {"Alpha", "Gamma", "Épsilon"}},
        {"not equal", R"(<not-equal prop="genre">Rock</not-equal>)", "", false, {}, {"beta", "Gamma", "Delta"}},
        {"like, folded, accents", R"(<like prop="artist-folded">bjork</like>)", "", false, {}, {"Alpha", "beta"}},
        {"not like", R"(<not-like prop="artist-folded">air</not-like>)", "", false, {}, {"Alpha", "beta", "Delta"}},
        {"prefix", R"(<prefix prop="artist-folded">the</prefix>)", "", false, {}, {"Delta"}},
        {"suffix", R"(<suffix prop="artist">Air</suffix>)", "", false, {}, {"Gamma", "Épsilon"}},
        {"title like", R"(<like prop="title-folded">epsilon</like>)", "", false, {}, {"Épsilon"}},
        {"album equals", R"(<equals prop="album">Album</equals>)", "", false, {.count = 1}, {"Alpha"}},
        {"year equals", R"(<equals prop="date">728294</equals>)", "", false, {}, {"Alpha", "Gamma"}},  // 1995
        {"year at least", R"(<greater prop="date">730486</greater>)", "", false, {}, {"beta", "Épsilon"}}, // 2001
        // "before" a year holds for a song without a date (day 0), as Rhythmbox compares days.
        {"year at most", R"(<less prop="date">728294</less>)", "", false, {}, {"Alpha", "Gamma", "Delta"}},
        {"year 0 is no year", R"(<equals prop="date">0</equals>)", "", false, {}, {"Delta"}},
        {"not in year 0: every song", R"(<not-equal prop="date">0</not-equal>)", "", false, {}, {"Alpha", "beta", "Gamma", "Delta", "Épsilon"}},
        {"not in 1995", R"(<not-equal prop="date">728294</not-equal>)", "", false, {}, {"beta", "Delta", "Épsilon"}},
        {"rating at least", R"(<greater prop="rating">4.000000</greater>)", "Rating", true, {}, {"Alpha", "Gamma"}},
        {"rating at most", R"(<less prop="rating">2.000000</less>)", "Rating", false, {}, {"Delta", "Épsilon"}},
        {"play count", R"(<greater prop="play-count">3</greater>)", "PlayCount", true, {}, {"Alpha", "Épsilon", "Gamma"}},
        {"never played", R"(<equals prop="play-count">0</equals>)", "", false, {}, {"beta"}},
        {"added within", R"(<current-time-within prop="first-seen">259200</current-time-within>)", "FirstSeen", true, {},
         {"Alpha", "Épsilon", "Gamma"}},
        {"played within", R"(<current-time-within prop="last-played">604800</current-time-within>)", "LastPlayed", false,
         {}, {"Épsilon", "Alpha", "Delta"}},
        {"not played within", R"(<current-time-not-within prop="last-played">604800</current-time-not-within>)", "", false,
         {}, {"beta", "Gamma"}},
        {"either", R"(<equals prop="genre">Jazz</equals><disjunction/><equals prop="genre">Pop</equals>)", "Title", true,
         {}, {"Delta", "beta"}},
        {"all of", R"(<equals prop="genre-folded">rock</equals><greater prop="rating">3</greater>)", "Title", false, {},
         {"Alpha", "Gamma"}},
        {"nested", R"(<subquery><conjunction><like prop="artist-folded">air</like></conjunction></subquery>)", "Artist",
         false, {}, {"Gamma", "Épsilon"}},
        {"limit count", "", "Title", false, {.count = 2}, {"Alpha", "beta"}},
        {"limit megabytes", "", "Rating", true, {.megabytes = 7}, {"Alpha", "Gamma"}},
        {"limit time", "", "Time", false, {.seconds = 500}, {"Gamma", "Épsilon", "Alpha"}},
        {"sort by year, ties by location", "", "Year", false, {}, {"Delta", "Alpha", "Gamma", "beta", "Épsilon"}},
        {"unknown property", R"(<greater prop="mood">1</greater>)", "", false, {}, {"?"}},
        {"unknown operator", R"(<near prop="title">x</near>)", "", false, {}, {"?"}},
        {"a relative time of a number", R"(<current-time-within prop="rating">3</current-time-within>)", "", false, {}, {"?"}},
        {"text at least, as strcmp orders it", R"(<greater prop="title">b</greater>)", "", false, {}, {"beta", "Épsilon"}},
        // A key Rhythmbox's song list has no column for leaves the songs unsorted: the file's order.
        {"unknown sort", "", "Mood", false, {}, {"Alpha", "beta", "Gamma", "Delta", "Épsilon"}},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The same nesting as in a playlists file: the outer conjunction restricts the type to
        // songs, and the inner subquery holds the criteria.
        const QByteArray xml = QByteArray("<conjunction><equals prop=\"type\">song</equals><subquery><conjunction>") +
                               c.criteria + "</conjunction></subquery></conjunction>";
        QXmlStreamReader reader(xml);
        // The reader has to stand on the outer conjunction element before parse takes over.
        ASSERT_TRUE(reader.readNextStartElement());
        RhythmboxQuery query = RhythmboxQuery::parse(reader);
        // setSort returns false for a key it does not know, and the query can still be evaluated.
        // The string_view makes this compare text; two const char pointers would compare
        // addresses.
        EXPECT_EQ(query.setSort(c.sortKey, c.descending), c.sortKey != std::string_view("Mood"));
        query.setLimits(c.limits);
        std::vector<std::string> got;
        // A criterion that is not understood makes the whole list empty instead of being ignored,
        // which would let too many songs in. The loop below then adds nothing, and "?" stays
        // alone.
        if (!query.unsupported().isEmpty()) {
            got.push_back("?");
            EXPECT_TRUE(query.evaluate(songs, now).empty());
        }
        // The indices come in playlist order and point into songs, so the vector must be the one
        // that was evaluated.
        for (const size_t i : query.evaluate(songs, now)) {
            got.push_back(songs[i].title.toStdString());
        }
        EXPECT_EQ(got, c.expected);
    }
}

// Evaluates `criteria` (inside the playlist's subquery) over `songs`, sorted by `key`: the titles.
std::vector<std::string> evaluated(const std::vector<RhythmboxQuery::Song>& songs, const QByteArray& criteria,
                                   const QString& key = {}, bool descending = false, RhythmboxQuery::Limits limits = {}) {
    const QByteArray xml = "<conjunction><equals prop=\"type\">song</equals><subquery><conjunction>" + criteria +
                           "</conjunction></subquery></conjunction>";
    QXmlStreamReader reader(xml);
    EXPECT_TRUE(reader.readNextStartElement());
    RhythmboxQuery query = RhythmboxQuery::parse(reader);
    // Unlike the table test above, this helper accepts only known sort keys, or an empty one.
    EXPECT_TRUE(query.setSort(key, descending)) << key.toStdString();
    query.setLimits(limits);
    std::vector<std::string> titles;
    // The current time is 0, so this helper does not suit criteria with relative times.
    for (const size_t i : query.evaluate(songs, 0)) {
        titles.push_back(songs[i].title.toStdString());
    }
    return titles;
}

// Each sort key Rhythmbox's playlist editor writes, with the secondary keys of its song list.
TEST(RhythmboxQuery, SortsAsRhythmboxsSongListDoes) {
    std::vector<RhythmboxQuery::Song> songs;
    auto song = [&](const char* title, const char* artist, const char* album, int disc, int track, const char* where) {
        RhythmboxQuery::Song s;
        s.title = QString::fromUtf8(title);
        s.artist = QString::fromUtf8(artist);
        s.album = QString::fromUtf8(album);
        s.discNumber = disc;
        s.trackNumber = track;
        // The last letter sets the order by location, which differs from the order of adding, so a
        // tie left unsorted would show.
        s.uri = QStringLiteral("file:///m/") + where;
        songs.push_back(s);
        return &songs.back();
    };
    // Disc 0 against disc 1 of "Song 2" on the same album and track: counted as disc 1, this song
    // ties and comes second by location (e after a). Taken as 0, it would come first.
    song("Song 10", "Zed", "B", 0, 2, "e");
    song("Song 2", "Abba", "B", 1, 2, "a");
    song("song 1", "Beatles, The", "A", 2, 1, "c");
    song("Intro", "Abba", "A", 0, 3, "d");
    song("Outro", "Abba", "A", 0, 3, "b"); // the same album, disc and track as "Intro"
    songs[0].artistSortname = "Aaa"; // sorts first by its sort name
    // "Pop" puts one song ahead; the four "Rock" songs then follow in the order of the artist
    // sort.
    songs[2].genre = "Pop";
    for (size_t i : {0, 1, 3, 4}) {
        songs[i].genre = "Rock";
    }
    // Duration and rating, in the order the songs were added. "Song 2" and "Intro" share 100
    // seconds, and "Song 2" goes first by location, though "Intro" has the earlier album.
    const std::vector<std::pair<int64_t, double>> numbers = {{300, 4.2}, {100, 4.9}, {200, 3.0}, {100, 1.0}, {400, 5.0}};
    for (size_t i = 0; i < songs.size(); ++i) {
        songs[i].durationSeconds = numbers[i].first;
        songs[i].rating = numbers[i].second;
    }
    songs[1].julianDate = 730000; // 1999-09-08
    // Sorting looks at the day, unlike the date criteria, which compare years, so "Intro" comes
    // before "Song 2".
    songs[3].julianDate = 729900; // 1999-05-31: the same year, an earlier day
    songs[0].bitrate = 320;
    songs[2].losslessType = true; // FLAC: above any bit rate
    songs[4].bitrate = 128;
    // 120.2 and 120.9 count as equal, so "Song 2" comes before "Song 10" by location. The songs
    // without a value sort first.
    songs[0].bpm = 120.2;
    songs[1].bpm = 120.9;

    struct Case {
        const char* key;
        bool descending;
        std::vector<std::string> expected;
    } cases[] = {
        // Album, disc (none is 1), track, then the location (title is never compared).
        {"Track", false, {"Outro", "Intro", "song 1", "Song 2", "Song 10"}},
        {"Album", false, {"Outro", "Intro", "song 1", "Song 2", "Song 10"}},
        // Descending reverses the whole comparison, the location's tie-break too.
        {"Track", true, {"Song 10", "Song 2", "song 1", "Intro", "Outro"}},
        {"Artist", false, {"Song 10", "Outro", "Intro", "Song 2", "song 1"}},
        {"Genre", false, {"song 1", "Song 10", "Outro", "Intro", "Song 2"}},
        // Numbers in titles by their value, letter case aside.
        {"Title", false, {"Intro", "Outro", "song 1", "Song 2", "Song 10"}},
        {"Time", false, {"Song 2", "Intro", "song 1", "Song 10", "Outro"}},
        // Ratings by their ceiling: 4.2 and 4.9 tie, and go by location.
        {"Rating", true, {"Song 10", "Outro", "Song 2", "song 1", "Intro"}},
        // The full date, then the album's order; no date first.
        {"Year", false, {"Outro", "song 1", "Song 10", "Intro", "Song 2"}},
        {"Quality", true, {"song 1", "Song 10", "Outro", "Intro", "Song 2"}},
        {"BPM", false, {"Outro", "song 1", "Intro", "Song 2", "Song 10"}},
        {"Location", false, {"Song 2", "Outro", "song 1", "Intro", "Song 10"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(evaluated(songs, "", c.key, c.descending), c.expected) << c.key << (c.descending ? " descending" : "");
    }
}

// Folded matching, limits and hidden songs as Rhythmbox has them.
TEST(RhythmboxQuery, FoldsLimitsAndHidesAsRhythmboxDoes) {
    std::vector<RhythmboxQuery::Song> songs;
    for (const char* artist : {"AC/DC", "Don't Stop", "Sigur Rós", "Hidden One", "Múm"}) {
        RhythmboxQuery::Song s;
        // All three fields get the same text, so the returned title tells which artist matched.
        s.title = s.artist = s.albumArtist = QString::fromUtf8(artist);
        s.uri = "file:///m/" + s.title;
        // Two songs make 3145528 bytes, about 2.99 MiB, which fits a limit of 2 only because the
        // fraction is dropped.
        s.fileSize = 1024 * 1024 * 3 / 2 - 100; // just under 1.5 MiB
        songs.push_back(s);
    }
    songs[3].hidden = true;
    // Folding drops punctuation as well as case and accents, so "AC/DC" is matched as "acdc".
    EXPECT_EQ(evaluated(songs, R"(<like prop="artist-folded">acdc</like>)"), std::vector<std::string>{"AC/DC"});
    EXPECT_EQ(evaluated(songs, R"(<like prop="artist-folded">dont</like>)"), std::vector<std::string>{"Don't Stop"});
    // For the artist the criterion's value is folded too, so capitals and a missing accent do not
    // matter.
    EXPECT_EQ(evaluated(songs, R"(<like prop="artist-folded">SIGUR ROS</like>)"), std::vector<std::string>{"Sigur Rós"});
    // Rhythmbox folds the song's album artist, but not the value it is compared with.
    EXPECT_EQ(evaluated(songs, R"(<like prop="album-artist-folded">AC/DC</like>)"), std::vector<std::string>{});
    EXPECT_EQ(evaluated(songs, R"(<like prop="album-artist-folded">acdc</like>)"), std::vector<std::string>{"AC/DC"});
    // A hidden song is in no list, and takes no place in a limit.
    EXPECT_EQ(evaluated(songs, R"(<like prop="artist-folded">hidden</like>)"), std::vector<std::string>{});
    // The hidden song is fourth of five. If it took a place, the list would end at "Sigur Rós" and
    // lack "Múm". The parentheses around the expected vector keep the macro from splitting it at
    // its commas.
    EXPECT_EQ(evaluated(songs, "", "", false, {.count = 4}), (std::vector<std::string>{"AC/DC", "Don't Stop", "Sigur Rós", "Múm"}));
    // Whole MiB: two songs of almost 1.5 MiB are 2 MiB, within a limit of 2; a third is 4.
    EXPECT_EQ(evaluated(songs, "", "", false, {.megabytes = 2}), (std::vector<std::string>{"AC/DC", "Don't Stop"}));
}

} // namespace
