#include "library/load/LibraryLoad.h"
#include "library/load/LibrarySource.h"
#include "library/snapshot/SnapshotBuilder.h"
#include "library/sources/plist/LibraryXmlReader.h"

#include <QDir>
#include "support/Damage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <random>
#include <string_view>
#include <sstream>
#include <gtest/gtest.h>

namespace {

// Both texts go in through one arg call, which doesn't look for place markers in what it inserts,
// so a "%20" in a location stays as it is. extraKeys is raw XML: the caller writes whole key and
// value pairs and escapes the text in them.
QString track(int trackID, const QString& persistent, const QString& extraKeys) {
    return QString("<key>%1</key><dict><key>Track ID</key><integer>%1</integer>"
                   "<key>Persistent ID</key><string>%2</string>%3</dict>\n")
        .arg(trackID).arg(persistent, extraKeys);
}

// The items are Track IDs, not persistent IDs. They may repeat or name a track that isn't in the
// library, which the tests use on purpose. The keys argument is raw XML placed before the item
// list, such as a Master or Folder flag.
QString playlist(const QString& name, const QString& persistent, const QString& keys, const QList<int>& items) {
    QString entries;
    for (int id : items) {
        entries += QString("<dict><key>Track ID</key><integer>%1</integer></dict>").arg(id);
    }
    return QString("<dict><key>Name</key><string>%1</string><key>Playlist Persistent ID</key><string>%2</string>"
                   "%3<key>Playlist Items</key><array>%4</array></dict>\n")
        .arg(name, persistent, keys, entries);
}

// The parts are joined with plus signs instead of arg, so percent signs in the folder URL and the
// locations can't be taken for place markers. Music Folder is written before the tracks here; a
// later test builds its own text to have it last.
QString plist(const QString& musicFolder, const QString& tracks, const QString& playlists) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict><key>Major Version</key><integer>1</integer>"
           "<key>Music Folder</key><string>" + musicFolder + "</string>"
           "<key>Tracks</key><dict>\n" + tracks + "</dict><key>Playlists</key><array>\n" + playlists +
           "</array></dict></plist>\n";
}

// GoogleTest makes a new fixture object for every test, so each starts with an empty folder of its
// own, and QTemporaryDir removes it at the end.
class XmlFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The folder that stands for the media folder of the library. It doesn't exist until the first
    // touch creates it.
    QString media() const { return dir.filePath("Media"); }
    // Creates the folders on the way and a file of five bytes. The content is no real audio; the
    // size of 5 is what a test sees when a song's size is taken from the file.
    void touch(const QString& relative) {
        QDir().mkpath(QFileInfo(media() + "/" + relative).absolutePath());
        QFile file(media() + "/" + relative);
        file.open(QIODevice::WriteOnly);
        file.write("audio");
    }
    // Replaces a file of the same name and returns its full path. It creates no folders, so a name
    // like "Media/Library.xml" works only after a touch has made Media. The QFile is closed on
    // return, so the text is on disk before the caller reads it.
    QString write(const QString& text, const QString& name = "Library.xml") {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
        return file.fileName();
    }
    // The slash is exempt from the encoding and keeps the path's folders apart; blanks, ampersands
    // and letters outside ASCII become percent sequences. An empty argument gives the URL of the
    // media folder with a slash at its end.
    QString url(const QString& relative) const {
        return "file://localhost" + QString::fromLatin1(QUrl::toPercentEncoding(media() + "/" + relative, "/"));
    }
};

