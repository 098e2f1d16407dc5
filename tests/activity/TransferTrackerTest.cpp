/*
 * Checks the bookkeeping of transfers: begin, progress and finish by id, the session totals, the
 * list of recent songs and the rounding. The Tracker struct gives the tested object a fake clock,
 * so durations are set by advancing it and rates come out exact.
 */
#include "activity/TransferTracker.h"
#include "support/FakeTime.h"

#include <gtest/gtest.h>

namespace {

struct Tracker {
    FakeTime time;
    // Built from the clock of time, which therefore has to be declared above it.
    TransferTracker tracker{time.clock()};
    QUuid begin(int64_t total, const QString& title = "Song") {
        const QUuid id = QUuid::createUuid();
        tracker.begin(id, title, std::nullopt, total, "192.168.1.30", QString("on"), time.now);
        return id;
    }
};

TEST(TransferTracker, FinishingCompletedAndBrokenOffTransfers) {
    Tracker t;
    const QUuid done = t.begin(5242880);
    t.tracker.progress(done, 1000);
    t.time.advance(2);
    // finish() gives nothing for an id that is not in flight. Otherwise there is a log entry, and
    // completed is filled as well when a whole song was sent to its end.
    auto finished = t.tracker.finish(done, true);
    ASSERT_TRUE(finished && finished->completed);
    EXPECT_EQ(finished->completed->bytes, 5242880) << "bytesTotal counts, not the last report";
    EXPECT_DOUBLE_EQ(finished->completed->seconds, 2.0);
    // 5242880 bytes are 5 * 1048576, and over 2 seconds that makes 2.5.
    EXPECT_DOUBLE_EQ(finished->completed->mbps, 2.5);
    EXPECT_NE(finished->completed->id, done);
    EXPECT_EQ(t.tracker.sessionCount(), 1);
    EXPECT_EQ(t.tracker.sessionBytes(), 5242880);

    const QUuid broken = t.begin(5242880);
    t.tracker.progress(broken, 1048576);
    t.time.advance(4);
    finished = t.tracker.finish(broken, false);
    ASSERT_TRUE(finished);
    EXPECT_FALSE(finished->completed);
    // Broken off, a transfer counts what was last reported and not its total: 1048576 bytes in 4
    // seconds, so 0.25.
    EXPECT_EQ(finished->logEntry.bytes, 1048576);
    EXPECT_EQ(finished->logEntry.totalBytes, 5242880);
    EXPECT_DOUBLE_EQ(finished->logEntry.seconds, 4.0);
    EXPECT_DOUBLE_EQ(finished->logEntry.mbps, 0.25);
    EXPECT_FALSE(finished->logEntry.completed);
    EXPECT_EQ(t.tracker.sessionCount(), 1);
    EXPECT_EQ(t.tracker.recent().size(), 1u);

    EXPECT_FALSE(t.tracker.finish(broken, true)) << "already finished";
    EXPECT_FALSE(t.tracker.finish(QUuid::createUuid(), true)) << "unknown";
    EXPECT_EQ(t.tracker.sessionCount(), 1);

    // A part of a song (a player seeking) sent to its end: its bytes, never a song sent whole.
    const QUuid part = QUuid::createUuid();
    // The last argument marks a part. No progress is reported, so the 4096 bytes in the log entry
    // come from the total.
    t.tracker.begin(part, "Song", std::nullopt, 4096, "192.168.1.31", std::nullopt, t.time.now, true);
    t.time.advance(1);
    finished = t.tracker.finish(part, true);
    ASSERT_TRUE(finished);
    EXPECT_FALSE(finished->completed);
    EXPECT_FALSE(finished->logEntry.completed);
    EXPECT_TRUE(finished->logEntry.partial);
    EXPECT_EQ(finished->logEntry.bytes, 4096);
    EXPECT_EQ(t.tracker.sessionCount(), 1);
    // The part adds its bytes but no song to the count. The 1048576 bytes of the broken transfer
    // are not in the sum.
    EXPECT_EQ(t.tracker.sessionBytes(), 5242880 + 4096);
    EXPECT_EQ(t.tracker.recent().size(), 1u);
}

TEST(TransferTracker, DurationFloorAndRounding) {
    Tracker t;
    const QUuid instant = t.begin(1048576);
    t.time.advance(-5); // the clock was set back
    auto finished = t.tracker.finish(instant, true);
    // Minus five seconds is raised to 0.001, which keeps the division valid: 1 / 0.001 is 1000.
    // The log entry shows 0.0.
    EXPECT_DOUBLE_EQ(finished->completed->seconds, 0.001);
    EXPECT_DOUBLE_EQ(finished->completed->mbps, 1000.0);
    EXPECT_DOUBLE_EQ(finished->logEntry.seconds, 0.0);
    const QUuid empty = t.begin(0);
    t.time.advance(1);
    EXPECT_DOUBLE_EQ(t.tracker.finish(empty, true)->completed->mbps, 0.0);
    // 0.125 has an exact binary form, so this is a true tie, and it goes up.
    EXPECT_DOUBLE_EQ(TransferTracker::roundToHundredths(0.125), 0.13);
    EXPECT_DOUBLE_EQ(TransferTracker::roundToHundredths(2.344), 2.34);
}

TEST(TransferTracker, RecentKeepsTheTenNewest) {
    Tracker t;
    for (int i = 1; i <= 11; ++i) {
        const QUuid id = t.begin(i, QString("Song %1").arg(i));
        t.time.advance(1);
        t.tracker.finish(id, true);
    }
    ASSERT_EQ(t.tracker.recent().size(), 10u);
    EXPECT_EQ(t.tracker.recent().front().title, "Song 11");
    EXPECT_EQ(t.tracker.recent().back().title, "Song 2");
}

TEST(TransferTracker, ProgressIsStoredAsGivenAndActiveFollowsTheLatest) {
    Tracker t;
    EXPECT_FALSE(t.tracker.active());
    const QUuid first = t.begin(100);
    t.time.advance(1);
    const QUuid second = t.begin(100);
    t.time.advance(1);
    t.tracker.progress(first, 500); // beyond the total
    // Active is the transfer with the latest report, not the latest start. The clock moves between
    // the steps so that no two times are equal.
    EXPECT_EQ(t.tracker.active()->id, first);
    EXPECT_EQ(t.tracker.active()->bytesSent, 500);
    t.time.advance(1);
    t.tracker.progress(second, 10);
    EXPECT_EQ(t.tracker.active()->id, second);
    t.tracker.progress(second, 5); // smaller than before
    EXPECT_EQ(t.tracker.inFlight().value(second).bytesSent, 5);
    t.tracker.progress(QUuid::createUuid(), 7);
    EXPECT_EQ(t.tracker.inFlight().size(), 2);
}

} // namespace
