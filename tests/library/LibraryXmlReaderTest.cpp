/*
 * Writes library files as property list text, reads them with LibraryXmlReader and, where the
 * servable songs matter, passes the MusicLibrary on to SnapshotBuilder. The helpers nest: track
 * and playlist make the inner entries, plist wraps them, and the fixture saves the text and
 * creates the audio files that locations point to. Those files have to exist, as a song whose file
 * isn't found is excluded from the snapshot. The reader returns a variant holding either the
 * library or an error that starts with the path.
 */
#include "library/SnapshotBuilder.h"
#include "library/LibraryXmlReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QString track(int trackID, const QString& persistent, const QString& extraKeys) {
    // The first arg fills both %1 marks with the number. The two strings then go in together in a
    // single pass, so percent-encoded text in extraKeys, such as %20 in a location, isn't taken
    // for another mark.
    return QString("<key>%1</key><dict><key>Track ID</key><integer>%1</integer>"
                   "<key>Persistent ID</key><string>%2</string>%3</dict>\n")
        .arg(trackID).arg(persistent, extraKeys);
}

QString playlist(const QString& name, const QString& persistent, const QString& keys, const QList<int>& items) {
    QString entries;
    for (int id : items) {
        entries += QString("<dict><key>Track ID</key><integer>%1</integer></dict>").arg(id);
    }
    return QString("<dict><key>Name</key><string>%1</string><key>Playlist Persistent ID</key><string>%2</string>"
                   "%3<key>Playlist Items</key><array>%4</array></dict>\n")
        .arg(name, persistent, keys, entries);
}

// Joined with + and not with arg, so percent codes in the folder and in the locations go through
// untouched. Nothing is escaped here: the caller passes text that is ready for XML.
QString plist(const QString& musicFolder, const QString& tracks, const QString& playlists) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict><key>Major Version</key><integer>1</integer>"
           "<key>Music Folder</key><string>" + musicFolder + "</string>"
           "<key>Tracks</key><dict>\n" + tracks + "</dict><key>Playlists</key><array>\n" + playlists +
           "</array></dict></plist>\n";
}

class XmlFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString media() const { return dir.filePath("Media"); }
    // Writes 5 bytes, a size that a test below sets against the one the library states. The
    // folders are made first because opening a file doesn't create them.
    void touch(const QString& relative) {
        QDir().mkpath(QFileInfo(media() + "/" + relative).absolutePath());
        QFile file(media() + "/" + relative);
        file.open(QIODevice::WriteOnly);
        file.write("audio");
    }
    // Doesn't create folders: a name such as Media/Library.xml needs an earlier touch to have made
    // Media.
    QString write(const QString& text, const QString& name = "Library.xml") {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
        return file.fileName();
    }
    // The slash is left out of the encoding so the path keeps its parts; a space becomes %20, and
    // letters outside ASCII become the codes of their UTF-8 bytes.
    QString url(const QString& relative) const {
        return "file://localhost" + QString::fromLatin1(QUrl::toPercentEncoding(media() + "/" + relative, "/"));
    }
};