TEST_F(XmlFixture, ReadsTracksAndPlaylistsIntoTheSnapshot) {
    touch("Artist/Ünïcode & <Song>.mp3");
    touch("Artist/b.M4A");
    touch("Artist/film.m4v");
    touch("protected.m4a");
    // Song 101 carries every field checked below, 102 has an empty name, 103 is a film, 104 is
    // protected, 105 is a stream and 106 is an audio book that names the same file as 102.
    const QString tracks =
        track(101, "00000000000000AB",
              "<key>Name</key><string>Ünïcode &amp; &lt;Song&gt;</string><key>Artist</key><string>The Artist</string>"
              "<key>Album</key><string>LP</string><key>Kind</key><string>MPEG audio file</string>"
              "<key>Album Artist</key><string>Various</string><key>Genre</key><string>Jazz</string>"
              "<key>Year</key><integer>1959</integer><key>Track Number</key><integer>4</integer>"
              "<key>Disc Number</key><integer>2</integer><key>Bit Rate</key><integer>320</integer>"
              "<key>Date Added</key><date>2019-04-01T10:20:30Z</date>"
              "<key>Total Time</key><integer>215999</integer><key>Size</key><integer>5</integer>"
              "<key>Location</key><string>" + url("Artist/Ünïcode & <Song>.mp3").toHtmlEscaped() + "</string>") +
        track(102, "1122334455667788",
              "<key>Name</key><string></string><key>Location</key><string>" + url("Artist/b.M4A") + "</string>") +
        track(103, "0000000000000C03",
              "<key>Name</key><string>Film</string><key>Movie</key><true/>"
              "<key>Location</key><string>" + url("Artist/film.m4v") + "</string>") +
        track(104, "0000000000000C04",
              "<key>Name</key><string>Locked</string><key>Kind</key><string>Protected AAC audio file</string>"
              "<key>Location</key><string>" + url("protected.m4a") + "</string>") +
        track(105, "0000000000000C05", "<key>Name</key><string>Radio</string><key>Track Type</key><string>URL</string>"
              "<key>Location</key><string>http://stream.example/radio</string>") +
        track(106, "0000000000000C06", "<key>Name</key><string>Book</string><key>Kind</key><string>AAC audio book file</string>"
              "<key>Location</key><string>" + url("Artist/b.M4A") + "</string>");
    // Only "Road trip" is expected in the snapshot. The others are marked as Master, with a
    // Distinguished Kind or as a Folder, and the one with Smart Info holds nothing but the
    // protected song 104.
    const QString playlists =
        playlist("Library", "AAAA000000000001", "<key>Master</key><true/><key>Visible</key><false/>", {101, 102}) +
        playlist("Music", "AAAA000000000002", "<key>Distinguished Kind</key><integer>4</integer>", {101}) +
        playlist("Mine", "AAAA000000000003", "<key>Folder</key><true/>", {101}) +
        playlist("Road trip", "AAAA000000000004", "", {102, 101, 102, 999, 104}) +
        playlist("Smart", "AAAA000000000005", "<key>Smart Info</key><data>AQEAAw==</data>", {104});
    const QString path = write(plist("file://localhost" + QUrl::toPercentEncoding(media() + "/", "/"), tracks, playlists));

    auto read = LibraryXmlReader::read(path, {});
    // The text after << is evaluated only when the assertion fails, so std::get for the error
    // isn't reached while the variant holds a library.
    ASSERT_TRUE(std::holds_alternative<SourceLibrary>(read)) << std::get<LibraryLoadError>(read).description.toStdString();
    const SourceLibrary& library = std::get<SourceLibrary>(read);
    // The reader keeps all six songs and only marks them; leaving songs out happens later, when
    // the snapshot is built.
    ASSERT_EQ(library.songs.size(), 6u);
    // Songs keep the order of the file, so index 2 is the film and index 5 the audio book.
    EXPECT_EQ(library.songs[2].mediaKind, SourceSong::kindOther);
    EXPECT_EQ(library.songs[5].mediaKind, SourceSong::kindOther);
    EXPECT_TRUE(library.songs[3].drmProtected);
    // The http address of the stream isn't a file, so the song has no location at all.
    EXPECT_FALSE(library.songs[4].location);

    const SnapshotRef snapshot = SnapshotBuilder::build(library);
    // Songs 101 and 102 are servable. The film and the audio book appear neither here nor in
    // excludedCount, so the two counts don't add up to six. The protected song is in drmCount and
    // in excludedCount.
    EXPECT_EQ(snapshot->servableTrackCount, 2);
    EXPECT_EQ(snapshot->drmCount, 1);
    EXPECT_EQ(snapshot->excludedCount, 2); // protected, and the stream without a file
    // A track's id is its persistent ID as a number in lower-case hex, without leading zeros:
    // 00000000000000AB becomes "ab".
    const TrackRef first = snapshot->findTrack("ab");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, "Ünïcode & <Song>");
    EXPECT_EQ(first->artist, std::optional<std::string>("The Artist"));
    EXPECT_EQ(first->album, std::optional<std::string>("LP"));
    // 215999 milliseconds are cut to whole seconds, not rounded to 216.
    EXPECT_EQ(first->durationSeconds, 215);
    EXPECT_EQ(first->albumArtist, std::optional<std::string>("Various"));
    EXPECT_EQ(first->genre, std::optional<std::string>("Jazz"));
    EXPECT_EQ(first->year, 1959);
    EXPECT_EQ(first->trackNumber, 4);
    EXPECT_EQ(first->discNumber, 2);
    EXPECT_EQ(first->bitRate, 320);
    EXPECT_EQ(first->addedAt, 1554114030); // date -u -d 2019-04-01T10:20:30Z +%s
    // Song 102 has none of the optional keys: a text that isn't given stays unset, while a number
    // becomes 0.
    EXPECT_FALSE(snapshot->findTrack("1122334455667788")->genre);
    EXPECT_EQ(snapshot->findTrack("1122334455667788")->year, 0);
    EXPECT_EQ(first->location, (media() + "/Artist/Ünïcode & <Song>.mp3").toStdString());
    // An empty name is replaced by the file name without its extension, so b.M4A gives "b"; the
    // suffix is put in lower case.
    EXPECT_EQ(snapshot->findTrack("1122334455667788")->title, "b");
    EXPECT_EQ(snapshot->findTrack("1122334455667788")->suffix, "m4a");
    ASSERT_EQ(snapshot->playlists.size(), 1u);
    EXPECT_EQ(snapshot->playlists[0].id, "aaaa000000000004");
    EXPECT_EQ(snapshot->playlists[0].name, "Road trip");
    // The list names 102, 101, 102, 999 and 104. 999 is no track and 104 is protected, which
    // leaves three entries with the repeat kept and "ab" in the middle.
    ASSERT_EQ(snapshot->playlists[0].tracks.size(), 3u);
    EXPECT_EQ(snapshot->playlists[0].tracks[1]->id, "ab");
}

