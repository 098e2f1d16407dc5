#include "library/SnapshotBuilder.h"
#include "library/LibraryLoad.h"
#include "library/LibrarySource.h"
#include "library/M3uReader.h"
#include "library/MusicFolderReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <taglib/wavfile.h>
#include <taglib/id3v2tag.h>

namespace {

// A real WAV file of silence, `milliseconds` long, with ID3 tags when any are given.
void writeWav(const QString& path, int milliseconds, const char* title = nullptr,
              const char* artist = nullptr, const char* album = nullptr) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const uint32_t rate = 8000;
    const uint32_t dataBytes = rate * static_cast<uint32_t>(milliseconds) / 1000;
    QByteArray wav;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav.append(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) wav.append(static_cast<char>(v >> (8 * i))); };
    wav.append("RIFF");
    u32(36 + dataBytes);
    wav.append("WAVEfmt ");
    u32(16); u16(1); u16(1); u32(rate); u32(rate); u16(1); u16(8);
    wav.append("data");
    u32(dataBytes);
    wav.append(QByteArray(dataBytes, static_cast<char>(0x80)));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(wav);
    file.close();
    if (title || artist || album) {
        TagLib::RIFF::WAV::File tagged(QFile::encodeName(path).constData());
        if (title) tagged.ID3v2Tag()->setTitle(TagLib::String(title, TagLib::String::UTF8));
        if (artist) tagged.ID3v2Tag()->setArtist(TagLib::String(artist, TagLib::String::UTF8));
        if (album) tagged.ID3v2Tag()->setAlbum(TagLib::String(album, TagLib::String::UTF8));
        tagged.save();
    }
}

void writeText(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

TEST(M3uReader, EntriesInOrder) {
    const QByteArray content = "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:123,Artist - Title\r\n"
                               "Album/one.wav\r\n\r\n/abs/two.mp3\n../up/three.mp3\n"
                               "file:///abs/f%C3%BCnf.mp3\nhttp://radio.example/stream\nsub\\win.mp3\n";
    const std::vector<QString> entries = M3uReader::entries(content, "/music/lists");
    EXPECT_EQ(entries, (std::vector<QString>{"/music/lists/Album/one.wav", "/abs/two.mp3", "/music/up/three.mp3",
                                             QString::fromUtf8("/abs/fünf.mp3"), "/music/lists/sub/win.mp3"}));
    // Not UTF-8: read as Latin-1, not dropped.
    EXPECT_EQ(M3uReader::entries("caf\xe9.mp3\n", "/m"), (std::vector<QString>{QString::fromUtf8("/m/café.mp3")}));
}

TEST(MusicFolderReader, SongsFromTagsAndPlaylistsFromM3u) {
    QTemporaryDir dir;
    const QString root = dir.filePath("Music");
    writeWav(root + "/Artist/Album/01 Intro.wav", 1500, "Intro", "Ärtist", "First LP");
    writeWav(root + "/Artist/Album/02 Untagged.wav", 2500);
    writeWav(root + "/loose.WAV", 500, "Loose");
    writeText(root + "/store/bought.m4p", "drm");
    writeText(root + "/lossless/track.flac", "flac");
    writeText(root + "/cover.jpg", "jpeg");
    writeText(root + "/Lists/Favourites.m3u8",
              "#EXTM3U\n#EXTINF:1,Intro\n../Artist/Album/01 Intro.wav\n" + QFile::encodeName(root) +
                  "/loose.WAV\n../missing.wav\n/outside/elsewhere.wav\n../Artist/Album/01 Intro.wav\n");
    writeText(root + "/Lists/Only missing.m3u", "gone.wav\n");
    writeText(root + "/Lists/Broken.m3u8", QByteArray("\xff\xfe\x00\x01 garbage\n", 12));

    auto read = MusicFolderReader::read(root);
    ASSERT_TRUE(std::holds_alternative<MusicLibrary>(read));
    const SnapshotRef snapshot = SnapshotBuilder::build(std::get<MusicLibrary>(read));
    EXPECT_EQ(snapshot->servableTrackCount, 3);
    EXPECT_EQ(snapshot->drmCount, 1);
    EXPECT_EQ(snapshot->excludedCount, 2); // the protected file and the FLAC file

    const std::string introID =
        TrackRules::identifier(MusicFolderReader::persistentID("Artist/Album/01 Intro.wav"));
    const TrackRef intro = snapshot->findTrack(introID);
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->title, "Intro");
    EXPECT_EQ(intro->artist, std::optional<std::string>("Ärtist"));
    EXPECT_EQ(intro->album, std::optional<std::string>("First LP"));
    EXPECT_EQ(intro->durationSeconds, 1);
    EXPECT_EQ(intro->suffix, "wav");
    const TrackRef untagged = snapshot->findTrack(
        TrackRules::identifier(MusicFolderReader::persistentID("Artist/Album/02 Untagged.wav")));
    ASSERT_TRUE(untagged);
    EXPECT_EQ(untagged->title, "02 Untagged");
    EXPECT_EQ(untagged->artist, std::nullopt);
    EXPECT_EQ(untagged->durationSeconds, 2);

    ASSERT_EQ(snapshot->playlists.size(), 1u);
    const VividuPlaylist& favourites = snapshot->playlists[0];
    EXPECT_EQ(favourites.name, "Favourites");
    ASSERT_EQ(favourites.tracks.size(), 3u);
    EXPECT_EQ(favourites.tracks[0], intro);
    EXPECT_EQ(favourites.tracks[1]->title, "Loose");
    EXPECT_EQ(favourites.tracks[2], intro);

    // Identifiers survive a rescan.
    auto again = MusicFolderReader::read(root);
    const SnapshotRef second = SnapshotBuilder::build(std::get<MusicLibrary>(again));
    EXPECT_EQ(second->playlists[0].id, favourites.id);
    EXPECT_TRUE(second->findTrack(introID));
}

TEST(LibrarySource, SettingChoosesTheSourceAndMissingPathsAreExplained) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    writeWav(dir.filePath("Music/a.wav"), 100, "A");
    writeText(dir.filePath("Music/list.m3u"), "a.wav\n");

    settings.writeText(SettingsKeys::libraryPath, dir.filePath("Music"));
    LibraryLoadResult folder = LibraryLoad::run(LibrarySource(settings));
    ASSERT_TRUE(std::holds_alternative<SnapshotRef>(folder));
    EXPECT_EQ(std::get<SnapshotRef>(folder)->playlists.size(), 1u);

    writeText(dir.filePath("Library.xml"),
              "<plist><dict><key>Tracks</key><dict></dict><key>Playlists</key><array></array></dict></plist>");
    settings.writeText(SettingsKeys::libraryPath, dir.filePath("Library.xml"));
    LibraryLoadResult file = LibraryLoad::run(LibrarySource(settings));
    ASSERT_TRUE(std::holds_alternative<SnapshotRef>(file));
    EXPECT_EQ(std::get<SnapshotRef>(file)->servableTrackCount, 0);

    settings.writeText(SettingsKeys::libraryPath, dir.filePath("nothing here"));
    LibraryLoadResult missing = LibraryLoad::run(LibrarySource(settings));
    ASSERT_TRUE(std::holds_alternative<LibraryLoadError>(missing));
    EXPECT_EQ(std::get<LibraryLoadError>(missing).description, dir.filePath("nothing here") + ": no such file or folder");
}

} // namespace
