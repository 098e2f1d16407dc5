#include "library/sources/folder/CueSheet.h"
#include "library/sources/folder/CueTracks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int64_t frame = 1'000'000'000 / 75; // a CD frame, 1/75 s, as the sheet counts (truncated)

TEST(CueSheet, ReadsTheAlbumAndItsTracksAsRippersWriteThem) {
    const QByteArray sheet = "\xEF\xBB\xBF"
                             "REM GENRE Rock\r\n"
                             "REM DISCNUMBER 2\r\n"
                             "PERFORMER \"The Band\"\r\n"
                             "TITLE \"Live, at \"\"Home\"\r\n"
                             "FILE \"Live at Home.wav\" WAVE\r\n"
                             "  TRACK 01 AUDIO\r\n"
                             "    TITLE \"Intro\"\r\n"
                             "    INDEX 01 00:00:00\r\n"
                             "  TRACK 02 AUDIO\r\n"
                             "    TITLE \"Señal\"\r\n"
                             "    PERFORMER \"Guest\"\r\n"
                             "    INDEX 00 04:58:70\r\n"
                             "    INDEX 01 05:01:12\r\n"
                             "  TRACK 03 MODE1/2352\r\n" // data, not audio
                             "    INDEX 01 70:00:00\r\n"
                             "  TRACK 04 AUDIO\r\n"
                             "    TITLE \"No index\"\r\n"
                             "FILE second.flac WAVE\r\n"
                             "  TRACK 05 AUDIO\r\n"
                             "    INDEX 01 100:02:03\r\n";
    const CueSheet read = CueSheet::parse(sheet);
    EXPECT_EQ(read.performer, "The Band");
    EXPECT_EQ(read.title, "Live, at "); // a quote ends the text
    EXPECT_EQ(read.disc, 2);
    ASSERT_EQ(read.files.size(), 2u);
    EXPECT_EQ(read.files[0].name, "Live at Home.wav");
    ASSERT_EQ(read.files[0].tracks.size(), 2u);
    EXPECT_EQ(read.files[0].tracks[0].title, "Intro");
    EXPECT_EQ(read.files[0].tracks[0].startNs, 0);
    EXPECT_EQ(read.files[0].tracks[1].number, 2);
    EXPECT_EQ(read.files[0].tracks[1].title, QString::fromUtf8("Señal"));
    EXPECT_EQ(read.files[0].tracks[1].performer, "Guest");
    EXPECT_EQ(read.files[0].tracks[1].startNs, (301 * 75 + 12) * 1'000'000'000LL / 75); // INDEX 01, not 00
    EXPECT_EQ(read.files[1].name, "second.flac");
    ASSERT_EQ(read.files[1].tracks.size(), 1u);
    EXPECT_EQ(read.files[1].tracks[0].startNs, (6002 * 75 + 3) * 1'000'000'000LL / 75);
    EXPECT_NEAR(static_cast<double>(read.files[1].tracks[0].startNs), 6002.04e9, frame);
}

TEST(CueSheet, TextThatIsNotUtf8IsLatin1) {
    const CueSheet read = CueSheet::parse("TITLE \"Caf\xE9\"\nFILE a.wav WAVE\nTRACK 1 AUDIO\nINDEX 01 00:00:00\n");
    EXPECT_EQ(read.title, QString::fromUtf8("Café"));
    ASSERT_EQ(read.files.size(), 1u);
    // Broken times leave a track out; a sheet without tracks has no files.
    EXPECT_TRUE(CueSheet::parse("FILE a.wav WAVE\nTRACK 1 AUDIO\nINDEX 01 00:61:00\n").files.empty());
    EXPECT_TRUE(CueSheet::parse("FILE a.wav WAVE\nTRACK 1 AUDIO\nINDEX 01 00:00:75\n").files.empty());
    EXPECT_TRUE(CueSheet::parse("not a cue sheet at all").files.empty());
    // Minutes no recording has would overflow the nanoseconds: left out like any broken time.
    EXPECT_TRUE(CueSheet::parse("FILE a.wav WAVE\nTRACK 1 AUDIO\nINDEX 01 99999999999:00:00\n").files.empty());
    EXPECT_TRUE(CueSheet::parse("FILE a.wav WAVE\nTRACK 1 AUDIO\nINDEX 01 9223372036854775807:00:00\n").files.empty());
}

// A sheet's times are checked against its file: a track past the end, or at or before the one it
// follows, is left out with a note, and the others are cut where the file really has them.
TEST(CueTracks, TracksThatCannotBeRightAreLeftOutAndSaidSo) {
    QTemporaryDir root;
    const std::string folder = root.path().toStdString();
    QFile sheet(root.filePath("album.cue"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("FILE album.flac WAVE\n"
                "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                "TRACK 02 AUDIO\nINDEX 01 01:00:00\n"
                "TRACK 03 AUDIO\nINDEX 01 01:00:00\n"   // where track 2 starts
                "TRACK 04 AUDIO\nINDEX 01 00:30:00\n"   // before track 2
                "TRACK 05 AUDIO\nINDEX 01 50:00:00\n"); // after the file's 3 minutes
    sheet.close();
    const auto songsOf = [&](int64_t lengthMs, std::vector<std::string>* notes) {
        SourceSong whole;
        whole.location = folder + "/album.flac";
        whole.title = "album";
        whole.totalTimeMs = lengthMs;
        std::vector<SourceSong> songs{whole};
        CueTracks::apply(folder, {"album.cue"}, &songs, notes);
        return songs;
    };
    std::vector<std::string> notes;
    const std::vector<SourceSong> songs = songsOf(180'000, &notes);
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0].trackNumber, 1);
    EXPECT_EQ(songs[0].totalTimeMs, 60'000);
    EXPECT_EQ(songs[1].trackNumber, 2);
    EXPECT_EQ(songs[1].totalTimeMs, 120'000); // to the end of the file, not to a track past it
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_NE(notes[0].find("track 3 left out: it starts where track 2 does"), std::string::npos) << notes[0];
    EXPECT_NE(notes[1].find("track 4 left out: it starts before track 2"), std::string::npos) << notes[1];
    EXPECT_NE(notes[2].find("track 5 left out: it starts after the end of the file"), std::string::npos) << notes[2];
    // A file whose length is not known keeps every track that follows the one before.
    notes.clear();
    EXPECT_EQ(songsOf(0, &notes).size(), 3u);
}

} // namespace
