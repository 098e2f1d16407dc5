/*
 * Checks the store that publishes transfers, watch requests, songs played in other apps and
 * pairings, and that writes the transfer log. Each test builds a Store with its own temporary
 * directory, fake clock and settings file, calls the activity store, lets the event loop run
 * through settle(), then compares getters, signals, stored settings or the log. The fake clock
 * moves only when a test moves it; the stall and batching tests wait in real time instead.
 */
#include "activity/ActivityStore.h"
#include "support/EventLoop.h"
#include "support/FakeTime.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class NullProvider : public SleepAssertionProvider {
public:
    Token beginAssertion() override { return nullptr; }
    void endAssertion(const Token&) override {}
};

// Members are destroyed in reverse order, so the store goes before the log, settings, clock and
// directory it was given. dir has to stay first, as the settings and log paths are made from it.
struct Store {
    QTemporaryDir dir;
    FakeTime time;
    std::shared_ptr<SettingsStore> settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    std::shared_ptr<SyncLog> syncLog = std::make_shared<SyncLog>(dir.filePath("state/OrvellaVividu-sync.jsonl"));
    std::unique_ptr<ActivityStore> store;

    // These two are read when make() runs, so a test that changes one has to call make() again
    // before it counts.
    std::chrono::milliseconds progressWindow{0};
    std::chrono::milliseconds stallAfter{5000};

