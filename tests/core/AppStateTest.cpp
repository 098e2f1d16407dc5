/*
 * Runs AppState against an injected Environment, so the test decides when loads end, what the
 * config holds and whether the port is free. A load runs on another thread and blocks inside
 * GatedLoader until the test releases an outcome for its call number. The test then waits with
 * waitUntil for the state to take it, and checks the snapshot, the published snapshot, the errors
 * and the log. Whatever the Environment's callbacks capture is declared before the AppState, so
 * that it is destroyed after it.
 */
#include "core/AppState.h"

#include <QCoreApplication>
#include "server/subsonic/SubsonicAuth.h"
#include "server/VividuServer.h"
#include "support/EventLoop.h"
#include "support/TestClient.h"

#include <QStringList>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <condition_variable>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

namespace {

// The playlist name is the marker by which tests tell which load was applied. The one track is
// shared by the index and the playlist.
SnapshotRef snapshotNamed(const std::string& name) {
    auto snapshot = std::make_shared<LibrarySnapshot>();
    auto track = std::make_shared<const VividuTrack>(VividuTrack{"1", "t", {}, {}, 1, 1, "mp3", "/t.mp3"});
    snapshot->trackByID.insert(track);
    snapshot->playlists.push_back(VividuPlaylist{"10", name, {track}});
    snapshot->servableTrackCount = 1;
    return snapshot;
}

// A library source whose loads finish only when the test releases them, in any order.
class GatedLoader {
public:
    // The returned function captures this, so the loader must outlive every load started through
    // it.
    std::function<LibraryLoadResult(const LoadRequest&)> function() {
        return [this](const LoadRequest& request) {
            std::unique_lock guard(lock);
            // Numbered from 1 in the order the loads get the lock, so call n matches generation n
            // only if load n is running before the next is started.
            const int call = ++calls;
            requests[call] = request;
            changed.notify_all();
            // Waiting gives up the lock, so release() and further loads can get in. Each load
            // looks for its own number, which allows any order; an outcome released before its
            // call began is already in the map and is returned at once.
            changed.wait(guard, [&] { return outcomes.count(call) > 0; });
            return outcomes.at(call);
        };
    }
    void release(int call, LibraryLoadResult result) {
        std::lock_guard guard(lock);
        // emplace keeps the first outcome: a second release of the same call changes nothing.
        outcomes.emplace(call, std::move(result));
        changed.notify_all();
    }
    // Whether the load of call `call` has been told that a newer one replaced it.
    bool superseded(int call) {
        // at() throws for a call that has not started, so wait for it with waitForCalls first.
        std::lock_guard guard(lock);
        return requests.at(call).stopped();
    }
    int callCount() {
        std::lock_guard guard(lock);
        return calls;
    }
    // Blocks the calling thread without running its event loop, so it suits only loads that start
    // without that loop. Gives false after five seconds.
    bool waitForCalls(int count) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(5), [&] { return calls >= count; });
    }

private:
    std::mutex lock;
    // Shared by blocked loads and waitForCalls, hence notify_all: waking a single waiter could
    // pick one whose condition is still false.
    std::condition_variable changed;
    int calls = 0;
    std::map<int, LibraryLoadResult> outcomes;
    std::map<int, LoadRequest> requests;
};

// The environment's callbacks point into this object, so declare it before the AppState that uses
// them.
struct Fixture {
    QStringList log;
    GatedLoader loader;
    // Port 0 lets the system choose a free port; tests read the real number from server()->port().
    AppState::Environment environment(uint16_t port = 0) {
        AppState::Environment env;
        env.log = [this](const QString& line) { log << line; };
        env.library.load = loader.function();
        env.port = port;
        return env;
    }
};

TEST(AppState, StartsServerAndFirstLoadWithGenerationOne) {
    Fixture f;
    AppState state(f.environment());
    ASSERT_NE(state.server(), nullptr);
    EXPECT_FALSE(state.serverError());
    EXPECT_TRUE(state.libraryLoading());
    EXPECT_EQ(state.snapshot(), LibrarySnapshot::empty());
    // The load is held in the loader until released, so the loading state checked above cannot end
    // early.
    ASSERT_TRUE(f.loader.waitForCalls(1));
    f.loader.release(1, snapshotNamed("A"));
    ASSERT_TRUE(waitUntil([&] { return !state.libraryLoading(); }));
    EXPECT_EQ(state.snapshot()->playlists.at(0).name, "A");
    EXPECT_EQ(state.published()->read(), state.snapshot());
    // Comparing the whole list also fixes the order of the lines and rules out extra ones.
    EXPECT_EQ(f.log,
              QStringList({QStringLiteral("OrvellaVividu: server listening on %1").arg(state.server()->port()),
                           "OrvellaVividu: library load started (generation 1)",
                           "OrvellaVividu: library load finished (1 playlists)"}));
}

