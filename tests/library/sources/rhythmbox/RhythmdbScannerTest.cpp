/*
 * Checks that the scanner and the full XML parser give the same library for the same bytes. Each
 * case passes its database to readBoth, which stores it beside the playlists, reads it once per
 * reader, flattens both results with describe for a plain text comparison, and runs the scanner
 * once more on its own to learn whether it accepted the bytes. The cases are well-formed files the
 * scanner must accept, unusual ones it must decline, and random damage where only agreement
 * counts. A test has to write playlists.xml into the directory before its first readBoth.
 */
#include "library/sources/rhythmbox/RhythmboxReader.h"
#include "library/sources/rhythmbox/RhythmdbScanner.h"
#include "support/AudioFiles.h"

#include "support/Damage.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <string_view>

namespace {

// Everything a read gives, as one text: equal texts, equal reads.
std::string describe(const std::variant<SourceLibrary, LibraryLoadError>& read) {
    // A failure becomes text too, so two reads that fail agree only if their descriptions are the
    // same.
    if (const auto* failure = std::get_if<LibraryLoadError>(&read)) {
        return "error: " + failure->description.toStdString();
    }
    const SourceLibrary& library = std::get<SourceLibrary>(read);
    std::string text;
    // Songs are written in the order the library holds them, so a different order counts as a
    // difference. A missing optional field shows as "-", which keeps it apart from one that is
    // present but empty.
    for (const SourceSong& item : library.songs) {
        text += std::to_string(item.persistentID) + "|" + item.location.value_or("-") + "|" + item.title + "|" +
                item.artistName.value_or("-") + "|" + item.albumTitle.value_or("-") + "|" +
                item.albumArtistName.value_or("-") + "|" + std::to_string(item.discNumber) + "|" +
                std::to_string(item.trackNumber) + "|" + std::to_string(item.totalTimeMs) + "|" +
                std::to_string(item.fileSize) + "\n";
    }
    for (const SourcePlaylist& playlist : library.playlists) {
        text += "playlist " + playlist.name + ":";
        // Playlist items are ids, so the two reads must also give their songs the same ids, not
        // just the same titles.
        for (const uint64_t id : playlist.items) {
            text += " " + std::to_string(id);
        }
        text += "\n";
    }
    for (const std::string& note : library.notes) {
        text += "note " + note + "\n";
    }
    return text;
}

// Reads `database` beside the fixture's playlists with the scanner (where it reads it) and with
// the full XML parser; returns both descriptions and whether the scanner read it itself.
struct Both {
    std::string fast, full;
    bool scanned = false;
    size_t songs = 0; // of the scan, when it read the file
};

Both readBoth(const QTemporaryDir& dir, const QByteArray& database) {
    writeText(dir.filePath("rhythmdb.xml"), database);
    RhythmboxReader::Options options;
    // One fixed time serves both reads, so nothing that depends on the clock can make them differ.
    options.now = 1797488252;
    Both both;
    both.fast = describe(RhythmboxReader::read(dir.filePath("playlists.xml"), options));
    options.fullParser = true;
    both.full = describe(RhythmboxReader::read(dir.filePath("playlists.xml"), options));
    std::atomic<size_t> songs{0}; // counted by each part's thread
    const RhythmdbScanner::Sink counting{[](size_t) {}, [&](size_t, RhythmdbEntry&) { ++songs; }};
    // The texts cannot tell which reader did the work, hence this direct scan. The view carries an
    // explicit size because a damaged database may contain null bytes, at which a view built from
    // the pointer alone would end.
    both.scanned = RhythmdbScanner::scan(std::string_view(database.constData(), static_cast<size_t>(database.size())), counting);
    both.songs = songs;
    return both;
}

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(OV_TEST_DATA "/rhythmbox/") + name);
    // A failed open marks the test as failed but does not stop it; the function then goes on with
    // an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().replace("@MUSIC@", "/music");
}

