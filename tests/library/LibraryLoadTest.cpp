/*
 * Points one settings file in a temporary folder at a music folder, a library file and then two
 * paths that can't be loaded, and loads after each change. A new LibrarySource is built from the
 * settings for each load, and the result is a variant: a snapshot on success, otherwise an error
 * whose description names the path.
 */
#include "library/LibraryLoad.h"
#include "support/AudioFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(LibraryLoad, SettingChoosesTheSourceAndMissingPathsAreExplained) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    writeWav(dir.filePath("Music/a.wav"), 100, "A");
    // The entry is relative to the list's own folder, so it names the a.wav written just above and
    // the playlist has a song to keep.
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

    // The path runs through a regular file, so the description names both the full path asked for
    // and the part of it that is a file.
    settings.writeText(SettingsKeys::libraryPath, dir.filePath("Library.xml/Music"));
    LibraryLoadResult underAFile = LibraryLoad::run(LibrarySource(settings));
    ASSERT_TRUE(std::holds_alternative<LibraryLoadError>(underAFile));
    EXPECT_EQ(std::get<LibraryLoadError>(underAFile).description,
              dir.filePath("Library.xml/Music") + ": " + dir.filePath("Library.xml") + " is a file, not a folder");

    settings.writeText(SettingsKeys::libraryPath, dir.filePath("nothing here"));
    LibraryLoadResult missing = LibraryLoad::run(LibrarySource(settings));
    ASSERT_TRUE(std::holds_alternative<LibraryLoadError>(missing));
    EXPECT_EQ(std::get<LibraryLoadError>(missing).description, dir.filePath("nothing here") + ": no such file or folder");
}

} // namespace
