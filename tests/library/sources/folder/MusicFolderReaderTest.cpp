/*
 * Builds small music folders in a temporary directory, reads them with MusicFolderReader::read and
 * checks which songs, playlists, notes and left-out links come back. The read returns either a
 * SourceLibrary or a LibraryLoadError, so the tests check which one it holds before taking it
 * apart. Some then pass the library through SnapshotBuilder::build and check the counts, titles
 * and playlists there; others look at the library's own songs and playlists. Songs are tied to
 * playlists by persistent identifiers, which must come out the same on a second read. Each test
 * has its own folder, so none depends on another's files.
 */
#include "library/snapshot/SnapshotBuilder.h"
#include "library/sources/folder/FolderScanCache.h"
#include "library/sources/folder/MusicFolderReader.h"
#include "support/AudioFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

// The two untitled and odd-length songs matter here: a missing title is filled from the file name
// without its extension, and durations are cut to whole seconds, so 1500 ms becomes 1 and 2500 ms
// becomes 2.
TEST(MusicFolderReader, SongsFromTagsAndPlaylistsFromM3u) {
    QTemporaryDir dir;
    const QString root = dir.filePath("Music");
    writeWav(root + "/Artist/Album/01 Intro.wav", 1500, "Intro", "Ärtist", "First LP");
    writeWav(root + "/Artist/Album/02 Untagged.wav", 2500);
    writeWav(root + "/loose.WAV", 500, "Loose");
    writeText(root + "/store/bought.m4p", "drm");
    writeText(root + "/lossless/track.flac", "flac");
    writeText(root + "/cover.jpg", "jpeg");
    // Five entries, of which three become tracks: one relative to the playlist's own folder, one
    // absolute path inside the root, and the first again. The missing file and the path outside
    // the root drop out, while the repeated song keeps its second place.
    writeText(root + "/Lists/Favourites.m3u8",
              "#EXTM3U\n#EXTINF:1,Intro\n../Artist/Album/01 Intro.wav\n" + QFile::encodeName(root) +
                  "/loose.WAV\n../missing.wav\n/outside/elsewhere.wav\n../Artist/Album/01 Intro.wav\n");
    // No entry of this list resolves to a song, so it must not show up as an empty playlist in the
    // snapshot.
    writeText(root + "/Lists/Only missing.m3u", "gone.wav\n");
    // The explicit length is needed because the text holds a zero byte; without it the array would
    // end after its first two bytes.
    writeText(root + "/Lists/Broken.m3u8", QByteArray("\xff\xfe\x00\x01 garbage\n", 12));
    // XSPF and PLS beside M3U: named by their title where they have one.
    writeText(root + "/Lists/sunday.xspf",
              "<?xml version=\"1.0\"?><playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><title>Sunday</title>"
              "<trackList><track><location>../loose.WAV</location></track><track><location>http://radio/x</location>"
              "</track><track><location>file://" + QUrl::toPercentEncoding(root, "/") +
                  "/Artist/Album/01%20Intro.wav</location></track></trackList></playlist>");
    writeText(root + "/Lists/Evening.pls", "[playlist]\nFile1=../Artist/Album/01 Intro.wav\nFile2=nothing.wav\n");

    auto read = MusicFolderReader::read(root);
    ASSERT_TRUE(std::holds_alternative<SourceLibrary>(read));
    const SnapshotRef snapshot = SnapshotBuilder::build(std::get<SourceLibrary>(read));
    EXPECT_EQ(snapshot->servableTrackCount, 3);
    EXPECT_EQ(snapshot->drmCount, 1);
    EXPECT_EQ(snapshot->excludedCount, 2); // the protected file and the FLAC file
    EXPECT_EQ(snapshot->songsInNoPlaylist, 1); // the untagged one

    // The identifier comes from the path relative to the root, not the absolute one, so the text
    // here must match the folder layout written above, letter for letter.
    const std::string introID =
        TrackRules::identifier(TrackRules::persistentID("Artist/Album/01 Intro.wav"));
    const TrackRef intro = snapshot->findTrack(introID);
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->title, "Intro");
    EXPECT_EQ(intro->artist, std::optional<std::string>("Ärtist"));
    EXPECT_EQ(intro->album, std::optional<std::string>("First LP"));
    EXPECT_EQ(intro->durationSeconds, 1);
    EXPECT_EQ(intro->suffix, "wav");
    const TrackRef untagged = snapshot->findTrack(
        TrackRules::identifier(TrackRules::persistentID("Artist/Album/02 Untagged.wav")));
    ASSERT_TRUE(untagged);
    EXPECT_EQ(untagged->title, "02 Untagged");
    EXPECT_EQ(untagged->artist, std::nullopt);
    EXPECT_EQ(untagged->durationSeconds, 2);

    // Six playlist files were written, but those without a single resolvable song are gone. The
    // rest stand in name order, Evening, Favourites, Sunday, which the indexes below rely on.
    ASSERT_EQ(snapshot->playlists.size(), 3u);
    EXPECT_EQ(snapshot->playlists[0].name, "Evening");
    EXPECT_EQ(snapshot->playlists[0].tracks, (std::vector<TrackRef>{intro}));
    EXPECT_EQ(snapshot->playlists[2].name, "Sunday");
    ASSERT_EQ(snapshot->playlists[2].tracks.size(), 2u);
    EXPECT_EQ(snapshot->playlists[2].tracks[0]->title, "Loose");
    EXPECT_EQ(snapshot->playlists[2].tracks[1], intro);
    // The whole list is compared, so this also checks that entries naming absent files, such as
    // nothing.wav in Evening.pls, add no note; the web address in the XSPF file does.
    EXPECT_EQ(std::get<SourceLibrary>(read).notes,
              (std::vector<std::string>{"playlist \"Lists/sunday.xspf\": 1 entries that are not files (streams, web "
                                        "addresses) left out"}));
    const VividuPlaylist& favourites = snapshot->playlists[1];
    EXPECT_EQ(favourites.name, "Favourites");
    ASSERT_EQ(favourites.tracks.size(), 3u);
    EXPECT_EQ(favourites.tracks[0], intro);
    EXPECT_EQ(favourites.tracks[1]->title, "Loose");
    EXPECT_EQ(favourites.tracks[2], intro);

    // Identifiers survive a rescan.
    auto again = MusicFolderReader::read(root);
    const SnapshotRef second = SnapshotBuilder::build(std::get<SourceLibrary>(again));
    EXPECT_EQ(second->playlists[1].id, favourites.id);
    EXPECT_TRUE(second->findTrack(introID));
}

