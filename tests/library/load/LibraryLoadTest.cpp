/*
 * Runs library loads end to end against real files in a temporary directory. Each test points a
 * settings file at a path, wraps it in a LibrarySource and passes that to LibraryLoad::run, which
 * answers with either a SnapshotRef or a LibraryLoadError. The steps inside a test build on each
 * other: files written for one load stay in place for the next, and only the setting, the folder's
 * content or the scan cache changes between them. The last test also redirects the XDG folders, so
 * that the search for players' libraries sees only what the test has written.
 */
#include "library/load/LibraryLoad.h"
#include "library/load/PlayerLibraries.h"
#include "support/AudioFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(LibraryLoad, SettingChoosesTheSourceAndMissingPathsAreExplained) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    writeWav(dir.filePath("Music/a.wav"), 100, "A");
    writeText(dir.filePath("Music/list.m3u"), "a.wav\n");

    settings.writeText(SettingsKeys::libraryPath, dir.filePath("Music"));
    LibraryLoadResult folder = LibraryLoad::run(LibrarySource(settings));
    ASSERT_TRUE(std::holds_alternative<SnapshotRef>(folder));
    // The one playlist is list.m3u, so loading a folder picks up playlist files as well as audio.
    EXPECT_EQ(std::get<SnapshotRef>(folder)->playlists.size(), 1u);

    // The smallest library file that loads: both the Tracks and the Playlists keys are there but
    // empty, so the load succeeds with a count of 0 instead of reporting an error.
    writeText(dir.filePath("Library.xml"),
              "<plist><dict><key>Tracks</key><dict></dict><key>Playlists</key><array></array></dict></plist>");
    settings.writeText(SettingsKeys::libraryPath, dir.filePath("Library.xml"));
    LibraryLoadResult file = LibraryLoad::run(LibrarySource(settings));
    ASSERT_TRUE(std::holds_alternative<SnapshotRef>(file));
    EXPECT_EQ(std::get<SnapshotRef>(file)->servableTrackCount, 0);

    // Library.xml is a regular file from the step before, so nothing can exist below it. The
    // message must name both the path that was set and the ancestor that stops it, which tells
    // this case from a path that is merely missing.
    settings.writeText(SettingsKeys::libraryPath, dir.filePath("Library.xml/Music"));
    LibraryLoadResult underAFile = LibraryLoad::run(LibrarySource(settings));
    ASSERT_TRUE(std::holds_alternative<LibraryLoadError>(underAFile));
    EXPECT_EQ(std::get<LibraryLoadError>(underAFile).description,
              dir.filePath("Library.xml/Music") + ": " + dir.filePath("Library.xml") + " is a file, not a folder");

    settings.writeText(SettingsKeys::libraryPath, dir.filePath("nothing here"));
    LibraryLoadResult missing = LibraryLoad::run(LibrarySource(settings));
    ASSERT_TRUE(std::holds_alternative<LibraryLoadError>(missing));
    EXPECT_EQ(std::get<LibraryLoadError>(missing).description, dir.filePath("nothing here") + ": no such file or folder");
    EXPECT_TRUE(std::get<LibraryLoadError>(missing).unreachable) << "a music folder that is gone";

    // Missing like the path before it, but named as an .xml file. Only the flag differs: a missing
    // folder may be a disk that is away, while a missing library file is not treated so.
    settings.writeText(SettingsKeys::libraryPath, dir.filePath("gone.xml"));
    LibraryLoadResult missingFile = LibraryLoad::run(LibrarySource(settings));
    ASSERT_TRUE(std::holds_alternative<LibraryLoadError>(missingFile));
    EXPECT_FALSE(std::get<LibraryLoadError>(missingFile).unreachable) << "a library file is not a music folder";
}

// A disk or share that is not mounted leaves an empty folder where its music was.
TEST(LibraryLoad, AnEmptyFolderOnAnotherDeviceThanItsSongsWereIsNotReachable) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    const QString music = dir.filePath("Music");
    writeWav(music + "/a.wav", 100, "A");
    settings.writeText(SettingsKeys::libraryPath, music);
    LibraryLoad::Options options;
    // The same options, and with them the same cache, go to each load in this test. What one load
    // records about the folder is what the next one compares against.
    options.scanCache = std::make_shared<FolderScanCache>();

    ASSERT_TRUE(std::holds_alternative<SnapshotRef>(LibraryLoad::run(LibrarySource(settings), options)));
    // The value is optional, so the assertion below has to hold before it is dereferenced further
    // down to make up a different device.
    const std::optional<uint64_t> device = options.scanCache->device(music);
    ASSERT_TRUE(device) << "a load that found songs remembers where they were";

    // The same folder, emptied, on the same device: an empty library, as the user made it.
    QFile::remove(music + "/a.wav");
    // Removing the only song leaves the folder on its recorded device, so this load must give a
    // snapshot with 0 tracks and not an error. It also must leave the recorded device in the
    // cache, which the next step overwrites.
    LibraryLoadResult emptied = LibraryLoad::run(LibrarySource(settings), options);
    ASSERT_TRUE(std::holds_alternative<SnapshotRef>(emptied));
    EXPECT_EQ(std::get<SnapshotRef>(emptied)->servableTrackCount, 0);

    // Empty where the songs were on another device: the disk is not mounted.
    options.scanCache->setDevice(music, *device + 1);
    // Nothing on disk has changed since the load before; only the remembered device has. If the
    // folder is on device 50, the cache now says 51, and that mismatch together with the emptiness
    // makes the load fail.
    LibraryLoadResult unmounted = LibraryLoad::run(LibrarySource(settings), options);
    ASSERT_TRUE(std::holds_alternative<LibraryLoadError>(unmounted));
    EXPECT_TRUE(std::get<LibraryLoadError>(unmounted).unreachable);
    EXPECT_EQ(std::get<LibraryLoadError>(unmounted).description,
              music + " is empty: the disk or share that holds the music is not mounted");

    // Anything in it, and it is read as it is.
    writeWav(music + "/b.wav", 100, "B");
    // One song is enough to turn the mismatch from an error into a normal load. The load also
    // replaces the made-up number: with the folder on device 50, the cache goes from 51 back to
    // 50, which the last check sees.
    LibraryLoadResult back = LibraryLoad::run(LibrarySource(settings), options);
    ASSERT_TRUE(std::holds_alternative<SnapshotRef>(back));
    EXPECT_EQ(options.scanCache->device(music), device);
}

