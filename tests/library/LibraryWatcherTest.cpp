/*
 * Drives a real LibraryWatcher over a temporary folder: each test changes files, runs the event
 * loop for a fixed time and counts the changed signals that arrive. The waits follow from the
 * fixture's timings, 150 ms to settle and 1000 ms at the longest. The options go in when the
 * watcher is constructed, so a test that alters them does so before start.
 */
#include "library/LibraryWatcher.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class Watching : public ::testing::Test {
protected:
    void SetUp() override {
        options.settle = std::chrono::milliseconds(150);
        options.longest = std::chrono::milliseconds(1000);
    }
    void start(const QString& location) {
        watcher = std::make_unique<LibraryWatcher>(options, [this](const QString& line) { logged << line; });
        QObject::connect(watcher.get(), &LibraryWatcher::changed, [this] { ++changes; });
        watcher->watch(location);
    }
    // Runs the event loop for `ms` and returns how many changes were announced in that time.
    int changesWithin(int ms) {
        const int before = changes;
        // The condition is never true, so the loop runs for the full time; stopping at the first
        // change would miss a second announcement.
        waitUntil([] { return false; }, ms);
        return changes - before;
    }

    // Declared first and so destroyed last: the folder is still there while the watcher is being
    // destroyed.
    QTemporaryDir dir;
    LibraryWatcher::Options options;
    std::unique_ptr<LibraryWatcher> watcher;
    QStringList logged;
    int changes = 0;
};

TEST_F(Watching, AMusicFolderAnnouncesChangesThatMatterOnceTheySettle) {
    const QString root = dir.filePath("Music");
    for (int i = 0; i < 1000; ++i) {
        writeText(root + QString("/Album %1/%2.mp3").arg(i % 7).arg(i), "audio");
    }
    start(root);
    // The numbers 0 to 999 modulo 7 make seven album folders; with the root itself that is 8.
    EXPECT_EQ(watcher->watchedFolders(), 8);

    writeText(root + "/Album 1/cover.jpg", "jpeg");
    writeText(root + "/Album 1/.song.mp3.swp", "editor");
    EXPECT_EQ(changesWithin(500), 0) << "files that cannot matter";

    writeText(root + "/Album 2/new.flac", "audio");
    EXPECT_EQ(changesWithin(600), 1);
    writeText(root + "/Album 2/list.m3u8", "new.flac\n");
    EXPECT_EQ(changesWithin(600), 1);

    // A tagger touching every file at once: one announcement.
    for (int i = 0; i < 1000; ++i) {
        ::utimensat(AT_FDCWD, QFile::encodeName(root + QString("/Album %1/%2.mp3").arg(i % 7).arg(i)).constData(),
                    nullptr, 0);
    }
    EXPECT_EQ(changesWithin(800), 1);

    // A folder made after the start, and one moved in with content, are watched too.
    QDir().mkpath(root + "/Later/Deeper");
    EXPECT_EQ(changesWithin(600), 1);
    writeText(root + "/Later/Deeper/song.ogg", "audio");
    EXPECT_EQ(changesWithin(600), 1);
    writeText(dir.filePath("Elsewhere/Inner/x.mp3"), "audio");
    // The rename brings the folder in whole, with no write to x.mp3 under the root. Inner has to
    // be picked up from that alone for y.mp3 to be seen below.
    ASSERT_TRUE(QDir().rename(dir.filePath("Elsewhere"), root + "/Moved"));
    EXPECT_EQ(changesWithin(600), 1);
    writeText(root + "/Moved/Inner/y.mp3", "audio");
    EXPECT_EQ(changesWithin(600), 1);

    // Changes that keep coming are announced at least every `longest`.
    QElapsedTimer clock;
    clock.start();
    int seen = 0;
    // A new file about every 50 ms never leaves 150 ms of quiet, so the 1000 ms bound brings the
    // announcements: near 1000 and 2000 ms within the 2500, with room for a third.
    for (int i = 0; clock.elapsed() < 2500; ++i) {
        writeText(root + QString("/Album 3/stream %1.mp3").arg(i), "audio");
        seen += changesWithin(50);
    }
    EXPECT_GE(seen, 2);
    EXPECT_LE(seen, 3);

    watcher->watch(QString());
    writeText(root + "/Album 4/after.mp3", "audio");
    EXPECT_EQ(changesWithin(500), 0) << "no longer watched";
}

TEST_F(Watching, ALibraryFileReplacedByARenameIsSeen) {
    const QString library = dir.filePath("Export/Library.xml");
    writeText(library, "<plist/>");
    start(library);
    writeText(dir.filePath("Export/Other.xml"), "<plist/>");
    EXPECT_EQ(changesWithin(500), 0);
    writeText(dir.filePath("Export/.Library.xml.new"), "<plist></plist>");
    EXPECT_EQ(changesWithin(400), 0);
    // A rename puts a different file under the library's name, so a watch tied to the old file
    // would see neither this nor the write that follows.
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("Export/.Library.xml.new")).constData(),
                       QFile::encodeName(library).constData()), 0);
    EXPECT_EQ(changesWithin(600), 1);
    writeText(library, "<plist>written in place</plist>");
    EXPECT_EQ(changesWithin(600), 1);
}

TEST_F(Watching, AtTheWatchLimitTheRestIsCheckedPeriodically) {
    const QString root = dir.filePath("Music");
    // Six folders in all: Music, A, B, C, D and D/E. With a limit of 2, four are left without a
    // watch.
    for (const char* folder : {"A", "B", "C", "D/E"}) {
        writeText(root + "/" + folder + "/song.mp3", "audio");
    }
    options.watchLimit = 2;
    options.fallbackCheck = std::chrono::milliseconds(400);
    start(root);
    EXPECT_EQ(watcher->watchedFolders(), 2);
    EXPECT_TRUE(watcher->limited());
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains("limit of inotify watches is reached: 2 folders")) << logged[0].toStdString();
    // Nothing to see in the unwatched folders but the periodic check: it comes all the same.
    EXPECT_GE(changesWithin(1000), 2);
}

} // namespace