// A folder of albums and no playlist file: its albums are the playlists, "Album — Artist", songs in
// disc and track order whatever their file names; songs without an album tag go by their folder.
// With a playlist file, only that one, unless the setting asks for albums always; never: none.
// An .mp3 that holds no MPEG audio (zeros: preallocated, an unfinished download) is no song, and
// is not read through looking for one; a real one, its tag before its audio, is.
TEST(MusicFolderReader, AnMp3OfZerosIsNoSong) {
    QTemporaryDir dir;
    const QString root = dir.filePath("Music");
    ASSERT_TRUE(writeEncoded(root + "/real.mp3", 1, "Real"));
    writeText(root + "/zeros.mp3", QByteArray(8 * 1024 * 1024, '\0'));
    // An ID3v2 header is 10 bytes and its last four give the size of what follows, here 10. The
    // tag thus ends at byte 20, and a search for audio that starts there meets zeros alone.
    writeText(root + "/tagged-zeros.mp3", QByteArray("ID3\x04\x00\x00\x00\x00\x00\x0a", 10) + QByteArray(2 * 1024 * 1024, '\0'));
    // Two tags, the second with a picture larger than the window, then a frame: audio.
    const QByteArray secondTag = QByteArray("ID3\x04\x00\x00\x00\x14\x00\x00", 10) + QByteArray(0x14 << 14, 'p');
    // ID3v2 sizes carry 7 bits per byte, so 00 14 00 00 means 0x14 << 14 = 327,680 bytes. The
    // first tag takes 20 bytes and the second 10 + 327,680, which puts the frame at offset
    // 327,710. Its 4 header bytes and 413 zeros make the 417 bytes of a 128 kbit/s frame at 44.1
    // kHz. A reader that skips one tag, or looks for the frame just after it, would miss it.
    writeText(root + "/two-tags.mp3", QByteArray("ID3\x04\x00\x00\x00\x00\x00\x0a", 10) + QByteArray(10, '\0') +
                                          secondTag + QByteArray("\xff\xfb\x90\x64", 4) + QByteArray(413, '\0'));
    auto read = MusicFolderReader::read(root);
    ASSERT_TRUE(std::holds_alternative<SourceLibrary>(read));
    int songs = 0;
    for (const SourceSong& song : std::get<SourceLibrary>(read).songs) {
        const bool real = song.location->ends_with("/real.mp3") || song.location->ends_with("/two-tags.mp3");
        EXPECT_EQ(song.mediaKind == SourceSong::kindSong, real) << *song.location;
        songs += song.mediaKind == SourceSong::kindSong;
    }
    // The loop above judges the songs that are present, so it would pass if a real file were
    // absent from the list. The count catches that.
    EXPECT_EQ(songs, 2);
}

