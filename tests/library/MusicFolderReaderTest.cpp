/*
 * Lays out a small music folder on disk, reads it with MusicFolderReader and checks the snapshot
 * SnapshotBuilder makes of it. Song details come from tags and playlists from the list files.
 * Identifiers are derived from the path relative to the root, which lets the test look songs up
 * and compare a second read with the first.
 */
#include "library/MusicFolderReader.h"
#include "library/SnapshotBuilder.h"
#include "support/AudioFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(MusicFolderReader, SongsFromTagsAndPlaylistsFromM3u) {
    QTemporaryDir dir;
    const QString root = dir.filePath("Music");
    writeWav(root + "/Artist/Album/01 Intro.wav", 1500, "Intro", "Ärtist", "First LP");
    writeWav(root + "/Artist/Album/02 Untagged.wav", 2500);
    writeWav(root + "/loose.WAV", 500, "Loose");
    writeText(root + "/store/bought.m4p", "drm");
    writeText(root + "/lossless/track.flac", "flac");
    writeText(root + "/cover.jpg", "jpeg");
    // Relative entries are resolved from Lists, the playlist's own folder; the second entry is an
    // absolute path into the same root.
    writeText(root + "/Lists/Favourites.m3u8",
              "#EXTM3U\n#EXTINF:1,Intro\n../Artist/Album/01 Intro.wav\n" + QFile::encodeName(root) +
                  "/loose.WAV\n../missing.wav\n/outside/elsewhere.wav\n../Artist/Album/01 Intro.wav\n");
    writeText(root + "/Lists/Only missing.m3u", "gone.wav\n");
    // The length is given because the text holds a zero byte, where a plain string would end.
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
    // 1500 ms is cut down to whole seconds, as 2500 ms is to 2 for the untagged song.
    EXPECT_EQ(intro->durationSeconds, 1);
    EXPECT_EQ(intro->suffix, "wav");
    const TrackRef untagged = snapshot->findTrack(
        TrackRules::identifier(MusicFolderReader::persistentID("Artist/Album/02 Untagged.wav")));
    ASSERT_TRUE(untagged);
    EXPECT_EQ(untagged->title, "02 Untagged");
    EXPECT_EQ(untagged->artist, std::nullopt);
    EXPECT_EQ(untagged->durationSeconds, 2);

    // "Only missing" names no file that exists and "Broken" has no usable entry, so neither
    // becomes a playlist.
    ASSERT_EQ(snapshot->playlists.size(), 1u);
    const VividuPlaylist& favourites = snapshot->playlists[0];
    EXPECT_EQ(favourites.name, "Favourites");
    // Of the five entries, missing.wav and elsewhere.wav drop out, and the repeated intro stays in
    // its place.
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

} // namespace