TEST_F(XmlFixture, LibraryFromAnotherComputerIsFoundNextToTheFileOrWhereTheSettingSays) {
    touch("Music/song.mp3");
    const QString tracks = track(1, "0000000000000001",
                                 "<key>Location</key><string>file:///Users/someone/Music/iTunes/iTunes%20Media/Music/song.mp3</string>");
    // The location begins with the Music Folder of the other computer. What follows that prefix,
    // Music/song.mp3, is the part that can be found again under a folder on this one.
    const QString xml = plist("file:///Users/someone/Music/iTunes/iTunes%20Media/", tracks,
                              playlist("P", "0000000000000009", "", {1}));
    // The media folder next to the library file.
    const QString besideMedia = write(xml, "Media/Library.xml");
    auto beside = LibraryXmlReader::read(besideMedia, {});
    EXPECT_EQ(std::get<SourceLibrary>(beside).songs[0].location,
              std::optional<std::string>((media() + "/Music/song.mp3").toStdString()));
    // A folder given by the setting.
    const QString elsewhere = write(xml, "Library.xml");
    LibraryXmlReader::Options options;
    // Library.xml now lies one level above Media and has no Music/song.mp3 beside it, so the song
    // can only be found through this option.
    options.musicFolderOverride = media();
    auto configured = LibraryXmlReader::read(elsewhere, options);
    const SnapshotRef snapshot = SnapshotBuilder::build(std::get<SourceLibrary>(configured));
    EXPECT_EQ(snapshot->servableTrackCount, 1);
    EXPECT_EQ(snapshot->playlists.size(), 1u);
}

TEST_F(XmlFixture, AMacLibraryFindsItsSongsUnderOtherSpellingsAsOrdinarySongs) {
    // The file on disk has é as one character, while the library below writes it as an e and a
    // combining accent. The two look alike and differ in their bytes.
    const QString composed = QString::fromUtf8("Beyonc\u00e9");
    touch("Music/" + composed + "/Halo.mp3");
    touch("Music/The Beatles/Help.mp3");
    touch("Music/Exact.mp3");
    // As a Mac writes them: decomposed, and with the letter case the user typed long ago.
    const QString mac = "file:///Users/someone/Music/iTunes/iTunes%20Media/Music/";
    // Decomposes first and encodes afterwards, so é becomes "e%CC%81" in the URL. Names in plain
    // ASCII, such as Exact.mp3, come through unchanged.
    auto at = [&](const QString& relative) {
        return mac + QString::fromLatin1(QUrl::toPercentEncoding(relative.normalized(QString::NormalizationForm_D), "/"));
    };
    // Deliberately not the five bytes that touch writes, so a size of 999 or 5 tells whether it
    // came from the library or from the file.
    const QString size = "<key>Size</key><integer>999</integer>";
    const QString tracks =
        track(1, "00000000000000A1", size + "<key>Location</key><string>" + at(composed + "/Halo.mp3") + "</string>") +
        track(2, "00000000000000A2", size + "<key>Location</key><string>" + at("The beatles/HELP.mp3") + "</string>") +
        track(3, "00000000000000A3", size + "<key>Location</key><string>" + at("Exact.mp3") + "</string>") +
        track(4, "00000000000000A4", size + "<key>Location</key><string>" + at("Gone.mp3") + "</string>");
    const QString path = write(plist("file:///Users/someone/Music/iTunes/iTunes%20Media/", tracks,
                                     playlist("Mixed", "00000000000000B1", "", {2, 4, 1, 3, 2})),
                               "Media/Library.xml");
    auto read = LibraryXmlReader::read(path, {});
    ASSERT_TRUE(std::holds_alternative<SourceLibrary>(read));
    const SnapshotRef snapshot = SnapshotBuilder::build(std::get<SourceLibrary>(read));

    // Halo is found under another form of its accent and Help under other letter case, which makes
    // two respelled songs. Exact is found as written, and Gone has no file and is the one
    // excluded.
    EXPECT_EQ(snapshot->servableTrackCount, 3);
    EXPECT_EQ(snapshot->excludedCount, 1);
    EXPECT_EQ(snapshot->respelledCount, 2);
    const TrackRef halo = snapshot->findTrack("a1");
    ASSERT_TRUE(halo);
    EXPECT_EQ(halo->location, (media() + "/Music/" + composed + "/Halo.mp3").toStdString());
    EXPECT_EQ(halo->sizeBytes, 5); // the file's, not the library's
    EXPECT_EQ(snapshot->findTrack("a2")->location, (media() + "/Music/The Beatles/Help.mp3").toStdString());
    EXPECT_EQ(snapshot->findTrack("a3")->sizeBytes, 999); // found as written: as today
    ASSERT_EQ(snapshot->playlists.size(), 1u);
    std::vector<std::string> order;
    for (const TrackRef& t : snapshot->playlists[0].tracks) {
        order.push_back(t->id.str());
    }
    // The playlist lists 2, 4, 1, 3, 2. Gone (4) drops out, and the rest keep their order and the
    // repeat, with respelled songs treated like the others.
    EXPECT_EQ(order, (std::vector<std::string>{"a2", "a1", "a3", "a2"}));
    ASSERT_EQ(snapshot->respelledExamples.size(), 2u);
    // Each example pairs the path as the library spells it, already moved under the local media
    // folder, with the path of the file that was found.
    EXPECT_EQ(snapshot->respelledExamples[0].first,
              (media() + "/Music/" + composed.normalized(QString::NormalizationForm_D) + "/Halo.mp3").toStdString());
    EXPECT_EQ(snapshot->respelledExamples[0].second, halo->location);
}