TEST(MusicFolderReader, AlbumsArePlaylistsWhenTheFolderHoldsNoPlaylistFile) {
    QTemporaryDir dir;
    const QString root = dir.filePath("Music");
    // The last two arguments are track and disc. File names would give First, Encore, Second,
    // whereas disc before track gives First, Second, Encore, so the expected order can't come
    // about by name.
    writeWav(root + "/Band/Live/b.wav", 300, "Encore", "Band", "Live", nullptr, 1, 2);
    writeWav(root + "/Band/Live/c.wav", 300, "Second", "Band", "Live", nullptr, 2, 1);
    writeWav(root + "/Band/Live/a.wav", 300, "First", "Band", "Live", nullptr, 1, 1);
    // A compilation: one album artist over several artists.
    writeWav(root + "/Hits/1.wav", 300, "One", "Singer A", "Hits", "Various Artists", 1);
    writeWav(root + "/Hits/2.wav", 300, "Two", "Singer B", "Hits", "Various Artists", 2);
    // The same album title by another artist is another album.
    writeWav(root + "/Other/Live/x.wav", 300, "Other", "Other Band", "Live", nullptr, 1);
    // Written in reverse, so that the expected order of demo 1 before demo 2 doesn't simply follow
    // the order of creation.
    writeWav(root + "/Untagged Demos/demo 2.wav", 300);
    writeWav(root + "/Untagged Demos/demo 1.wav", 300);

    // Turns a playlist's identifiers back into readable names. An untagged song still has an empty
    // title in the library, as the file name is filled in later by the snapshot, so its last path
    // component stands in, extension included.
    const auto titles = [](const SourceLibrary& library, const SourcePlaylist& playlist) {
        QStringList names;
        for (uint64_t id : playlist.items) {
            for (const SourceSong& item : library.songs) {
                if (item.persistentID == id) {
                    names << QString::fromStdString(item.title.empty() ? *item.location : item.title).section('/', -1);
                }
            }
        }
        return names;
    };
    // EXPECT is used because ASSERT returns without a value, which a lambda returning a library
    // can't do. If the read failed, std::get would throw and end the test there.
    const auto read = [&](UserSettings::AlbumPlaylists mode) {
        auto result = MusicFolderReader::read(root, nullptr, nullptr, LoadRequest(), mode);
        EXPECT_TRUE(std::holds_alternative<SourceLibrary>(result));
        return std::get<SourceLibrary>(result);
    };
    const SourceLibrary albums = read(UserSettings::AlbumPlaylists::automatic);
    EXPECT_TRUE(albums.playlistsAreAlbums) << "said so wherever the playlists are counted";
    std::map<QString, QStringList> byName;
    // Keyed by name, so the comparison doesn't depend on the order of the playlists. Two albums
    // are both titled Live; the artist in the name keeps their entries apart.
    for (const SourcePlaylist& playlist : albums.playlists) {
        byName[QString::fromStdString(playlist.name)] = titles(albums, playlist);
    }
    const std::map<QString, QStringList> expected{
        {QString::fromUtf8("Live — Band"), {"First", "Second", "Encore"}},
        {QString::fromUtf8("Hits — Various Artists"), {"One", "Two"}},
        {QString::fromUtf8("Live — Other Band"), {"Other"}},
        {"Untagged Demos", {"demo 1.wav", "demo 2.wav"}},
    };
    EXPECT_EQ(byName, expected);
    // The same identifiers on every read, so the watch keeps what it downloaded.
    const SourceLibrary again = read(UserSettings::AlbumPlaylists::automatic);
    // Must hold before the loop, which indexes both lists by the size of the first.
    ASSERT_EQ(again.playlists.size(), albums.playlists.size());
    for (size_t i = 0; i < albums.playlists.size(); ++i) {
        EXPECT_EQ(again.playlists[i].persistentID, albums.playlists[i].persistentID);
    }
    EXPECT_TRUE(read(UserSettings::AlbumPlaylists::never).playlists.empty());

    writeText(root + "/Mix.m3u", "Band/Live/a.wav\nHits/2.wav\n");
    const SourceLibrary listed = read(UserSettings::AlbumPlaylists::automatic);
    ASSERT_EQ(listed.playlists.size(), 1u);
    EXPECT_EQ(listed.playlists[0].name, "Mix");
    EXPECT_FALSE(listed.playlistsAreAlbums);
    const SourceLibrary both = read(UserSettings::AlbumPlaylists::always);
    // The four albums from before plus Mix.
    EXPECT_EQ(both.playlists.size(), 5u);
    EXPECT_FALSE(both.playlistsAreAlbums) << "a playlist file among the albums: not all of them are albums";
}