TEST_F(XmlFixture, ReadsTracksAndPlaylistsIntoTheSnapshot) {
    touch("Artist/Ünïcode & <Song>.mp3");
    touch("Artist/b.M4A");
    touch("Artist/film.m4v");
    touch("protected.m4a");
    // Six tracks, a case each: 101 is a plain song, 102 has an empty name, 103 is a film, 104 is
    // protected, 105 is a stream and 106 is an audio book. The file of 106 exists, so it is its
    // kind that sets it apart, not a missing file.
    const QString tracks =
        track(101, "00000000000000AB",
              "<key>Name</key><string>Ünïcode &amp; &lt;Song&gt;</string><key>Artist</key><string>The Artist</string>"
              "<key>Album</key><string>LP</string><key>Kind</key><string>MPEG audio file</string>"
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
    // Library is marked Master, Music has a Distinguished Kind and Mine is a folder; none of the
    // three reaches the snapshot, though each holds a playable song. Smart has just the protected
    // 104, so nothing in it can be played. Road trip is the one left.
    const QString playlists =
        playlist("Library", "AAAA000000000001", "<key>Master</key><true/><key>Visible</key><false/>", {101, 102}) +
        playlist("Music", "AAAA000000000002", "<key>Distinguished Kind</key><integer>4</integer>", {101}) +
        playlist("Mine", "AAAA000000000003", "<key>Folder</key><true/>", {101}) +
        playlist("Road trip", "AAAA000000000004", "", {102, 101, 102, 999, 104}) +
        playlist("Smart", "AAAA000000000005", "<key>Smart Info</key><data>AQEAAw==</data>", {104});
    const QString path = write(plist("file://localhost" + QUrl::toPercentEncoding(media() + "/", "/"), tracks, playlists));

    auto read = LibraryXmlReader::read(path, {});
    ASSERT_TRUE(std::holds_alternative<MusicLibrary>(read)) << std::get<LibraryLoadError>(read).description.toStdString();
    const MusicLibrary& library = std::get<MusicLibrary>(read);
    ASSERT_EQ(library.allMediaItems.size(), 6u);
    EXPECT_EQ(library.allMediaItems[2].mediaKind, MediaItem::kindOther);
    EXPECT_EQ(library.allMediaItems[5].mediaKind, MediaItem::kindOther);
    EXPECT_TRUE(library.allMediaItems[3].drmProtected);
    EXPECT_FALSE(library.allMediaItems[4].location);

    const SnapshotRef snapshot = SnapshotBuilder::build(library);
    // Tracks 101 and 102 can be served. The film and the audio book are left out without adding to
    // excludedCount, while the protected song counts in both drmCount and excludedCount.
    EXPECT_EQ(snapshot->servableTrackCount, 2);
    EXPECT_EQ(snapshot->drmCount, 1);
    EXPECT_EQ(snapshot->excludedCount, 2); // protected, and the stream without a file
    // The identifier is the persistent ID in lower case without its leading zeros:
    // 00000000000000AB becomes ab.
    const TrackRef first = snapshot->findTrack("ab");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, "Ünïcode & <Song>");
    EXPECT_EQ(first->artist, std::optional<std::string>("The Artist"));
    EXPECT_EQ(first->album, std::optional<std::string>("LP"));
    // 215999 ms is cut down to whole seconds, not rounded to 216.
    EXPECT_EQ(first->durationSeconds, 215);
    EXPECT_EQ(first->location, (media() + "/Artist/Ünïcode & <Song>.mp3").toStdString());
    // The empty name is replaced by the file name without its suffix, and the suffix M4A is given
    // in lower case.
    EXPECT_EQ(snapshot->findTrack("1122334455667788")->title, "b");
    EXPECT_EQ(snapshot->findTrack("1122334455667788")->suffix, "m4a");
    ASSERT_EQ(snapshot->playlists.size(), 1u);
    EXPECT_EQ(snapshot->playlists[0].id, "aaaa000000000004");
    EXPECT_EQ(snapshot->playlists[0].name, "Road trip");
    // From 102, 101, 102, 999, 104 the unknown 999 and the protected 104 drop out; the repeated
    // 102 stays in its place.
    ASSERT_EQ(snapshot->playlists[0].tracks.size(), 3u);
    EXPECT_EQ(snapshot->playlists[0].tracks[1]->id, "ab");
}

