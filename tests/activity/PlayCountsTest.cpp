#include "activity/PlayCounts.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Plays counted by song, the latest time kept, on disk once flushed and read back by the next
// start; a damaged file is no plays, and a reader's map never changes under it.
TEST(PlayCounts, KeptAcrossRestarts) {
    QTemporaryDir dir;
    const QString path = dir.filePath("state/plays.json");
    std::shared_ptr<const PlayCounts::Map> before;
    {
        PlayCounts plays(path);
        before = plays.read();
        plays.played("a1", 1000);
        plays.played("a1", 900); // a late scrobble of an earlier play
        plays.played("b2", 2000);
        const auto now = plays.read();
        EXPECT_EQ(now->at("a1").count, 2);
        EXPECT_EQ(now->at("a1").lastPlayed, 1000);
        EXPECT_TRUE(before->empty()) << "a map read earlier stays as it was";
        plays.flush();
        EXPECT_TRUE(QFile::exists(path));
        plays.played("c3", 3000); // written when the store ends
    }
    PlayCounts again(path);
    const auto read = again.read();
    ASSERT_EQ(read->size(), 3u);
    EXPECT_EQ(read->at("a1").count, 2);
    EXPECT_EQ(read->at("b2").lastPlayed, 2000);
    EXPECT_EQ(read->at("c3").count, 1);

    // A damaged file (cut short by a partial restore) is kept aside untouched, and the log says so.
    QFile damaged(dir.filePath("damaged.json"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"a1\": [2, 10], \"x\": \"no\", ");
    damaged.close();
    QStringList logged;
    {
        PlayCounts fresh(damaged.fileName(), [&logged](const QString& line) { logged << line; });
        EXPECT_TRUE(fresh.read()->empty());
        fresh.played("d4", 4000);
    }
    QFile aside(damaged.fileName() + ".damaged");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), "{\"a1\": [2, 10], \"x\": \"no\", ");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains("damaged.json.damaged")) << logged[0].toStdString();
    EXPECT_EQ(PlayCounts(damaged.fileName()).read()->at("d4").count, 1);
}

// A full disk: the old file stays whole, what was played waits, the log says so once, and the
// plays are written once there is room again. On a small tmpfs of its own, in a mount namespace.
TEST(PlayCounts, AFullDiskLosesNothing) {
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "needs root for a small disk of its own";
    }
    QTemporaryDir dir;
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    const QString path = dir.filePath("plays.json");
    QStringList logged;
    {
        PlayCounts plays(path, [&logged](const QString& line) { logged << line; }, std::chrono::milliseconds(100));
        plays.played("a1", 1000);
        plays.flush();
        QFile filler(dir.filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        for (int i = 0; i < 50; ++i) {
            plays.played("b" + std::to_string(i), 2000 + i);
        }
        plays.flush();
        EXPECT_EQ(PlayCounts(path).read()->size(), 1u) << "the old file, whole";
        EXPECT_EQ(logged.filter("could not be written").size(), 1) << logged.join('\n').toStdString();
        plays.flush();
        EXPECT_EQ(logged.filter("could not be written").size(), 1) << "said once";
        QFile::remove(dir.filePath("filler"));
        plays.flush();
        EXPECT_EQ(PlayCounts(path).read()->size(), 51u) << "written once there is room";
        EXPECT_EQ(logged.filter("are written to").size(), 1);
    }
    ::umount(QFile::encodeName(dir.path()).constData());
}

} // namespace