TEST(AppState, OnlyTheNewestOfTwoLoadsIsAppliedInEitherOrder) {
    for (const bool newestFirst : {true, false}) {
        Fixture f;
        AppState state(f.environment());
        // Call n of the loader is generation n: start the second only once the first is running.
        ASSERT_TRUE(f.loader.waitForCalls(1));
        state.reloadLibrary();
        ASSERT_TRUE(f.loader.waitForCalls(2));
        EXPECT_TRUE(f.log.contains("OrvellaVividu: library load started (generation 2)"));
        EXPECT_TRUE(f.loader.superseded(1)) << "the replaced load is told to stop";
        EXPECT_FALSE(f.loader.superseded(2));
        // Counted only from here, with both loads already running, so it sees just what their
        // outcomes cause.
        int snapshotAssignments = 0;
        QObject::connect(&state, &AppState::snapshotChanged, [&] { ++snapshotAssignments; });

        // With newestFirst the releases go 2, then 1; otherwise 1, then 2. The snapshot of call 2
        // is called "newest" in both cases.
        const int first = newestFirst ? 2 : 1;
        const int second = newestFirst ? 1 : 2;
        f.loader.release(first, snapshotNamed(first == 2 ? "newest" : "stale"));
        if (!newestFirst) {
            // The stale outcome arrives first: nothing may change and loading continues.
            QCoreApplication::processEvents();
            // A condition that is never true makes this a plain 100 ms wait, time for a wrongly
            // applied stale outcome to show.
            waitUntil([] { return false; }, 100);
            EXPECT_TRUE(state.libraryLoading());
            EXPECT_EQ(snapshotAssignments, 0);
        }
        f.loader.release(second, snapshotNamed(second == 2 ? "newest" : "stale"));
        ASSERT_TRUE(waitUntil([&] { return !state.libraryLoading(); }));
        // With newestFirst, loading ends at generation 2 while the stale outcome may still be on
        // its way; this gives it the chance to do harm before the checks.
        waitUntil([] { return false; }, 100);
        EXPECT_EQ(state.snapshot()->playlists.at(0).name, "newest");
        EXPECT_EQ(state.published()->read()->playlists.at(0).name, "newest");
        EXPECT_EQ(snapshotAssignments, 1);
        EXPECT_EQ(state.loadGeneration(), 2);
    }
}

TEST(AppState, FailedLoadAfterGoodOneKeepsServingTheOldSnapshot) {
    Fixture f;
    AppState state(f.environment());
    // The load may not have started yet; the loader keeps the outcome until call 1 asks for it.
    f.loader.release(1, snapshotNamed("good"));
    ASSERT_TRUE(waitUntil([&] { return !state.libraryLoading(); }));
    state.reloadLibrary();
    ASSERT_TRUE(f.loader.waitForCalls(2));
    f.loader.release(2, LibraryLoadError{QStringLiteral("no such file")});
    ASSERT_TRUE(waitUntil([&] { return !state.libraryLoading(); }));
    // The two views part here: snapshot() falls back to the empty library, while published() still
    // holds the last good one.
    EXPECT_EQ(state.snapshot(), LibrarySnapshot::empty());
    EXPECT_EQ(state.libraryError(),
              QStringLiteral("Could not read your music library. Check the path in brackets, or choose another "
                             "library (setting libraryPath), then Refresh. (no such file)"));
    EXPECT_EQ(state.published()->read()->playlists.at(0).name, "good");
    EXPECT_EQ(f.log.last(), QStringLiteral("OrvellaVividu: library load finished with error"));

    state.reloadLibrary();
    f.loader.release(3, snapshotNamed("again"));
    // Relies on reloadLibrary() having set the loading state before it returned; otherwise this
    // wait would end at once, on the old state.
    ASSERT_TRUE(waitUntil([&] { return !state.libraryLoading(); }));
    EXPECT_FALSE(state.libraryError());
}

