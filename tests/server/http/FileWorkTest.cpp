#include "server/http/FileWork.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// What a test's jobs wait on: a disk that does not answer until it is let go.
struct Disk {
    std::mutex lock;
    std::condition_variable changed;
    bool answers = false;
    std::atomic<int> waiting{0};
    std::atomic<int> most{0};

    void hang() {
        const int now = ++waiting;
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
        }
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return answers; });
        --waiting;
    }
    void answer() {
        std::lock_guard guard(lock);
        answers = true;
        changed.notify_all();
    }
};

// Completions run where the job ended: the test has no server thread.
std::function<void(std::function<void()>)> inline_() {
    return [](std::function<void()> done) { done(); };
}

bool within(const std::atomic<bool>& flag, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!flag && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    return flag;
}

// A disk that hangs holds at most its lane's share of the threads; every other disk's jobs run
// at once, and a thread held in the kernel is replaced while jobs wait.
TEST(FileWork, AHungDiskHoldsOnlyItsOwnLane) {
    Disk usb;
    FileWork work(FileWork::Options{8, 32, 4, 2}, inline_());
    for (int i = 0; i < 12; ++i) {
        work.run([&usb] { usb.hang(); }, nullptr, "/media/usb");
    }
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(usb.most.load(), 4) << "a lane runs at most its share";
    // Other disks, each with every remaining thread held: all of them run.
    Disk shares;
    for (int i = 0; i < 12; ++i) {
        work.run([&shares] { shares.hang(); }, nullptr, "/mnt/share" + std::to_string(i));
    }
    std::atomic<bool> healthy{false};
    work.run([&healthy] { healthy = true; }, nullptr, "/home");
    EXPECT_TRUE(within(healthy, 2000ms)) << "a healthy disk's job waited behind hung ones";
    EXPECT_EQ(shares.most.load(), 12) << "threads held in the kernel are replaced";
    usb.answer();
    shares.answer();
}

// A song's job never waits behind covers; at most the covers' share runs at once.
TEST(FileWork, SongsGoBeforeCovers) {
    Disk slowCovers;
    FileWork work(FileWork::Options{4, 8, 4, 2}, inline_());
    for (int i = 0; i < 20; ++i) {
        work.run([&slowCovers] { slowCovers.hang(); }, nullptr, "/home", FileWork::Kind::cover);
    }
    std::atomic<bool> song{false};
    work.run([&song] { song = true; }, nullptr, "/home");
    EXPECT_TRUE(within(song, 2000ms)) << "a song waited behind covers";
    EXPECT_EQ(slowCovers.most.load(), 2);
    std::atomic<int> done{0};
    work.run([] {}, [&done] { ++done; }, "/home", FileWork::Kind::cover);
    slowCovers.answer();
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (done == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(done.load(), 1) << "the covers are made once the disk answers";
}

} // namespace
