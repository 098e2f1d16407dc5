#include "activity/PlayCounts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

    QFile damaged(dir.filePath("damaged.json"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"a1\": [2, 10], \"x\": \"no\", ");
    damaged.close();
    EXPECT_TRUE(PlayCounts(damaged.fileName()).read()->empty());
}

} // namespace