TEST(MusicFolderReader, LinksAreFollowedOnceButNeverUpToAFolderThatHoldsIt) {
    QTemporaryDir dir;
    const QString root = dir.filePath("home/Music");
    writeWav(root + "/Own/a.wav", 500);
    writeWav(dir.filePath("Drive/Albums/b.wav"), 500);
    writeWav(dir.filePath("home/Documents/not music.wav"), 500);
    // A failed ASSERT in here leaves just the lambda, not the test; the comparisons below would
    // then fail for want of the link.
    const auto link = [](const QString& target, const QString& at) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
    };
    link(dir.filePath("Drive/Albums"), root + "/Albums");       // an album on another drive: followed
    link(dir.filePath("Drive/Albums"), root + "/Own/Again");    // the same folder again: once
    link("/", root + "/Everything");                            // the whole system: left out
    link(dir.filePath("home"), root + "/Own/Home");             // the folder above: left out
    link(root, root + "/Own/Loop");                             // the folder itself: left out

    auto read = MusicFolderReader::read(root);
    ASSERT_TRUE(std::holds_alternative<SourceLibrary>(read));
    const SourceLibrary& library = std::get<SourceLibrary>(read);
    std::vector<std::string> songs;
    // Locations keep the path through the link rather than the target's, which is why cutting off
    // the root and its slash yields Albums/b.wav for a song stored under Drive.
    for (const SourceSong& item : library.songs) {
        songs.push_back(item.location->substr(static_cast<size_t>(QFile::encodeName(root).size()) + 1));
    }
    EXPECT_EQ(songs, (std::vector<std::string>{"Albums/b.wav", "Own/a.wav"}));
    // Left-out links are reported with their resolved target, and the temporary directory may
    // itself lie behind a link, so the expected path has to be resolved too.
    const std::string home = QFile::encodeName(QFileInfo(dir.filePath("home")).canonicalFilePath()).toStdString();
    const std::string music = home + "/Music";
    // Own/Again is not listed: a folder already reached by another link is passed over without a
    // record, unlike links that lead to the root or above it.
    EXPECT_EQ(library.linksLeftOut, (std::vector<std::pair<std::string, std::string>>{
                                        {"Everything", "/"}, {"Own/Home", home}, {"Own/Loop", music}}));
}

TEST(MusicFolderReader, FilesStillBeingWrittenAreLeftOutAndASupersededReadStops) {
    QTemporaryDir dir;
    const QString root = dir.filePath("Music");
    writeWav(root + "/done.wav", 500);
    writeWav(root + "/copying.wav", 500);
    writeText(root + "/list.m3u", "done.wav\ncopying.wav\n");
    LoadRequest request;
    // The set is matched by absolute path in the file system's encoding, so the entry is built
    // that way. The playlist names both files and must end up with done.wav alone.
    request.unfinished = std::make_shared<std::unordered_set<std::string>>(
        std::unordered_set<std::string>{QFile::encodeName(QDir(root).absoluteFilePath("copying.wav")).toStdString()});
    auto read = MusicFolderReader::read(root, nullptr, nullptr, request);
    ASSERT_TRUE(std::holds_alternative<SourceLibrary>(read));
    const SnapshotRef snapshot = SnapshotBuilder::build(std::get<SourceLibrary>(read));
    EXPECT_EQ(snapshot->servableTrackCount, 1);
    ASSERT_EQ(snapshot->playlists.size(), 1u);
    EXPECT_EQ(snapshot->playlists[0].tracks.size(), 1u);

    // A load that a newer one replaced ends early and leaves the scan cache as it was.
    FolderScanCache cache;
    // Set before the read begins, so it counts as replaced from the start and must return an error
    // instead of a partial library.
    auto superseded = std::make_shared<std::atomic<bool>>(true);
    auto stopped = MusicFolderReader::read(root, &cache, nullptr, LoadRequest{superseded, nullptr});
    ASSERT_TRUE(std::holds_alternative<LibraryLoadError>(stopped));
    EXPECT_TRUE(cache.previous(QDir(root).absolutePath())->empty());
}

} // namespace
