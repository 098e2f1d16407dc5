/*
 * Runs one download over HTTP through a server and an activity store and checks what the store
 * publishes on the way. A signal handler records the in-flight count and the bytes sent at each
 * sessionBytesChanged, while a counting provider shows when the sleep assertion is taken and given
 * back. The store's time comes from a fake clock, so the release is reached by advancing it and
 * not by waiting a minute.
 */
#include "activity/ActivityStore.h"
#include "library/snapshot/TrackStore.h"
#include "server/subsonic/SubsonicAuth.h"
#include "server/VividuServer.h"
#include "support/EventLoop.h"
#include "support/FakeTime.h"
#include "support/TestClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// held is begins minus ends, so 1 means held awake and 0 released. onMainThread turns false at the
// first begin made from another thread and stays false.
class CountingProvider : public SleepAssertionProvider {
public:
    int held = 0;
    bool onMainThread = true;
    Token beginAssertion() override {
        onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        ++held;
        return std::make_shared<int>(1);
    }
    void endAssertion(const Token&) override { --held; }
};

// A download through the server drives the real activity store and the sleep guard.
TEST(ActivityEndToEnd, DownloadPublishesInOrderAndHoldsTheComputerAwake) {
    QTemporaryDir dir;
    QFile file(dir.filePath("song.mp3"));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(700000, 'a'));
    file.close();
    auto snapshot = std::make_shared<LibrarySnapshot>();
    const std::string location = file.fileName().toStdString();
    const TrackRef track = TrackStore::keep(VividuTrack{"5", "Song", std::nullopt, std::nullopt, 1, 700000, "mp3", location.c_str()});
    snapshot->trackByID.insert(track);
    auto index = std::make_shared<PublishedSnapshot>();
    index->replace(snapshot);

    FakeTime time;
    auto provider = std::make_shared<CountingProvider>();
    ActivityStore::Environment env;
    env.settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    env.now = time.clock();
    env.schedule = time.scheduler();
    env.sleepProvider = provider;
    env.log = [](const QString&) {};
    auto store = std::make_shared<ActivityStore>(env);

    std::vector<std::pair<qint64, int64_t>> published; // inFlightCount, bytes sent of the active one
    bool allOnMain = true;
    QObject::connect(store.get(), &ActivityStore::sessionBytesChanged, [&] {
        allOnMain = allOnMain && QThread::currentThread() == QCoreApplication::instance()->thread();
        // -1 stands for no active transfer, which tells the end of the download from a transfer
        // that has sent 0 bytes.
        published.emplace_back(store->inFlightCount(), store->active() ? store->active()->bytesSent : -1);
    });

    VividuServer server({VividuConfig{"k7m2xq9vtp", std::nullopt, {}}, index, nullptr, store, {}}, {0});
    ASSERT_FALSE(server.start());
    // A Subsonic token is the MD5 of the password followed by the salt, so the salt s is appended
    // before hashing and sent beside it.
    const QByteArray target = "/rest/stream?u=quillmore&t=" + SubsonicAuth::md5Hex("k7m2xq9vtps") + "&s=s&id=5";
    const QByteArray response = exchange(server.port(), "GET " + target + " HTTP/1.1\r\n\r\n");
    EXPECT_EQ(splitResponse(response).body.size(), 700000);
    // The client can have the whole body before the store has counted the transfer, hence the
    // wait.
    ASSERT_TRUE(waitUntil([&] { return store->sessionCount() == 1; }));

    EXPECT_TRUE(allOnMain);
    // Started, then as far as the client has acknowledged (rising, all of it last), then done.
    ASSERT_GE(published.size(), 3u);
    EXPECT_EQ(published.front(), (std::pair<qint64, int64_t>{1, 0}));
    EXPECT_EQ(published[published.size() - 2], (std::pair<qint64, int64_t>{1, 700000}));
    EXPECT_EQ(published.back(), (std::pair<qint64, int64_t>{0, -1}));
    // Stops before the last entry, whose -1 would break the rise. A byte count published twice
    // fails as well.
    for (size_t i = 1; i + 1 < published.size(); ++i) {
        EXPECT_EQ(published[i].first, 1);
        EXPECT_GT(published[i].second, published[i - 1].second);
    }
    EXPECT_TRUE(store->lastWatchRequestAt());
    EXPECT_EQ(provider->held, 1);
    EXPECT_TRUE(provider->onMainThread);
    time.advance(59);
    EXPECT_EQ(provider->held, 1);
    time.advance(1);
    EXPECT_EQ(provider->held, 0) << "released sixty seconds after the transfer ended";
}

} // namespace
