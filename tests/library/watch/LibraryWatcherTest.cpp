#include "host/InotifyWatches.h"
#include "library/watch/LibraryWatcher.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Watching : public ::testing::Test {
protected:
    void SetUp() override {
        options.settle = std::chrono::milliseconds(150);
        options.longest = std::chrono::milliseconds(1000);
    }
    void start(const QString& location) {
        watcher = std::make_unique<LibraryWatcher>(options, [this](const QString& line) { logged << line; });
        // As the bridge does: every announcement starts a load, which asks what is unfinished.
        QObject::connect(watcher.get(), &LibraryWatcher::changed, [this] {
            ++changes;
            watcher->unfinishedFiles();
        });
        watcher->watch(location);
        walked();
    }
    // Waits for the walks that add watches to end.
    void walked() { ASSERT_TRUE(waitUntil([this] { return !watcher->walking(); })); }
    // Runs the event loop for `ms` and returns how many changes were announced in that time.
    int changesWithin(int ms) {
        const int before = changes;
        waitUntil([] { return false; }, ms);
        return changes - before;
    }

    QTemporaryDir dir;
    LibraryWatcher::Options options;
    std::unique_ptr<LibraryWatcher> watcher;
    QStringList logged;
    int changes = 0;
};

// A music folder on a network file system, where inotify hears nothing of what other computers
// change (no watch at all here): its files are looked at on an interval, and a change found so is
// announced; nothing else is.
TEST_F(Watching, ANetworkShareIsLookedAtOnAnInterval) {
    const QString root = dir.filePath("Share");
    writeText(root + "/Album/1.mp3", "audio");
    writeText(root + "/Album/cover.jpg", "jpeg");
    options.watchBudget = 0; // as if inotify saw nothing
    options.networkPoll = std::chrono::milliseconds(150);
    options.networkKind = [](const std::string&) { return std::optional<std::string>("nfs"); };
    start(root);
    EXPECT_EQ(changesWithin(700), 0) << "nothing changed";
    EXPECT_EQ(logged.filter("network file system (nfs)").size(), 1) << logged.join('\n').toStdString();
    writeText(root + "/Album/cover.jpg", "a larger jpeg");
    EXPECT_EQ(changesWithin(700), 0) << "a file that cannot matter";
    writeText(root + "/Album/2.flac", "audio");
    EXPECT_EQ(changesWithin(900), 1);
    writeText(root + "/Album/1.mp3", "audio, retagged");
    EXPECT_EQ(changesWithin(900), 1);
    EXPECT_EQ(changesWithin(500), 0);
}

TEST_F(Watching, AMusicFolderAnnouncesChangesThatMatterOnceTheySettle) {
    const QString root = dir.filePath("Music");
    for (int i = 0; i < 1000; ++i) {
        writeText(root + QString("/Album %1/%2.mp3").arg(i % 7).arg(i), "audio");
    }
    start(root);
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
    walked();
    writeText(root + "/Later/Deeper/song.ogg", "audio");
    EXPECT_EQ(changesWithin(600), 1);
    writeText(dir.filePath("Elsewhere/Inner/x.mp3"), "audio");
    ASSERT_TRUE(QDir().rename(dir.filePath("Elsewhere"), root + "/Moved"));
    EXPECT_EQ(changesWithin(600), 1);
    walked();
    writeText(root + "/Moved/Inner/y.mp3", "audio");
    EXPECT_EQ(changesWithin(600), 1);

    // Changes that keep coming are announced at least every `longest`.
    QElapsedTimer clock;
    clock.start();
    int seen = 0;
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
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("Export/.Library.xml.new")).constData(),
                       QFile::encodeName(library).constData()), 0);
    EXPECT_EQ(changesWithin(600), 1);
    writeText(library, "<plist>written in place</plist>");
    EXPECT_EQ(changesWithin(600), 1);
}