TEST_F(XmlFixture, BrokenFilesFailWithThePathAndTheProblem) {
    // Two cases are cut from this text: one at half its length, the other three characters into
    // the first "</dict>", so that it ends within a tag.
    const QString good = plist("file:///x/", track(1, "01", ""), "");
    struct Case {
        const char* name;
        QString content;
        // How the message goes on after the path and a colon. Only the beginning is compared, so a
        // text ending in "(line " leaves the line number open.
        const char* problem;
    } cases[] = {
        {"truncated", good.left(good.size() / 2), "the library file ends early (line "},
        {"cut in a tag", good.left(good.indexOf("</dict>") + 3), "the library file ends early (line "},
        {"garbled", "<plist><dict><key>Tracks</key><dict></plist>", "not a readable library file (line 1: Opening and ending tag mismatch"},
        {"not xml", "\x01\x02 binary", "not a readable library file"},
        {"empty", "", "not a readable library file (line 1: Document is empty)"},
        {"other xml", "<html><body/></html>", "not a Music library file"},
    };
    for (const Case& c : cases) {
        const QString path = write(c.content, QString("%1.xml").arg(c.name));
        auto read = LibraryXmlReader::read(path, {});
        ASSERT_TRUE(std::holds_alternative<LibraryLoadError>(read)) << c.name;
        const QString description = std::get<LibraryLoadError>(read).description;
        EXPECT_TRUE(description.startsWith(path + ": " + c.problem)) << c.name << ": " << description.toStdString();
    }
    auto missing = LibraryXmlReader::read(dir.filePath("absent.xml"), {});
    // Here the whole description is compared: a file that can't be opened is reported with the
    // system's own error text.
    EXPECT_EQ(std::get<LibraryLoadError>(missing).description, dir.filePath("absent.xml") + ": No such file or directory");
}

// What a read gave, in words: every item's and playlist's fields, or the error.
std::string outcome(const std::variant<SourceLibrary, LibraryLoadError>& read) {
    if (const auto* error = std::get_if<LibraryLoadError>(&read)) {
        return "error: " + error->description.toStdString();
    }
    const SourceLibrary& library = std::get<SourceLibrary>(read);
    std::ostringstream out;
    // A text that isn't there is written as a dash and an empty one as a pair of quotes, so a
    // difference between the two parsers on this point shows up.
    const auto optional = [](const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "-"; };
    for (const SourceSong& i : library.songs) {
        // std::hex stays set on a stream, so std::dec has to follow each ID, or the numbers after
        // it would be written in hex as well. A field takes part in the comparisons of the two
        // parsers only if it is written here.
        out << "item " << std::hex << i.persistentID << std::dec << " kind " << i.mediaKind << " drm " << i.drmProtected
            << " \"" << i.title << "\" " << optional(i.artistName) << " " << optional(i.albumTitle) << " "
            << i.totalTimeMs << " " << i.fileSize << " " << optional(i.location) << "\n";
    }
    for (const SourcePlaylist& p : library.playlists) {
        out << "playlist " << std::hex << p.persistentID << std::dec << " \"" << p.name << "\" visible " << p.visible
            << " kind " << p.kind << " distinguished " << p.distinguishedKind << " primary " << p.primary << ":";
        for (uint64_t item : p.items) {
            out << " " << std::hex << item << std::dec;
        }
        out << "\n";
    }
    return out.str();
}

struct Both {
    // "scanned" is the outcome with default options, even when that read went over to libxml2 on
    // the way; "parsed" is the outcome with libxml2 demanded from the start.
    std::string scanned, parsed;
    bool scannerRead; // the scanner read it (libxml2 was not needed)
};