// The scanner reads what Rhythmbox writes, as the XML parser reads it; whatever else a file
// holds, it leaves to the parser, so that both always agree.
TEST(RhythmdbScanner, ReadsRhythmboxsFilesAsTheXmlParserDoes) {
    QTemporaryDir dir;
    writeText(dir.filePath("playlists.xml"), fixture("playlists.xml"));
    const QByteArray real = fixture("rhythmdb.xml");

    // Generated in Rhythmbox's shape, with each kind of text it writes.
    QByteArray generated = "<?xml version=\"1.0\" standalone=\"yes\"?>\n<rhythmdb version=\"2.0\">\n";
    for (int i = 0; i < 3000; ++i) {
        if (i % 100 == 3) {
            generated += "  <entry type=\"ignore\"/>\n"; // an entry without fields takes a place too
        }
        // Every fiftieth entry from 7 on is a radio station: 7, 57, 107 and so on, 60 of the 3000.
        // The title mixes named, hexadecimal and decimal references with raw multi-byte UTF-8, and
        // the location is percent-encoded. Albums take twelve entries in a row, so entry 25 is
        // track 2 of album 2.
        generated += "  <entry type=\"" + QByteArray(i % 50 == 7 ? "iradio" : "song") + "\">\n"
                     "    <title>Song " + QByteArray::number(i) + " &amp; &lt;more&gt; &#xE9;t&#233; \xE2\x80\x94 "
                     "\xF0\x9F\x8E\xB5 &quot;q&quot; &apos;a&apos;</title>\n"
                     "    <genre>Rock</genre>\n    <artist>Artist " + QByteArray::number(i % 17) + "</artist>\n"
                     "    <album>Album " + QByteArray::number(i / 12) + "</album>\n"
                     "    <track-number>" + QByteArray::number(i % 12 + 1) + "</track-number>\n"
                     "    <duration>" + QByteArray::number(i % 400) + "</duration>\n"
                     "    <file-size>" + QByteArray::number(1000 + i) + "</file-size>\n"
                     "    <location>file:///music/A%20" + QByteArray::number(i) + "/s%C3%A9.mp3</location>\n"
                     "    <rating>" + QByteArray::number(i % 6) + "</rating>\n"
                     "    <comment/>\n  </entry>\n";
    }
    generated += "</rhythmdb>\n";
    for (const auto& [what, database] : {std::pair{"real", real}, std::pair{"generated", generated}}) {
        SCOPED_TRACE(what);
        const Both both = readBoth(dir, database);
        EXPECT_TRUE(both.scanned);
        EXPECT_EQ(both.fast, both.full);
        // Without this, two reads failing with the same message would pass as equal. Searching
        // backwards from position 0 matches only at the very start, where describe puts the word.
        EXPECT_EQ(both.fast.rfind("error", 0), std::string::npos) << both.fast;
        // The generated count is 3000 less the 60 radio stations; the entries without fields add
        // nothing to it. The name is compared through a string_view because comparing two char
        // pointers would compare addresses.
        EXPECT_EQ(both.songs, what == std::string_view("real") ? 5u : 2940u);
    }

    // What Rhythmbox does not write: the scanner gives it to the parser, and the reads agree.
    const std::pair<const char*, QByteArray> others[] = {
        {"a comment", QByteArray(real).replace("<entry type=\"song\">", "<!-- x --><entry type=\"song\">")},
        {"CDATA", QByteArray(real).replace("<title>Song 1</title>", "<title><![CDATA[Song <1>]]></title>")},
        {"carriage returns", QByteArray(real).replace("\n", "\r\n")},
        {"a nested element", QByteArray(real).replace("<title>Song 1</title>", "<title>Song <b>1</b></title>")},
        {"an undeclared entity", QByteArray(real).replace("Song 1", "Song &one;")},
        {"a document type", QByteArray(real).replace("<rhythmdb version", "<!DOCTYPE rhythmdb>\n<rhythmdb version")},
        {"Latin-1", QByteArray(real).replace("<?xml version=\"1.0\" standalone=\"yes\"?>",
                                             "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>").replace("Song 1", "Song \xe9")},
        {"not UTF-8", QByteArray(real).replace("Song 1", "Song \xe9")},
        {"cut short", real.left(real.size() / 2)},
        {"spaces around =", QByteArray(real).replace("type=\"song\"", "type = \"song\"")},
        {"an attribute twice", QByteArray(real).replace("type=\"song\"", "type=\"song\" type=\"song\"")},
        {"a stray <", QByteArray(real).replace("Song 1", "Song < 1")},
        {"an entity without ;", QByteArray(real).replace("Song 1", "Song &amp 1")},
        {"a control character", QByteArray(real).replace("Song 1", "Song \x01 1")},
        {"text between entries", QByteArray(real).replace("</entry>\n  <entry", "</entry>\n  stray\n  <entry")},
        {"another declaration", QByteArray(real).replace("version=\"1.0\"", "version=\"1.1\"")},
        {"a mismatched end", QByteArray(real).replace("</title>", "</titel>")},
        {"nothing after the root", real.left(real.indexOf("</rhythmdb>"))},
        {"something after the root", real + "<rhythmdb/>"},
    };
    for (const auto& [what, database] : others) {
        SCOPED_TRACE(what);
        const Both both = readBoth(dir, database);
        // This also guards the table itself: if the fixture changed and a replacement no longer
        // found its text, the database would stay the real one, which the scanner accepts, and the
        // case would fail here.
        EXPECT_FALSE(both.scanned);
        // Equal errors are fine here, since several of these files are not well-formed XML.
        EXPECT_EQ(both.fast, both.full);
    }
}

// Random damage to a real file: whatever each byte becomes, both readers agree.
TEST(RhythmdbScanner, AgreesWithTheParserOnDamagedFiles) {
    QTemporaryDir dir;
    writeText(dir.filePath("playlists.xml"), fixture("playlists.xml"));
    const QByteArray real = fixture("rhythmdb.xml");
    // The fixed seed starts the engine in the same state on every run, so a failing round can be
    // repeated.
    std::mt19937 random(20261217);
    const char replacements[] = {'<', '>', '&', ';', '/', '"', '=', ' ', '\n', 'x', '#', '\0', '\r', '\xC3', '!', '?'};
    int scanned = 0;
    for (int round = 0; round < 300; ++round) {
        // The size is given because the set holds a null byte: built from the pointer alone, the
        // view would end after 11 of the 16 characters.
        const QByteArray bytes = damaged(real, random, std::string_view(replacements, sizeof(replacements)));
        const Both both = readBoth(dir, bytes);
        scanned += both.scanned ? 1 : 0;
        // Stops at the first disagreement and prints the damaged bytes, which are enough to
        // reproduce it.
        ASSERT_EQ(both.fast, both.full) << "round " << round << ":\n" << bytes.toStdString();
    }
    // If the scanner declined every round, the loop would only have compared the parser with
    // itself.
    EXPECT_GT(scanned, 0); // some damage leaves a file the scanner still reads (a changed text)
}

} // namespace
