/*
 * Drives an idle-sleep guard through transfer events on a fake clock and checks when it takes and
 * gives up its assertion. Each event moves the deadline: 60 s ahead when nothing is in flight, 300
 * s ahead while a transfer is. The tests move time with advance, which runs the queued checks that
 * have come due, and such a check releases the assertion. A counting provider, the log lines and
 * the begin and end counts show the outcome.
 */
#include "activity/IdleSleepGuard.h"
#include "support/FakeTime.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

class CountingProvider : public SleepAssertionProvider {
public:
    int held = 0;
    Token beginAssertion() override {
        ++held;
        return std::make_shared<int>(1);
    }
    void endAssertion(const Token&) override { --held; }
};

struct Guard {
    FakeTime time;
    std::shared_ptr<CountingProvider> provider = std::make_shared<CountingProvider>();
    QStringList log;
    // Must stay the last member: its initializer uses time, provider and the log, and members are
    // built in declaration order. The lambda keeps this, so a Guard must not be copied or moved.
    std::shared_ptr<IdleSleepGuard> guard = std::make_shared<IdleSleepGuard>(
        provider, time.clock(), time.scheduler(), [this](const QString& line) { log << line; }, 60, 300);
};

const QString begun = "OrvellaVividu: idle-sleep assertion begin";
const QString ended = "OrvellaVividu: idle-sleep assertion end";

TEST(IdleSleepGuard, NothingBeforeAnyEvent) {
    Guard g;
    g.guard->evaluate();
    EXPECT_FALSE(g.guard->holding());
    EXPECT_TRUE(g.log.isEmpty());
    EXPECT_TRUE(g.time.pending.empty());
}

TEST(IdleSleepGuard, OneTransferHeldUntilSixtySecondsAfterItsEnd) {
    Guard g;
    g.guard->beginTransfer();
    for (int i = 0; i < 50; ++i) {
        g.time.advance(0.1);
        g.guard->noteProgress();
    }
    EXPECT_EQ(g.guard->beginCount(), 1);
    EXPECT_EQ(g.log, QStringList({begun}));
    g.guard->endTransfer();
    g.time.advance(59.9);
    EXPECT_TRUE(g.guard->holding());
    g.time.advance(0.1); // the check at the deadline finds the window run out
    EXPECT_FALSE(g.guard->holding());
    EXPECT_EQ(g.provider->held, 0);
    EXPECT_EQ(g.log, QStringList({begun, ended}));
}

TEST(IdleSleepGuard, OverlappingTransfersKeepTheStallWindow) {
    Guard g;
    g.guard->beginTransfer();
    g.guard->beginTransfer();
    g.guard->endTransfer();
    EXPECT_EQ(g.guard->policy().inFlight, 1);
    for (int i = 0; i < 10; ++i) {
        g.time.advance(100);
        g.guard->noteProgress();
        EXPECT_TRUE(g.guard->holding()) << i;
    }
    // The loop's holding() checks would pass even after a lapse, since noteProgress takes the
    // assertion again. A count of 1 proves that the 100 s gaps, longer than 60 s but shorter than
    // 300 s, never released it.
    EXPECT_EQ(g.guard->beginCount(), 1);
}

TEST(IdleSleepGuard, AStalledTransferReleasesAfterFiveMinutesAndTheNextEventBeginsAgain) {
    Guard g;
    g.guard->beginTransfer();
    g.time.advance(299);
    EXPECT_TRUE(g.guard->holding());
    g.time.advance(1);
    EXPECT_FALSE(g.guard->holding());
    // Releasing on a stall does not end the transfer, so it still counts as in flight and its next
    // progress report can begin a second assertion.
    EXPECT_EQ(g.guard->policy().inFlight, 1);
    g.guard->noteProgress();
    EXPECT_TRUE(g.guard->holding());
    EXPECT_EQ(g.guard->beginCount(), 2);
    EXPECT_EQ(g.guard->endCount(), 1);
}

TEST(IdleSleepGuard, MoreEndsThanStartsStayAtZero) {
    Guard g;
    g.guard->endTransfer();
    g.guard->endTransfer();
    EXPECT_EQ(g.guard->policy().inFlight, 0);
    // An end with nothing in flight is still an event: it takes the assertion and starts the 60 s
    // window.
    EXPECT_TRUE(g.guard->holding());
    g.time.advance(60);
    EXPECT_FALSE(g.guard->holding());
}

TEST(IdleSleepGuard, SupersededChecksChangeNothing) {
    Guard g;
    g.guard->beginTransfer();
    g.guard->endTransfer();
    g.time.advance(30);
    g.guard->endTransfer(); // a later event moves the deadline to 90 s
    // Three events left three checks, because a later event does not remove the earlier ones from
    // the queue.
    ASSERT_EQ(g.time.pending.size(), 3u);
    // Run the first two checks even though they are early or stale: the current one remains.
    g.time.advance(31); // 61 s: the checks for 60 s run and find a newer generation
    EXPECT_TRUE(g.guard->holding());
    g.time.advance(29);
    EXPECT_FALSE(g.guard->holding());
}

TEST(IdleSleepGuard, WorksWithoutAProvider) {
    FakeTime time;
    auto guard = std::make_shared<IdleSleepGuard>(nullptr, time.clock(), time.scheduler(), [](const QString&) {}, 60, 300);
    guard->beginTransfer();
    EXPECT_TRUE(guard->holding());
    guard->endTransfer();
    time.advance(60);
    EXPECT_FALSE(guard->holding());
    EXPECT_EQ(guard->endCount(), 1);
}

TEST(IdleSleepGuard, PendingChecksDoNothingOnceTheGuardIsGone) {
    Guard g;
    g.guard->beginTransfer();
    g.guard->endTransfer();
    std::weak_ptr<IdleSleepGuard> weak = g.guard;
    g.guard.reset();
    // Expiry here, with checks still queued in g.time, proves that they do not own the guard.
    EXPECT_TRUE(weak.expired());
    g.time.advance(120); // runs the pending checks
    EXPECT_EQ(g.log, QStringList({begun}));
}

} // namespace