// Reads the file twice, changing nothing but the fullParser option, so any difference between the
// two texts comes from the parser.
Both readBoth(const QString& path) {
    LibraryXmlReader::Options full;
    full.fullParser = true;
    const auto fast = LibraryXmlReader::read(path, {});
    const auto* library = std::get_if<SourceLibrary>(&fast);
    // A read that goes over to libxml2 leaves a note in the library, so no notes means the scanner
    // did it alone. A failed read holds no library and counts as not read by the scanner.
    return {outcome(fast), outcome(LibraryXmlReader::read(path, full)), library && library->notes.empty()};
}

// A library in the shape Music and iTunes export, with what they put in it: every kind of value,
// keys the reader skips, nested arrays and dicts, entities and character references, empty
// elements, and playlists of folders and built-in lists.
QString realShaped(const QString& mediaURL, int tracks) {
    QString t;
    // The remainders spread the variants over the songs: song 5 has an empty album, song 11 is of
    // a protected kind, song 22 is a spoken word book, song 4 has Protected set to true and song
    // 12 Apple Music.
    for (int i = 1; i <= tracks; ++i) {
        // Each arg call fills the lowest marker left, and eleven calls fill %1 to %11. The "%20"
        // in the location counts as marker 20 and is never reached; nine more arguments would
        // overwrite it. The media URL goes in last, because percent sequences in it would be taken
        // for markers by a later call.
        t += QString("\t\t<key>%1</key>\n\t\t<dict>\n\t\t\t<key>Track ID</key><integer>%1</integer>\n"
                     "\t\t\t<key>Name</key><string>Song %1 &amp; &#233;t&#xE9; &lt;live&gt; \u00fc</string>\n"
                     "\t\t\t<key>Artist</key><string>Artist %2</string>\n"
                     "\t\t\t<key>Album</key><string>%3</string>\n"
                     "\t\t\t<key>Kind</key><string>%4</string>\n"
                     "\t\t\t<key>Size</key><integer>%5</integer>\n"
                     "\t\t\t<key>Total Time</key><integer>%6</integer>\n"
                     "\t\t\t<key>Date Added</key><date>2024-01-0%7T10:00:00Z</date>\n"
                     "\t\t\t<key>Artwork</key><data>\n\t\t\tAAEC\n\t\t\t</data>\n"
                     "\t\t\t<key>Rating</key><real>0.8</real>\n"
                     "\t\t\t<key>Genres</key><array><string>Rock</string><dict><key>Name</key><string>x</string></dict></array>\n"
                     "\t\t\t<key>Persistent ID</key><string>%8</string>\n"
                     "\t\t\t<key>%9</key><%10/>\n"
                     "\t\t\t<key>Location</key><string>%11/Artist%20%2/%1.mp3</string>\n"
                     "\t\t</dict>\n")
                 .arg(i)
                 .arg(i % 7)
                 .arg(i % 5 ? QString("Album %1").arg(i % 9) : QString())
                 .arg(i % 11 ? "MPEG audio file" : i % 2 ? "Protected AAC audio file" : "Spoken Word Audiobook")
                 .arg(1000 + i)
                 .arg(180000 + i)
                 .arg(1 + i % 9)
                 .arg(QString::number(0xABCDEF00u + static_cast<uint>(i), 16).toUpper())
                 .arg(i % 3 ? "Protected" : i % 2 ? "Podcast" : "Apple Music")
                 .arg(i % 4 ? "false" : "true")
                 .arg(mediaURL);
    }
    QString p;
    // List 0 is the Master list, list 1 a folder and list 2 a built-in list; only list 3 is an
    // ordinary playlist.
    for (int n = 0; n < 4; ++n) {
        p += QString("\t\t<dict>\n\t\t\t<key>Name</key><string>List %1 &quot;best&quot;</string>\n"
                     "\t\t\t<key>Playlist ID</key><integer>%2</integer>\n"
                     "\t\t\t<key>Playlist Persistent ID</key><string>%3</string>\n%4"
                     "\t\t\t<key>All Items</key><true/>\n"
                     "\t\t\t<key>Playlist Items</key>\n\t\t\t<array>\n")
                 .arg(n)
                 .arg(900 + n)
                 .arg(QString::number(0x5000 + n, 16))
                 .arg(n == 0   ? "\t\t\t<key>Master</key><true/>\n\t\t\t<key>Visible</key><false/>\n"
                      : n == 1 ? "\t\t\t<key>Folder</key><true/>\n"
                      : n == 2 ? "\t\t\t<key>Distinguished Kind</key><integer>4</integer>\n"
                               : "");
        // List n takes every (n+1)th Track ID and runs up to two past the last track. With 40
        // tracks, list 1 holds 2, 4 and so on to 42, and 42 names no song, so both parsers also
        // meet references that lead nowhere.
        for (int i = 1 + n; i <= tracks + 2; i += 1 + n) {
            p += QString("\t\t\t\t<dict>\n\t\t\t\t\t<key>Track ID</key><integer>%1</integer>\n\t\t\t\t</dict>\n").arg(i);
        }
        p += "\t\t\t</array>\n\t\t</dict>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n\t<key>Major Version</key><integer>1</integer>\n"
           "\t<key>Application Version</key><string>12.9.5.5</string>\n"
           "\t<key>Music Folder</key><string>" + mediaURL + "/</string>\n"
           "\t<key>Tracks</key>\n\t<dict>\n" + t + "\t</dict>\n\t<key>Playlists</key>\n\t<array>\n" + p +
           "\t</array>\n</dict>\n</plist>\n";
}

TEST_F(XmlFixture, TheScannerReadsExportedFilesAsLibxml2Does) {
    const QString base = realShaped(url(""), 40);
    struct Case {
        const char* name;
        QString content;
        // Whether the default read is expected to finish without libxml2. Where this is false the
        // result still has to be the same, only reached by the slower way.
        bool scannerReads;
    } cases[] = {
        {"as exported", base, true},
        {"without declaration or document type", base.mid(base.indexOf("<plist")), true},
        {"another encoding declared", QString(base).replace("UTF-8", "ISO-8859-1"), false},
        {"a comment", QString(base).replace("<key>Tracks</key>", "<!-- tracks --><key>Tracks</key>"), false},
        {"CDATA", QString(base).replace("Artist 3<", "<![CDATA[Artist <3>]]><"), false},
        {"a processing instruction", QString(base).replace("</plist>", "</plist><?done?>"), false},
        {"carriage returns", QString(base).replace("\n", "\r\n"), false},
        {"a document type with an entity", QString(base).replace("PropertyList-1.0.dtd\">",
                                                                 "PropertyList-1.0.dtd\" [<!ENTITY me \"x\">]>")
                                                .replace("Song 1 ", "Song &me; "), false},
        {"a namespace prefix", QString(base).replace("<key>Name</key>", "<p:key>Name</p:key>"), false},
        {"an undeclared entity", QString(base).replace("Song 2 ", "Song &nbsp; "), false},
        {"attributes on elements", QString(base).replace("<dict>", "<dict id='d' class=\"x\">"), true},
        {"blanks in tags", QString(base).replace("</key>", "</key >").replace("<true/>", "<true />"), true},
        {"a text the scanner must decode at its end", QString(base).replace("12.9.5.5", "12]]&gt;"), true},
    };
    for (const Case& c : cases) {
        const Both both = readBoth(write(c.content, QString("%1.xml").arg(c.name)));
        // Equal outcomes are required for every case, errors included. The next two checks add
        // which parser did the work, and that a file the scanner is meant to read doesn't give an
        // error.
        EXPECT_EQ(both.scanned, both.parsed) << c.name;
        EXPECT_EQ(both.scannerRead, c.scannerReads) << c.name;
        EXPECT_TRUE(both.parsed.rfind("error", 0) != 0 || !c.scannerReads) << c.name << ": " << both.parsed;
    }
    // The libxml2 read is named in the library's notes, for the log.
    const auto commented = LibraryXmlReader::read(write(cases[3].content, "commented.xml"), {});
    ASSERT_TRUE(std::holds_alternative<SourceLibrary>(commented));
    // The text comes from cases[3], the one with a comment; a new row placed before it in the
    // table would move that index.
    EXPECT_EQ(std::get<SourceLibrary>(commented).notes,
              std::vector<std::string>{"the library file was read with libxml2, slower: it holds a comment, CDATA or a "
                                       "document type with declarations"});
}

TEST_F(XmlFixture, TheScannerAndLibxml2AgreeOnDamagedFiles) {
    const QByteArray real = realShaped(url(""), 12).toUtf8();
    // The seed is fixed, so the generator gives the same numbers in each run and a failing round
    // can be repeated.
    std::mt19937 random(20261217);
    const char replacements[] = {'<', '>', '&', ';', '/', '"', '=', ' ', '\n', 'x', '#', '\0', '\r', '\xC3', '!', '?', ']', ':'};
    int scanned = 0;
    for (int round = 0; round < 400; ++round) {
        // The replacements include a null character, so the view is given its length; made from
        // the pointer alone, it would end there and lose the characters after it.
        const QByteArray bytes = damaged(real, random, std::string_view(replacements, sizeof(replacements)));
        QFile file(dir.filePath("damaged.xml"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        // Closing writes out what QFile still holds in its buffer. The object lives until the end
        // of the round, so without this the reader could find an incomplete file.
        file.close();
        const Both both = readBoth(file.fileName());
        scanned += both.scannerRead ? 1 : 0;
        // Stops at the first difference and prints the damaged text, which the next round would
        // overwrite on disk. Two equal errors count as agreement.
        ASSERT_EQ(both.scanned, both.parsed) << "round " << round << ":\n" << bytes.toStdString();
    }
    EXPECT_GT(scanned, 50); // most damage to a text leaves a file the scanner still reads
}

// A comment far into a large file: the scanner has handed songs over when it meets it, and the
// load starts again with libxml2; the snapshot is the one a clean file gives.
TEST_F(XmlFixture, ALoadTheScannerGivesUpHalfwayStartsAgainAndLosesNothing) {
    const QString clean = realShaped(url(""), 9000);
    // The same folder and file names that realShaped puts into the locations: song 9 is "Artist
    // 2/9.mp3". Without the files the songs couldn't be served.
    for (int i = 1; i <= 9000; ++i) {
        touch(QString("Artist %1/%2.mp3").arg(i % 7).arg(i));
    }
    // The comment stands after the last track, so the scanner has been through all 9000 songs when
    // it has to give up.
    const QString commented = QString(clean).replace("<key>Playlists</key>", "<!-- lists --><key>Playlists</key>");
    // Runs a whole load from a settings file of its own. EXPECT is used because ASSERT can't leave
    // a function that returns a value; after a failure the empty snapshot lets the checks below
    // fail instead of std::get throwing.
    const auto load = [&](const QString& content, const QString& name) {
        SettingsStore settings(dir.filePath(name + ".ini"));
        settings.writeText(SettingsKeys::libraryPath, write(content, name + ".xml"));
        LibraryLoadResult result = LibraryLoad::run(LibrarySource(settings));
        EXPECT_TRUE(std::holds_alternative<SnapshotRef>(result)) << name.toStdString();
        return std::holds_alternative<SnapshotRef>(result) ? std::get<SnapshotRef>(result) : LibrarySnapshot::empty();
    };
    const SnapshotRef expected = load(clean, "clean");
    const SnapshotRef again = load(commented, "commented");
    ASSERT_GT(expected->trackByID.size(), 4096u); // more than one batch went over before the comment
    // Comparing with the clean load shows an error in both directions: songs lost by starting
    // again, and songs or counts of the abandoned pass that were kept and added a second time.
    EXPECT_EQ(again->trackByID.size(), expected->trackByID.size());
    EXPECT_EQ(again->servableTrackCount, expected->servableTrackCount);
    EXPECT_EQ(again->excludedCount, expected->excludedCount);
    EXPECT_EQ(again->drmCount, expected->drmCount);
    ASSERT_EQ(again->playlists.size(), expected->playlists.size());
    for (size_t i = 0; i < expected->playlists.size(); ++i) {
        EXPECT_EQ(again->playlists[i].name, expected->playlists[i].name);
        EXPECT_EQ(again->playlists[i].tracks.size(), expected->playlists[i].tracks.size());
    }
}

// Track IDs out of order and one given twice (the later song is the one a playlist means), and
// songs listed again after the playlists' songs were thought complete: the loader's table finds
// every song and the playlist names the right ones.
TEST_F(XmlFixture, PlaylistsFindTheirSongsWhateverTheOrderOfTrackIDs) {
    QString first;
    // Track ID 10 belongs to both A2 and A4. The two are different songs with their own persistent
    // IDs and files, so both must be in the snapshot.
    const QList<std::pair<int, QString>> songs = {{30, "A1"}, {10, "A2"}, {20, "A3"}, {10, "A4"}};
    for (const auto& [trackID, persistent] : songs) {
        touch(persistent + ".mp3");
        first += track(trackID, "00000000000000" + persistent,
                       "<key>Location</key><string>" + url(persistent + ".mp3") + "</string>");
    }
    touch("A5.mp3");
    // Song 40 goes into a second Tracks dict, which the replace below inserts between the first
    // one and the playlists.
    const QString later = track(40, "00000000000000A5", "<key>Location</key><string>" + url("A5.mp3") + "</string>");
    QString content = plist(url(""), first, playlist("Mixed", "BBBB000000000001", "", {40, 10, 30, 999}));
    content.replace("<key>Playlists</key>", "<key>Tracks</key><dict>\n" + later + "</dict><key>Playlists</key>");
    for (const bool fullParser : {false, true}) {
        if (fullParser) { // a comment, which only libxml2 reads
            // Changes the content for good, which works only because the scanner's round comes
            // first and has already used the text without the comment.
            content.replace("<plist version", "<!-- read by libxml2 --><plist version");
        }
        SettingsStore settings(dir.filePath("settings.ini"));
        settings.writeText(SettingsKeys::libraryPath, write(content));
        LibraryLoadResult result = LibraryLoad::run(LibrarySource(settings));
        ASSERT_TRUE(std::holds_alternative<SnapshotRef>(result));
        const SnapshotRef snapshot = std::get<SnapshotRef>(result);
        // All five songs are there, A2 among them, although no playlist can reach it by its Track
        // ID any more.
        EXPECT_EQ(snapshot->servableTrackCount, 5);
        for (const char* id : {"a1", "a2", "a3", "a4", "a5"}) {
            EXPECT_TRUE(snapshot->findTrack(id)) << id;
        }
        ASSERT_EQ(snapshot->playlists.size(), 1u);
        std::vector<std::string> ids;
        for (const TrackRef& song : snapshot->playlists[0].tracks) {
            ids.push_back(song->id.c_str());
        }
        // The playlist lists 40, 10, 30 and 999: 40 is A5 from the second dict, 10 is A4 as the
        // later of the two, 30 is A1, and 999 names nothing.
        EXPECT_EQ(ids, (std::vector<std::string>{"a5", "a4", "a1"})) << "libxml2: " << fullParser;
        // A2, hidden behind A4, and A3, which the playlist doesn't list.
        EXPECT_EQ(snapshot->songsInNoPlaylist, 2);
    }
}

// Values written as other property-list writers write them, and a Music Folder key after the
// tracks, read as any property-list reader reads them, by the scanner and by libxml2 alike.
TEST_F(XmlFixture, ValuesAndKeysReadAsAnyPropertyListReaderReadsThem) {
    // These files also create the Media folder, which has to exist before the library can be
    // written into it.
    touch("Music/one.mp3");
    touch("Music/two.mp3");
    const QString away = "file:///Users/someone/Music/iTunes/iTunes%20Media/";
    // Written by hand because track() takes the ID as an int and couldn't produce "+201". The
    // numbers have a plus sign, blanks or line breaks around them, and one length is a real: 1.8e5
    // stands for 180000 milliseconds.
    const QString tracks =
        "<key>+201</key><dict><key>Track ID</key><integer>+201</integer><key>Name</key><string>One</string>"
        "<key>Artist</key><string></string><key>Album</key><string>Alb</string>"
        "<key>Size</key><integer>\n 1234 \n</integer><key>Total Time</key><real>1.8e5</real>"
        "<key>Location</key><string>" + away + "Music/one.mp3</string></dict>\n"
        "<key>+202</key><dict><key>Track ID</key><integer> +202 </integer><key>Name</key><string>Two</string>"
        "<key>Total Time</key><integer> 61000 </integer>"
        "<key>Location</key><string>" + away + "Music/two.mp3</string></dict>\n";
    // The Music Folder key comes after the tracks and the playlists.
    const QString content = QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<plist version=\"1.0\"><dict><key>Tracks</key><dict>\n") + tracks +
                            "</dict><key>Playlists</key><array>\n" + playlist("P", "0000000000000009", "", {202, 201}) +
                            "</array><key>Music Folder</key><string>" + away + "</string></dict></plist>\n";
    for (const bool fullParser : {false, true}) {
        SCOPED_TRACE(fullParser ? "libxml2" : "scanner");
        // Both rounds write to the same path, beside the Music folder that holds the songs. The
        // added comment is the only difference and sends the second round to libxml2.
        const QString path = write(fullParser ? QString(content).replace("<plist version", "<!-- x --><plist version") : content,
                                   "Media/Library.xml");
        auto read = LibraryXmlReader::read(path, {});
        ASSERT_TRUE(std::holds_alternative<SourceLibrary>(read)) << std::get<LibraryLoadError>(read).description.toStdString();
        const SourceLibrary& library = std::get<SourceLibrary>(read);
        ASSERT_EQ(library.songs.size(), 2u);
        EXPECT_EQ(library.songs[0].fileSize, 1234u);
        EXPECT_EQ(library.songs[0].totalTimeMs, 180000);
        EXPECT_EQ(library.songs[1].totalTimeMs, 61000);
        // The location is right even though the folder it depends on is named at the very end of
        // the file, after the song was read.
        EXPECT_EQ(library.songs[0].location, std::optional<std::string>((media() + "/Music/one.mp3").toStdString()));

        // The same file once more through the whole load, which must come to the same songs and
        // also resolve the playlist.
        SettingsStore settings(dir.filePath("settings.ini"));
        settings.writeText(SettingsKeys::libraryPath, path);
        LibraryLoadResult loaded = LibraryLoad::run(LibrarySource(settings));
        ASSERT_TRUE(std::holds_alternative<SnapshotRef>(loaded));
        const SnapshotRef snapshot = std::get<SnapshotRef>(loaded);
        EXPECT_EQ(snapshot->servableTrackCount, 2);
        ASSERT_EQ(snapshot->playlists.size(), 1u);
        ASSERT_EQ(snapshot->playlists[0].tracks.size(), 2u);
        // The playlist lists 202 before 201, so "Two" comes first. It also shows that "+202" in
        // the track and 202 in the playlist are the same ID.
        EXPECT_EQ(std::string(snapshot->playlists[0].tracks[0]->title.c_str()), "Two");
        const TrackRef& one = snapshot->playlists[0].tracks[1];
        EXPECT_EQ(std::string(one->title.c_str()), "One");
        EXPECT_FALSE(one->artist) << "an empty artist is no artist";
        EXPECT_TRUE(one->album);
        EXPECT_EQ(one->durationSeconds, 180);
        // Looks for the parser's name anywhere in a note, so the exact wording and other notes
        // don't matter here.
        const bool noted = std::any_of(snapshot->loadNotes.begin(), snapshot->loadNotes.end(),
                                       [](const std::string& note) { return note.find("libxml2") != std::string::npos; });
        EXPECT_EQ(noted, fullParser) << "the log says when libxml2 read the file";
    }
}

} // namespace
