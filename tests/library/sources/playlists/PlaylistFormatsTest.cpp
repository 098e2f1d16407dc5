/*
 * Passes playlist text held in memory to PlaylistFormats::parse and compares the entries, the
 * title and the otherSchemes count that come back. The playlists are byte strings and the folder
 * is a plain argument, so no playlist or song file has to exist. M3U is covered by itself, then a
 * table runs the same written entry through XSPF and PLS, whose rules differ for percent signs.
 * The last two tests cover what belongs to one format alone: the order of tracks and locations in
 * XSPF, and the numbered keys in PLS.
 */
#include "library/sources/playlists/PlaylistFormats.h"

#include <gtest/gtest.h>

namespace {

TEST(M3uReader, EntriesInOrder) {
    // The bytes begin with a UTF-8 byte order mark and mix CRLF with LF line ends, with a blank
    // line between entries. None of this may end up in an entry or add one.
    const QByteArray content = "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:123,Artist - Title\r\n"
                               "Album/one.wav\r\n\r\n/abs/two.mp3\n../up/three.mp3\n"
                               "file:///abs/f%C3%BCnf.mp3\nhttp://radio.example/stream\nsub\\win.mp3\n";
    const PlaylistFile read = PlaylistFormats::parse("list.m3u", content, "/music/lists");
    // Relative entries are resolved against the folder given as third argument: "../up/three.mp3"
    // in /music/lists becomes /music/up/three.mp3. The backslash in "sub\win.mp3" is taken as a
    // folder separator.
    EXPECT_EQ(read.entries, (std::vector<QString>{"/music/lists/Album/one.wav", "/abs/two.mp3", "/music/up/three.mp3",
                                                  QString::fromUtf8("/abs/fünf.mp3"), "/music/lists/sub/win.mp3"}));
    // The http stream is counted here and gives no entry, so five paths come from six written
    // entries.
    EXPECT_EQ(read.otherSchemes, 1);
    // The #EXTINF text names a song, not the playlist; the title stays unset without a #PLAYLIST
    // line.
    EXPECT_FALSE(read.title.has_value());
    // Not UTF-8: read as Latin-1, not dropped.
    EXPECT_EQ(PlaylistFormats::parse("x.m3u8", "caf\xe9.mp3\n", "/m").entries,
              (std::vector<QString>{QString::fromUtf8("/m/café.mp3")}));
    // The blank after "trip" is trimmed from the title.
    EXPECT_EQ(PlaylistFormats::parse("x.m3u", "#PLAYLIST: Road trip \na.mp3\n", "/m").title, QString("Road trip"));
}

// One entry in each form a player writes, read as XSPF `location`s and as PLS `FileN` values.
struct EntryCase {
    const char* written;
    const char* xspfPath; // nullptr: not a file
    // Null here too means that the entry is not a local file. The two paths differ only where a
    // percent sign is read differently.
    const char* plsPath;
};

TEST(PlaylistFiles, EntryFormsAsXspfAndPls) {
    const EntryCase cases[] = {
        {"song.mp3", "/music/lists/song.mp3", "/music/lists/song.mp3"},
        {"../Album/one.flac", "/music/Album/one.flac", "/music/Album/one.flac"},
        {"/abs/two.mp3", "/abs/two.mp3", "/abs/two.mp3"},
        {"file:///abs/f%C3%BCnf%20x.mp3", "/abs/fünf x.mp3", "/abs/fünf x.mp3"},
        {"file://localhost/abs/three.mp3", "/abs/three.mp3", "/abs/three.mp3"},
        // A relative URI reference is percent-decoded in XSPF; in a PLS path a percent sign is a character.
        {"Caf%C3%A9/100%25.mp3", "/music/lists/Café/100%.mp3", "/music/lists/Caf%C3%A9/100%25.mp3"},
        {"http://radio.example/stream", nullptr, nullptr},
        {"https://example.com/a.mp3", nullptr, nullptr},
        {"smb://nas/music/a.mp3", nullptr, nullptr},
        {"file://nas/music/a.mp3", nullptr, nullptr}, // a file on another host
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.written);
        // A bare ampersand would make the XSPF text invalid XML, so it is escaped here; the PLS
        // text takes the entry exactly as written.
        const QByteArray written = QByteArray(c.written).replace("&", "&amp;");
        const QByteArray xspf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n"
                                "  <trackList>\n    <track><location>" +
                                written + "</location><title>T</title></track>\n  </trackList>\n</playlist>\n";
        const QByteArray pls = "[playlist]\nFile1=" + QByteArray(c.written) + "\nTitle1=T\nNumberOfEntries=1\nVersion=2\n";
        for (const auto& [name, content, expected] :
             {std::tuple{"a.xspf", xspf, c.xspfPath}, std::tuple{"a.pls", pls, c.plsPath}}) {
            SCOPED_TRACE(name);
            const PlaylistFile read = PlaylistFormats::parse(name, content, "/music/lists");
            // An entry lands in exactly one place: in entries when a path is expected, otherwise
            // in the otherSchemes count.
            if (expected) {
                EXPECT_EQ(read.entries, (std::vector<QString>{QString::fromUtf8(expected)}));
                EXPECT_EQ(read.otherSchemes, 0);
            } else {
                EXPECT_TRUE(read.entries.empty());
                EXPECT_EQ(read.otherSchemes, 1);
            }
        }
    }
}

