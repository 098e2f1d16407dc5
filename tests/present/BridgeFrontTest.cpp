/*
 * Checks that BridgeFront serves the setup guide from stored inputs and refreshes them when the
 * bridge's state changes or when told to read again. Bridge builds a real AppState over a
 * temporary folder and a load function that returns one playlist more each time, so a playlist
 * count tells which load a view is seeing. Loading finishes later than the call that starts it, so
 * the tests wait on the event loop before looking at results.
 */
#include "present/BridgeFront.h"

#include "core/AppState.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Every playlist shares the one track, so count changes the playlists and nothing else.
SnapshotRef snapshotWithPlaylists(int count) {
    auto snapshot = std::make_shared<LibrarySnapshot>();
    auto track = std::make_shared<const VividuTrack>(VividuTrack{"1", "t", {}, {}, 1, 1, "mp3", "/t.mp3"});
    snapshot->trackByID.insert(track);
    for (int i = 0; i < count; ++i) {
        snapshot->playlists.push_back(VividuPlaylist{std::to_string(10 + i), "p", {track}});
    }
    snapshot->servableTrackCount = 1;
    return snapshot;
}

// Member order matters: dir has to exist before settings uses its path, and front, which is given
// a plain pointer to state, is destroyed before it.
struct Bridge {
    QTemporaryDir dir;
    std::shared_ptr<SettingsStore> settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    std::atomic<int> loads{0};
    std::unique_ptr<AppState> state;
    std::unique_ptr<BridgeFront> front;

    Bridge() {
        AppState::Environment env;
        env.settings = settings;
        env.log = [](const QString&) {};
        env.port = 0;
        env.loadConfig = [] { return VividuConfig{"k7m2xq9vtp", std::nullopt, {}}; };
        env.library.load = [this](const LoadRequest&) { return LibraryLoadResult(snapshotWithPlaylists(++loads)); };
        settings->writeText(SettingsKeys::libraryPath, dir.path());
        state = std::make_unique<AppState>(env);
        front = std::make_unique<BridgeFront>(state.get(), settings, "kestrand.dev");
        // Waits for both conditions, since not loading could also mean that the first load has not
        // begun.
        waitUntil([&] { return !state->libraryLoading() && loads == 1; });
    }
};

TEST(BridgeFront, TheGuidesInputIsBuiltOncePerChangeOfState) {
    Bridge bridge;
    const SetupGuideInput& first = bridge.front->guideInput();
    EXPECT_EQ(first.playlistCount, 1);
    EXPECT_TRUE(first.libraryIsFolder);
    EXPECT_EQ(first.productSiteHost, "kestrand.dev");
    // A setting changed behind the bridge's back changes nothing until the state changes: the
    // guide's redraws do not look at the disk.
    const QString other = bridge.dir.filePath("Library.xml");
    bridge.settings->writeText(SettingsKeys::libraryPath, other);
    EXPECT_TRUE(bridge.front->guideInput().libraryIsFolder);
    EXPECT_EQ(bridge.front->libraryLocation(), bridge.dir.path());
    // Asked to read afresh (a view's refresh), it does.
    bridge.front->readAgain();
    EXPECT_EQ(bridge.front->libraryLocation(), other);
    EXPECT_FALSE(bridge.front->guideInput().libraryIsFolder);
}

TEST(BridgeFront, UsingALibraryRemembersItAndReadsIt) {
    Bridge bridge;
    int changes = 0;
    // Adds 1 only for signals that carry stateChanged as true; connected before useLibrary so that
    // none of the signals it causes are missed.
    QObject::connect(bridge.front.get(), &BridgeFront::changed, [&](bool stateChanged) { changes += stateChanged; });
    const QString chosen = bridge.dir.filePath("Chosen");
    QDir().mkpath(chosen);
    bridge.front->useLibrary(chosen);
    EXPECT_EQ(bridge.settings->readText(SettingsKeys::libraryPath), chosen);
    ASSERT_TRUE(waitUntil([&] { return bridge.loads == 2 && !bridge.state->libraryLoading(); }));
    EXPECT_GT(changes, 0);
    // The change was seen: the inputs are those of the new load and the new place.
    EXPECT_EQ(bridge.front->guideInput().playlistCount, 2);
    EXPECT_EQ(bridge.front->libraryLocation(), chosen);
    EXPECT_EQ(bridge.front->statusInput(QDateTime::currentDateTimeUtc(), false).playlistCount, 2);
}

} // namespace