// A player saves its library beside the file the bridge was given: Rhythmbox renames a new
// rhythmdb.xml into place; a database's player keeps it open and writes it, or its write-ahead
// log, in place, which counts at once.
TEST_F(Watching, APlayersLibraryFollowsThePlayersSaves) {
    const QString playlists = dir.filePath("rhythmbox/playlists.xml");
    writeText(playlists, "<?xml version=\"1.0\"?>\n<rhythmdb-playlists/>\n");
    writeText(dir.filePath("rhythmbox/rhythmdb.xml"), "<rhythmdb/>");
    start(playlists);
    writeText(dir.filePath("rhythmbox/rhythmdb.xml.tmp"), "<rhythmdb version=\"2.0\"/>");
    EXPECT_EQ(changesWithin(400), 0);
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("rhythmbox/rhythmdb.xml.tmp")).constData(),
                       QFile::encodeName(dir.filePath("rhythmbox/rhythmdb.xml")).constData()), 0);
    EXPECT_EQ(changesWithin(600), 1);

    const QString database = dir.filePath("strawberry/strawberry.db");
    QByteArray header("SQLite format 3\0", 16);
    writeText(database, header + QByteArray(4080, '\0'));
    start(database);
    // Written in place by a process that keeps it open, as the player does.
    for (const QString& path : {database + "-wal", database}) {
        SCOPED_TRACE(path.toStdString());
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "page", 4), 4);
        EXPECT_EQ(changesWithin(600), 1);
        ::close(fd);
    }
    writeText(dir.filePath("strawberry/strawberry.db-journal"), "a save's rollback journal");
    writeText(dir.filePath("strawberry/other.db-wal"), "another database");
    EXPECT_EQ(changesWithin(400), 0);
}

TEST_F(Watching, AtItsShareOfTheWatchesTheRestIsCheckedPeriodically) {
    const QString root = dir.filePath("Music");
    for (const char* folder : {"A", "B", "C", "D/E"}) {
        writeText(root + "/" + folder + "/song.mp3", "audio");
    }
    options.watchBudget = 2;
    options.fallbackCheck = std::chrono::milliseconds(400);
    start(root);
    EXPECT_EQ(watcher->watchedFolders(), 2);
    EXPECT_TRUE(watcher->limited());
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("OrvellaVividu: 2 folders of the library are watched")) << logged[0].toStdString();
    // Nothing to see in the unwatched folders but the periodic check: it comes all the same.
    EXPECT_GE(changesWithin(1000), 2);

    // The system's count: every watch of this user's programs, these three among them.
    const int fd = ::inotify_init1(IN_CLOEXEC);
    for (const char* folder : {"A", "B", "C"}) {
        ASSERT_GE(::inotify_add_watch(fd, QFile::encodeName(root + "/" + folder).constData(), IN_CREATE), 0);
    }
    EXPECT_GE(InotifyWatches::inUse(), 3);
    EXPECT_GT(InotifyWatches::limit(), 0);
    ::close(fd);
}

TEST_F(Watching, AFileIsUnfinishedWhileACopyWritesIt) {
    const QString root = dir.filePath("Music");
    writeText(root + "/old.mp3", "audio");
    options.settle = std::chrono::milliseconds(400);
    start(root);
    const std::string path = QFile::encodeName(QDir(root).absoluteFilePath("slow.wav")).toStdString();
    QFile copy(root + "/slow.wav");
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    // Pieces closer together than the settle time: no announcement until the copy is done, but
    // the longest wait; a load then leaves the file out.
    int seen = 0;
    for (int piece = 0; piece < 8; ++piece) {
        copy.write(QByteArray(4096, 'x'));
        copy.flush();
        seen += changesWithin(180);
        EXPECT_TRUE(watcher->unfinishedFiles()->count(path)) << "piece " << piece;
    }
    EXPECT_EQ(seen, 1) << "announced once, at the longest wait";
    // Stalled but open: the writes have settled, and the file is still unfinished.
    EXPECT_EQ(changesWithin(500), 1);
    EXPECT_TRUE(watcher->unfinishedFiles()->count(path));
    copy.close();
    EXPECT_EQ(changesWithin(300), 0) << "closed a moment ago";
    EXPECT_EQ(changesWithin(700), 1);
    EXPECT_FALSE(watcher->unfinishedFiles()->count(path)) << "closed and still";
    EXPECT_EQ(changesWithin(600), 0) << "one announcement for the completed file";

    // Open and written, then never closed: complete once it had no write for a long while, and
    // announced then, since a load left it out.
    options.stalledWrite = std::chrono::milliseconds(800);
    start(root);
    QFile held(root + "/held.wav");
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.write("data");
    held.flush();
    EXPECT_EQ(changesWithin(600), 1);
    const std::string heldPath = QFile::encodeName(QDir(root).absoluteFilePath("held.wav")).toStdString();
    EXPECT_TRUE(watcher->unfinishedFiles()->count(heldPath));
    EXPECT_EQ(changesWithin(1200), 1);
    EXPECT_FALSE(watcher->unfinishedFiles()->count(heldPath));
}