// A disk unplugged or a share gone: said as such, the watch keeps what it has, and the folder is
// looked for again by itself until it is back; never a second load beside one still running.
TEST(AppState, AnUnreachableMusicFolderIsLookedForUntilItIsBack) {
    Fixture f;
    AppState::Environment env = f.environment();
    // 50 ms is what the log line below shows as 0.05 s.
    env.library.unreachableRetry = std::chrono::milliseconds(50);
    AppState state(std::move(env));
    f.loader.release(1, snapshotNamed("good"));
    ASSERT_TRUE(waitUntil([&] { return !state.libraryLoading(); }));
    state.reloadLibrary();
    LibraryLoadError gone{QStringLiteral("/media/disk/Music: no such file or folder")};
    // This flag alone separates the case from an ordinary failed load: it selects the other
    // message and starts the repeated looks.
    gone.unreachable = true;
    f.loader.release(2, gone);
    ASSERT_TRUE(waitUntil([&] { return !state.libraryLoading(); }));
    EXPECT_EQ(state.libraryError(),
              QStringLiteral("The music folder is not reachable: /media/disk/Music: no such file or folder"));
    EXPECT_EQ(state.published()->read()->playlists.at(0).name, "good") << "the watch keeps the last snapshot";
    EXPECT_TRUE(f.log.contains("OrvellaVividu: the music folder is not reachable (/media/disk/Music: no such file "
                               "or folder); it is looked for every 0.05 s"));

    // Looked for again without being asked; while that look runs, no other starts.
    ASSERT_TRUE(waitUntil([&] { return f.loader.callCount() >= 3; }));
    // 200 ms spans four retry intervals of 50 ms, enough for a wrongly started second look to be
    // counted.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(f.loader.callCount(), 3) << "a look still running is never joined by another";
    f.loader.release(3, gone);
    ASSERT_TRUE(waitUntil([&] { return f.loader.callCount() >= 4; }));
    f.loader.release(4, snapshotNamed("back"));
    // Loading is also false between two looks, while the error still stands, so both are checked.
    ASSERT_TRUE(waitUntil([&] { return !state.libraryLoading() && !state.libraryError(); }));
    EXPECT_EQ(state.published()->read()->playlists.at(0).name, "back");
    EXPECT_TRUE(f.log.contains("OrvellaVividu: the music folder is reachable again"));
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(f.loader.callCount(), 4) << "nothing more is looked for once it is back";
}

TEST(AppState, LogsWhereThePasswordIsKeptButNeverThePassword) {
    Fixture f;
    AppState::Environment env = f.environment();
    env.loadConfig = [] { return VividuConfig{"k7m2xq9vtp", std::nullopt, "private file store in /x"}; };
    AppState state(std::move(env));
    f.loader.release(1, snapshotNamed("A"));
    ASSERT_TRUE(waitUntil([&] { return !state.libraryLoading(); }));
    // Shows that the password really was loaded; without this the search of the log could pass for
    // want of anything to find.
    EXPECT_EQ(state.config().password, "k7m2xq9vtp");
    EXPECT_TRUE(f.log.contains("OrvellaVividu: password kept in private file store in /x"));
    for (const QString& line : f.log) {
        EXPECT_FALSE(line.contains("k7m2xq9vtp")) << line.toStdString();
    }
}