TEST_F(XmlFixture, LibraryFromAnotherComputerIsFoundNextToTheFileOrWhereTheSettingSays) {
    touch("Music/song.mp3");
    const QString tracks = track(1, "0000000000000001",
                                 "<key>Location</key><string>file:///Users/someone/Music/iTunes/iTunes%20Media/Music/song.mp3</string>");
    const QString xml = plist("file:///Users/someone/Music/iTunes/iTunes%20Media/", tracks,
                              playlist("P", "0000000000000009", "", {1}));
    // The media folder next to the library file.
    const QString besideMedia = write(xml, "Media/Library.xml");
    // The location begins with the Music Folder the file itself states; what follows,
    // Music/song.mp3, is looked up in the folder the library file lies in, here Media.
    auto beside = LibraryXmlReader::read(besideMedia, {});
    EXPECT_EQ(std::get<MusicLibrary>(beside).allMediaItems[0].location,
              std::optional<std::string>((media() + "/Music/song.mp3").toStdString()));
    // A folder given by the setting.
    const QString elsewhere = write(xml, "Library.xml");
    // No Music folder lies beside this library file, so the song is found through the folder
    // passed in.
    auto configured = LibraryXmlReader::read(elsewhere, {media(), nullptr, nullptr});
    const SnapshotRef snapshot = SnapshotBuilder::build(std::get<MusicLibrary>(configured));
    EXPECT_EQ(snapshot->servableTrackCount, 1);
    EXPECT_EQ(snapshot->playlists.size(), 1u);
}

TEST_F(XmlFixture, AMacLibraryFindsItsSongsUnderOtherSpellingsAsOrdinarySongs) {
    const QString composed = QString::fromUtf8("Beyonc\u00e9");
    touch("Music/" + composed + "/Halo.mp3");
    touch("Music/The Beatles/Help.mp3");
    touch("Music/Exact.mp3");
    // As a Mac writes them: decomposed, and with the letter case the user typed long ago.
    const QString mac = "file:///Users/someone/Music/iTunes/iTunes%20Media/Music/";
    // Form D splits é into e and a combining accent, so the URL has e%CC%81 where the name on disk
    // would encode as %C3%A9.
    auto at = [&](const QString& relative) {
        return mac + QString::fromLatin1(QUrl::toPercentEncoding(relative.normalized(QString::NormalizationForm_D), "/"));
    };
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
    ASSERT_TRUE(std::holds_alternative<MusicLibrary>(read));
    const SnapshotRef snapshot = SnapshotBuilder::build(std::get<MusicLibrary>(read));

    EXPECT_EQ(snapshot->servableTrackCount, 3);
    EXPECT_EQ(snapshot->excludedCount, 1);
    // Halo differs by its accent and Help by its letter case. Exact matches as written, and Gone
    // has no file under any spelling.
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
        order.push_back(t->id);
    }
    // From 2, 4, 1, 3, 2 the missing 4 drops out; the respelled songs keep their places and their
    // repeats.
    EXPECT_EQ(order, (std::vector<std::string>{"a2", "a1", "a3", "a2"}));
    ASSERT_EQ(snapshot->respelledExamples.size(), 2u);
    // The pair holds the path as the library spells it, already moved under the local media
    // folder, and then the path found on disk.
    EXPECT_EQ(snapshot->respelledExamples[0].first,
              (media() + "/Music/" + composed.normalized(QString::NormalizationForm_D) + "/Halo.mp3").toStdString());
    EXPECT_EQ(snapshot->respelledExamples[0].second, halo->location);
}

TEST_F(XmlFixture, BrokenFilesFailWithThePathAndTheProblem) {
    const QString good = plist("file:///x/", track(1, "01", ""), "");
    // Each problem is just the start of the expected text, since a line number or the XML parser's
    // own words may follow. The second case stops three characters into the first closing dict
    // tag, so the text ends inside a tag and not between two.
    struct Case {
        const char* name;
        QString content;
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
    // The description ends in the system's own error text here, unlike the wording LibraryLoad
    // gives for a missing path.
    auto missing = LibraryXmlReader::read(dir.filePath("absent.xml"), {});
    EXPECT_EQ(std::get<LibraryLoadError>(missing).description, dir.filePath("absent.xml") + ": No such file or directory");
}

} // namespace