TEST_F(Watching, ALibraryFileIsAnnouncedOnceItIsWrittenWhole) {
    const QString library = dir.filePath("Export/Library.xml");
    writeText(library, "<plist/>");
    options.settle = std::chrono::milliseconds(300);
    start(library);
    QFile file(library);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (int piece = 0; piece < 8; ++piece) {
        file.write("<plist>");
        file.flush();
        EXPECT_EQ(changesWithin(160), 0) << "piece " << piece;
    }
    file.close();
    EXPECT_EQ(changesWithin(1000), 1);
}

TEST_F(Watching, LinksUpTheTreeAndHiddenFoldersAreNotWatched) {
    const QString root = dir.filePath("home/Music");
    writeText(root + "/Own/a.mp3", "audio");
    writeText(root + "/.git/objects/x", "x");
    writeText(dir.filePath("Drive/Albums/b.mp3"), "audio");
    for (const auto& [target, at] : {std::pair{dir.filePath("Drive/Albums"), root + "/Albums"},
                                     std::pair{dir.filePath("Drive/Albums"), root + "/Own/Again"},
                                     std::pair{QString("/"), root + "/Everything"},
                                     std::pair{dir.filePath("home"), root + "/Own/Home"}}) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
    }
    start(root);
    EXPECT_EQ(watcher->watchedFolders(), 3) << "Music, Own and the albums on the drive, once";
    writeText(dir.filePath("Drive/Albums/c.mp3"), "audio");
    EXPECT_EQ(changesWithin(600), 1);
}

TEST_F(Watching, FoldersMadeWhileEventsWereLostAreWatched) {
    const QString root = dir.filePath("Music");
    writeText(root + "/Busy/a.mp3", "audio");
    start(root);
    // More events than the queue holds, while the watcher does not read, and a folder made then.
    for (int i = 0; i < 9000; ++i) {
        QFile(root + QString("/Busy/%1.mp3").arg(i)).open(QIODevice::WriteOnly);
    }
    QDir().mkpath(root + "/New/Deeper");
    EXPECT_GE(changesWithin(800), 1);
    walked();
    writeText(root + "/New/Deeper/song.mp3", "audio");
    EXPECT_EQ(changesWithin(600), 1);
}

TEST_F(Watching, AFolderThatAppearsLaterIsPickedUp) {
    const QString root = dir.filePath("media/Drive/Music");
    start(root);
    EXPECT_TRUE(watcher->waitingForLocation());
    EXPECT_EQ(changesWithin(300), 0);
    writeText(root + "/Album/song.mp3", "audio"); // the drive's folders, made one after the other
    EXPECT_EQ(changesWithin(800), 1);
    walked();
    EXPECT_FALSE(watcher->waitingForLocation());
    EXPECT_EQ(watcher->watchedFolders(), 2);
    writeText(root + "/Album/more.mp3", "audio");
    EXPECT_EQ(changesWithin(600), 1);
    // Gone again (unmounted): waited for again.
    ASSERT_TRUE(QDir(dir.filePath("media/Drive")).removeRecursively());
    EXPECT_EQ(changesWithin(600), 1);
    walked();
    EXPECT_TRUE(watcher->waitingForLocation());
}

TEST_F(Watching, TheWalkRunsWhileTheEventLoopGoesOn) {
    const QString root = dir.filePath("Music");
    for (int i = 0; i < 3000; ++i) {
        QDir().mkpath(root + QString("/%1/%2").arg(i / 30).arg(i));
    }
    watcher = std::make_unique<LibraryWatcher>(options, [](const QString&) {});
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    watcher->watch(root);
    walked();
    EXPECT_GT(ticks, 0) << "the main thread waited for the walk";
    EXPECT_EQ(watcher->watchedFolders(), 3101);
}

} // namespace