// With no library set, the players' libraries in the user's folders: found without reading them,
// counted by a survey, and used headless (where no one can choose); a desktop keeps the music
// folder and offers them.
TEST(LibraryLoad, PlayersLibrariesAreFoundInTheUsersFolders) {
    QTemporaryDir dir;
    // Environment variables belong to the whole process, so the earlier values are kept for the
    // two calls at the end of the test.
    const QByteArray dataBefore = qgetenv("XDG_DATA_HOME");
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    SettingsStore settings(dir.filePath("settings.ini"));
    // Both XDG folders now lie in the empty temporary directory, so this shows that the
    // redirection works before a library is planted there.
    EXPECT_TRUE(PlayerLibraries::present().empty());

    const QString music = dir.filePath("songs");
    writeWav(music + "/one.wav", 100, "One");
    writeWav(music + "/two.wav", 100, "Two");
    const QString rhythmbox = dir.filePath("data/rhythmbox");
    // The recorded sizes are of no use on purpose: the first song claims 1 byte and the second
    // gives none. The size checks below can therefore pass only if the sizes are read from the
    // files.
    writeText(rhythmbox + "/rhythmdb.xml",
              "<?xml version=\"1.0\" standalone=\"yes\"?>\n<rhythmdb version=\"2.0\">\n"
              "  <entry type=\"song\"><title>One</title><location>file://" + QFile::encodeName(music) +
                  "/one.wav</location><file-size>1</file-size></entry>\n"
              "  <entry type=\"song\"><title>Two</title><location>file://" + QFile::encodeName(music) +
                  "/two.wav</location></entry>\n</rhythmdb>\n");
    // The queue is in the file but must not be counted, which is why the survey describes 1
    // playlist and not 2.
    writeText(rhythmbox + "/playlists.xml",
              "<?xml version=\"1.0\"?>\n<rhythmdb-playlists>\n  <playlist name=\"Mine\" type=\"static\">\n"
              "    <location>file://" + QFile::encodeName(music) + "/two.wav</location>\n  </playlist>\n"
              "  <playlist name=\"Play Queue\" type=\"queue\"/>\n</rhythmdb-playlists>\n");

    ASSERT_EQ(PlayerLibraries::present().size(), 1u);
    const std::vector<PlayerLibraries::Found> surveyed = PlayerLibraries::survey();
    ASSERT_EQ(surveyed.size(), 1u);
    EXPECT_EQ(PlayerLibraries::describe(surveyed[0]), QString::fromUtf8("Rhythmbox \u2014 1 playlist, 2 songs"));
    // The flag in the second argument decides whether a found library is used without being
    // chosen. Without it the location is something else, even though the same library is there to
    // be found.
    EXPECT_NE(LibrarySource(settings).location(), rhythmbox + "/playlists.xml");
    EXPECT_EQ(LibrarySource(settings, true).location(), rhythmbox + "/playlists.xml");

    LibraryLoadResult loaded = LibraryLoad::run(LibrarySource(settings, true));
    ASSERT_TRUE(std::holds_alternative<SnapshotRef>(loaded));
    const SnapshotRef snapshot = std::get<SnapshotRef>(loaded);
    EXPECT_EQ(snapshot->sourceName, "Rhythmbox");
    ASSERT_EQ(snapshot->playlists.size(), 1u);
    EXPECT_EQ(snapshot->playlists[0].tracks[0]->title, "Two");
    EXPECT_EQ(snapshot->servableTrackCount, 2);
    // Of the two songs only "Two" is in the playlist "Mine", which leaves 2 - 1 = 1. The queue
    // does not change this.
    EXPECT_EQ(snapshot->songsInNoPlaylist, 1);
    // The size the watch is told is the file's own, not the one the player recorded.
    EXPECT_EQ(snapshot->findTrack(snapshot->playlists[0].tracks[0]->id)->sizeBytes, QFileInfo(music + "/two.wav").size());
    // Going over all tracks also covers one.wav, which is in no playlist and whose recorded size
    // of 1 is wrong.
    for (const auto& track : snapshot->trackByID) {
        EXPECT_EQ(track->sizeBytes, QFileInfo(QString::fromUtf8(track->location.c_str())).size());
    }

    // A setting wins over anything found.
    settings.writeText(SettingsKeys::libraryPath, music);
    // The flag is still true and the player's library is still on disk, so only the setting can
    // account for the changed answer.
    EXPECT_EQ(LibrarySource(settings, true).location(), music);
    qputenv("XDG_DATA_HOME", dataBefore);
    qputenv("XDG_CONFIG_HOME", configBefore);
}

} // namespace