TEST(PlaylistFiles, XspfTitleOrderRepeatsAndFallbackLocations) {
    const QByteArray xspf = R"(<?xml version="1.0" encoding="UTF-8"?>
<playlist version="1" xmlns="http://xspf.org/ns/0/">
  <title>Sunday &amp; more</title>
  <trackList>
    <track><title>not the playlist's title</title><location>b.mp3</location></track>
    <track><location>http://mirror.example/a.mp3</location><location>a.mp3</location><location>c.mp3</location></track>
    <track><location>b.mp3</location></track>
    <track><title>no location</title></track>
  </trackList>
</playlist>
)";
    // The extension is in capitals, which must not keep the file from being read as XSPF.
    const PlaylistFile read = PlaylistFormats::parse("x.XSPF", xspf, "/m");
    EXPECT_EQ(read.title, QString("Sunday & more"));
    // Each track gives at most one entry, from its first location that is a local file: the second
    // track skips the mirror, takes a.mp3 and ignores c.mp3. The repeated b.mp3 stays, and the
    // track without a location adds nothing.
    EXPECT_EQ(read.entries, (std::vector<QString>{"/m/b.mp3", "/m/a.mp3", "/m/b.mp3"}));
    EXPECT_EQ(read.otherSchemes, 0); // the mirror had a local copy

    // A file cut short keeps what came before the fault.
    EXPECT_EQ(PlaylistFormats::parse("x.xspf", xspf.left(xspf.indexOf("<track><location>b.mp3")), "/m").entries,
              (std::vector<QString>{"/m/b.mp3", "/m/a.mp3"}));
}

TEST(PlaylistFiles, PlsFollowsTheNumbersAndTakesTotemsTitle) {
    const QByteArray pls = "[playlist]\r\nX-GNOME-Title=Evening\r\nNumberOfEntries=3\r\nFile3=c.mp3\r\n"
                           "File1=a.mp3\r\nTitle1=A\r\nLength1=-1\r\nfile2 = b.ogg\r\nFileX=bad.mp3\r\nVersion=2\r\n";
    const PlaylistFile read = PlaylistFormats::parse("x.pls", pls, "/m");
    EXPECT_EQ(read.title, QString("Evening"));
    // Entries follow the number in the key, not the line order: File3 is written first and comes
    // out last. "file2 = b.ogg" counts despite its small letter and the blanks around the equals
    // sign, while FileX has no number and is dropped.
    EXPECT_EQ(read.entries, (std::vector<QString>{"/m/a.mp3", "/m/b.ogg", "/m/c.mp3"}));
}

} // namespace