// Another program holds the port (here this test, through a plain socket): the bridge says who,
// goes on loading, and serves on that port as soon as it is free, without a restart.
TEST(AppState, ATakenPortIsWaitedForAndTheLoadStillRuns) {
    // Close-on-exec keeps a child process from inheriting the socket and holding the port after
    // the close below.
    const int occupant = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(occupant, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(occupant, 1), 0);
    socklen_t length = sizeof(address);
    // The address was bound with port 0, so the number the system chose has to be read back, in
    // network byte order.
    getsockname(occupant, reinterpret_cast<sockaddr*>(&address), &length);
    const uint16_t port = ntohs(address.sin_port);

    Fixture f;
    AppState::Environment env = f.environment(port);
    env.portRetryMs = 100;
    AppState state(std::move(env));
    EXPECT_EQ(state.server(), nullptr);
    // The occupant is this very process, hence getpid(); the expected name holds only while the
    // test program is called core_tests.
    const QString waiting = QStringLiteral("Port %1 is in use by another program, \u201Ccore_tests\u201D (process %2); "
                                           "trying again every few seconds")
                                .arg(port)
                                .arg(::getpid());
    EXPECT_EQ(state.serverError(), waiting);
    ASSERT_TRUE(f.loader.waitForCalls(1));
    f.loader.release(1, snapshotNamed("A"));
    ASSERT_TRUE(waitUntil([&] { return !state.libraryLoading(); }));
    EXPECT_EQ(state.snapshot()->playlists.size(), 1u);
    // At 100 ms a try, 350 ms leaves room for about three.
    waitUntil([] { return false; }, 350); // a few tries, each still refused
    EXPECT_EQ(state.server(), nullptr);

    // Connected after the first error was set, so the one change expected is its clearing.
    int changes = 0;
    QObject::connect(&state, &AppState::serverErrorChanged, [&] { ++changes; });
    ::close(occupant);
    ASSERT_TRUE(waitUntil([&] { return state.server() != nullptr; }, 2000));
    EXPECT_EQ(state.server()->port(), port);
    EXPECT_FALSE(state.serverError());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(f.log.count("OrvellaVividu: " + waiting), 1) << "said once, not at every try";
    EXPECT_TRUE(f.log.contains(QStringLiteral("OrvellaVividu: server listening on %1").arg(port)));
}

// The keyring was locked at start; once it can be read, the same server takes the watch's token.
TEST(AppState, APasswordThatBecomesReadableIsUsedWithoutARestart) {
    QStringList log;
    std::atomic<bool> unlocked = false; // read on the keyring's reading thread
    std::function<void()> keyringChanged;
    AppState::Environment env;
    env.log = [&](const QString& line) { log << line; };
    env.port = 0;
    env.loadConfig = [] { return VividuConfig{QString(), QString("The desktop keyring is unavailable: locked"), {}}; };
    env.credentials.reload = [&] {
        return unlocked ? VividuConfig{"k7m2xq9vtp", std::nullopt, "Secret Service (desktop keyring)"}
                        : VividuConfig{QString(), QString("The desktop keyring is unavailable: still locked"), {}};
    };
    // Keeps the callback instead of watching anything; the test calls it to play a change in the
    // keyring.
    env.credentials.watchKeyring = [&](QObject*, std::function<void()> changed) { keyringChanged = std::move(changed); };
    env.library.load = [](const LoadRequest&) { return LibraryLoadResult(snapshotNamed("P")); };
    AppState state(env);
    ASSERT_TRUE(state.server());
    // Non-empty only if AppState called watchKeyring while being constructed.
    ASSERT_TRUE(keyringChanged) << "the keyring is watched while there is no password";
    int changes = 0;
    QObject::connect(&state, &AppState::configChanged, [&] { ++changes; });
    // Signs in as a Subsonic client does: t is the MD5 hex of the password followed by the salt,
    // and s is that salt, here "ab".
    const auto ping = [&] {
        const QByteArray reply = exchange(state.server()->port(),
                                          "GET /rest/ping.view?u=quillmore&t=" + SubsonicAuth::md5Hex("k7m2xq9vtpab") +
                                              "&s=ab HTTP/1.1\r\n\r\n");
        return reply.contains("\"status\":\"ok\"");
    };
    EXPECT_FALSE(ping());

    keyringChanged(); // something changed, but the keyring is still locked
    // Even a failed read is reported as a change, since the error text goes from "locked" to
    // "still locked".
    waitUntil([&] { return changes > 0; }, 1000);
    EXPECT_EQ(state.config().password, QString());
    EXPECT_EQ(state.config().passwordError, QString("The desktop keyring is unavailable: still locked"));
    EXPECT_FALSE(ping());

    unlocked = true;
    keyringChanged();
    ASSERT_TRUE(waitUntil([&] { return !state.config().password.isEmpty(); }, 3000));
    EXPECT_FALSE(state.config().passwordError);
    EXPECT_TRUE(waitUntil(ping, 3000)) << "the token made with the stored password works from now on";
    EXPECT_TRUE(log.contains("OrvellaVividu: the password can be read now (kept in Secret Service (desktop keyring)); "
                             "watches can connect"));
}

} // namespace