    Store() { make(); }
    // Works like a restart: a new store on the same settings, clock and log. Signal connections
    // made to the store before are gone, so tests connect after calling this.
    void make() {
        ActivityStore::Environment env;
        env.settings = settings;
        env.now = time.clock();
        env.schedule = time.scheduler();
        env.sleepProvider = std::make_shared<NullProvider>();
        env.log = [](const QString&) {};
        env.syncLog = syncLog;
        env.progressWindow = progressWindow;
        env.stallAfter = stallAfter;
        store = std::make_unique<ActivityStore>(env);
    }
    void settle() { QCoreApplication::processEvents(); }
    QUuid start(int64_t total, const QString& title = "Song", std::optional<QString> bt = std::nullopt) {
        const QUuid id = QUuid::createUuid();
        store->transferStarted({id, title, std::nullopt, total, "192.168.1.30", bt});
        return id;
    }
    QByteArray logFile() {
        syncLog->flush();
        QFile file(dir.filePath("state/OrvellaVividu-sync.jsonl"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
};

TEST(ActivityStore, WatchRequestsAreStoredAtMostEveryThirtySeconds) {
    Store s;
    s.settings->writeDate(SettingsKeys::lastWatchRequestAt, s.time.now.addSecs(-5));
    s.make(); // restores the stored time
    EXPECT_EQ(s.store->lastWatchRequestAt(), s.time.now.addSecs(-5));
    int published = 0;
    QObject::connect(s.store.get(), &ActivityStore::lastWatchRequestAtChanged, [&] { ++published; });
    const QDateTime start = s.time.now;
    std::vector<QDateTime> stored;
    // The restored time is only five seconds old, yet the request at 0 is stored: the thirty
    // seconds count from this store's own last write. So 10 and 20 leave start in the settings and
    // 30 replaces it, while all four are published.
    for (int at : {0, 10, 20, 30}) {
        s.time.now = start.addSecs(at);
        s.store->noteWatchRequest();
        s.settle();
        stored.push_back(s.settings->readObject(SettingsKeys::lastWatchRequestAt).toDateTime());
    }
    EXPECT_EQ(published, 4);
    EXPECT_EQ(s.store->lastWatchRequestAt(), start.addSecs(30));
    EXPECT_EQ(stored, (std::vector<QDateTime>{start, start, start, start.addSecs(30)}));
    // Within a quarter of a second of the last, a request changes nothing; after it, it does.
    for (int ms : {100, 240, 300}) {
        // 300 ms is just 60 ms after the request at 240 and is still published, so an ignored
        // request does not begin a new quarter of a second. The distance is taken from the last
        // one published, at 0 ms.
        s.time.now = start.addSecs(30).addMSecs(ms);
        s.store->noteWatchRequest();
        s.settle();
    }
    EXPECT_EQ(published, 5);
    EXPECT_EQ(s.store->lastWatchRequestAt(), start.addSecs(30).addMSecs(300));
}

TEST(ActivityStore, TransfersArePublishedAndUnknownOnesChangeNothing) {
    Store s;
    int inFlightSignals = 0;
    QObject::connect(s.store.get(), &ActivityStore::inFlightCountChanged, [&] { ++inFlightSignals; });
    const QUuid id = s.start(1000);
    EXPECT_EQ(s.store->inFlightCount(), 1);
    EXPECT_EQ(s.store->active()->id, id);
    EXPECT_FALSE(s.store->activeMBps()) << "first half second";
    s.time.advance(0.5);
    EXPECT_FALSE(s.store->activeMBps()) << "0.5 s exactly";
    // Twice the total on purpose: the fraction stops at 1.0, while the rate checked below uses the
    // 2000 bytes as reported.
    s.store->transferProgressed(id, 2000);
    s.settle();
    EXPECT_EQ(s.store->activeFraction(), std::optional<double>(1.0)) << "capped";
    s.time.advance(0.5);
    // One second after the start, 2000 bytes make 2000 / 1048576, so a megabyte is 1024 * 1024
    // bytes here.
    EXPECT_NEAR(*s.store->activeMBps(), 2000 / 1048576.0, 1e-12);

    const int signalsBefore = inFlightSignals;
    s.store->transferFinished(QUuid::createUuid(), true);
    s.settle();
    EXPECT_EQ(inFlightSignals, signalsBefore) << "an unknown finish publishes nothing";
    EXPECT_EQ(s.store->inFlightCount(), 1);

    s.store->transferFinished(id, true);
    s.settle();
    EXPECT_EQ(s.store->inFlightCount(), 0);
    EXPECT_FALSE(s.store->active());
    EXPECT_EQ(s.store->sessionCount(), 1);
    // The finished song counts with its total of 1000, not with the 2000 last reported.
    EXPECT_EQ(s.store->sessionBytes(), 1000);
    EXPECT_EQ(s.store->recent().size(), 1u);

    const QUuid empty = s.start(0);
    EXPECT_FALSE(s.store->activeFraction()) << "no size";
    s.store->transferFinished(empty, false);
    s.settle();
}

// A transfer whose client stopped reading stays in flight but no longer counts as moving: what it
// holds (conversions) may run. Bytes sent again make it move again.
TEST(ActivityStore, ATransferThatSendsNothingForAWhileIsStalled) {
    Store s;
    s.stallAfter = std::chrono::milliseconds(150);
    s.make();
    int changes = 0;
    QObject::connect(s.store.get(), &ActivityStore::transferMovingChanged, [&] { ++changes; });
    EXPECT_FALSE(s.store->transferMoving());
    const QUuid id = s.start(1'000'000);
    EXPECT_TRUE(s.store->transferMoving());
    // The fake clock is not moved here, so the 150 ms pass in real time, with 2000 ms as the limit
    // for a slow machine.
    ASSERT_TRUE(waitUntil([&] { return !s.store->transferMoving(); }, 2000));
    EXPECT_EQ(s.store->inFlightCount(), 1);
    s.store->transferProgressed(id, 1000);
    s.settle();
    EXPECT_TRUE(s.store->transferMoving());
    s.store->transferFinished(id, false);
    s.settle();
    EXPECT_FALSE(s.store->transferMoving());
    // The four changes are the start, the stall, the bytes that set it moving again and the
    // finish.
    EXPECT_EQ(changes, 4);
}

// Reports reach the main thread in batches; each one is still applied and published on its own,
// and a finish never overtakes the reports made before it.
TEST(ActivityStore, BatchedProgressKeepsEveryReportAndItsOrder) {
    Store s;
    s.progressWindow = std::chrono::milliseconds(10);
    s.make();
    std::vector<int64_t> published; // bytes sent of the active transfer at each publication
    QObject::connect(s.store.get(), &ActivityStore::sessionBytesChanged,
                     [&] { published.push_back(s.store->active() ? s.store->active()->bytesSent : -1); });
    const QUuid id = s.start(300);
    for (int64_t sent : {100, 200}) {
        s.store->transferProgressed(id, sent);
    }
    // The start publishes 0, then 100 and 200 follow one by one although one batch may carry both.
    ASSERT_TRUE(waitUntil([&] { return published.size() == 3; }));
    EXPECT_EQ(published, (std::vector<int64_t>{0, 100, 200}));

    s.store->transferProgressed(id, 250);
    s.store->transferProgressed(id, 300);
    s.store->transferFinished(id, true);
    // settle() does not wait for the 10 ms window to pass, so 250 and 300 can be relied on here
    // just because the finish brings them along.
    s.settle();
    EXPECT_EQ(published, (std::vector<int64_t>{0, 100, 200, 250, 300, -1})) << "the finish takes the waiting reports first";
    EXPECT_EQ(s.store->sessionBytes(), 300);
}

TEST(ActivityStore, TelemetryOnlyWhileSwitchedOn) {
    Store s;
    const QUuid quiet = s.start(10);
    s.store->transferFinished(quiet, true);
    s.settle();
    EXPECT_EQ(s.logFile(), "<none>") << "no file while the switch is off";

    s.settings->writeBool(SettingsKeys::syncTelemetry, true); // takes effect without a restart
    const QUuid broken = s.start(5242880, QString::fromUtf8("Quote \" back\\slash ünï"));
    s.store->transferProgressed(broken, 1048576);
    s.settle();
    s.time.advance(4);
    s.store->transferFinished(broken, false);
    const QUuid second = s.start(3, "Second", QString("connected"));
    s.store->transferFinished(second, true);
    s.settle();

    // The transfer that finished while the switch was off is not written later. Two lines that
    // each end in a line feed split into three pieces, the last one empty.
    const QList<QByteArray> lines = s.logFile().split('\n');
    ASSERT_EQ(lines.size(), 3) << "two lines and the final line feed";
    EXPECT_TRUE(lines[2].isEmpty());
    // The clock has not moved since the broken transfer finished, so the current time is also its
    // time stamp.
    const QByteArray expectedTs = s.time.now.toString(Qt::ISODate).toUtf8();
    // Compared byte by byte: keys in alphabetical order, the quote and backslash escaped, the
    // umlauts as plain UTF-8. 1048576 bytes in 4 seconds are 0.25.
    EXPECT_EQ(lines[0], "{\"bytes\":1048576,\"clientIP\":\"192.168.1.30\",\"completed\":false,\"mbps\":0.25,"
                        "\"seconds\":4,\"totalBytes\":5242880,\"track\":\"Quote \\\" back\\\\slash \xC3\xBCn\xC3\xAF\","
                        "\"ts\":\"" + expectedTs + "\",\"watchBT\":\"n/a\"}");
    EXPECT_TRUE(expectedTs.endsWith("Z"));
    const QJsonObject second_ = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(second_.value("track").toString(), "Second");
    EXPECT_EQ(second_.value("watchBT").toString(), "connected");
    EXPECT_TRUE(second_.value("completed").toBool());
}

TEST(ActivityStore, WhatOtherAppsPlayIsOneSongAnAppUntilItHasHadTimeToEnd) {
    Store s;
    int started = 0;
    QObject::connect(s.store.get(), &ActivityStore::playingStarted, [&](const NowPlaying&) { ++started; });
    const NowPlaying first{"Symfonium", "One", QString("Band"), 200};
    const NowPlaying next{"Symfonium", "Two", std::nullopt, 100};
    const NowPlaying other{"Tempo", "Three", std::nullopt, 0}; // of unknown length
    s.store->notePlaying(first);
    s.store->notePlaying(other);
    s.settle();
    // The newest comes first, so the song noted last leads the list.
    EXPECT_EQ(s.store->playing(), (std::vector<NowPlaying>{other, first}));
    s.store->notePlaying(next); // the app's next song takes the place of its last
    s.settle();
    EXPECT_EQ(s.store->playing(), (std::vector<NowPlaying>{next, other}));
    EXPECT_EQ(started, 3);
    // Its length and a minute later the song is over; one of unknown length lasts ten minutes.
    s.time.now = s.time.now.addSecs(161);
    // 161 seconds on, "Two" is over, as 100 + 60 is 160. "Three" has no length and stays behind
    // the new song.
    s.store->notePlaying(NowPlaying{"Feishin", "Four", std::nullopt, 300});
    s.settle();
    ASSERT_EQ(s.store->playing().size(), 2u);
    EXPECT_EQ(s.store->playing()[1], other);
    // 161 + 440 is 601 seconds, one more than the ten minutes "Three" is given. "Five" takes the
    // place of "Four", which leaves one song.
    s.time.now = s.time.now.addSecs(440);
    s.store->notePlaying(NowPlaying{"Feishin", "Five", std::nullopt, 300});
    s.settle();
    EXPECT_EQ(s.store->playing().size(), 1u);
}

TEST(ActivityStore, PairApprovalIsStamped) {
    Store s;
    s.store->notePairApproved("Test Watch");
    s.settle();
    EXPECT_EQ(s.store->pairApprovedAt(), s.time.now);
}

} // namespace
