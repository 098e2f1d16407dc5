/*
 * Checks how work passes between threads: ThreadMailbox runs posted closures on the thread it
 * lives on, and BackgroundThreads waits in its destructor for the work it was given. A mailbox
 * that is not moved lives on the test's own thread, so the first test joins its posters and then
 * uses waitUntil to let the queued work run.
 */
#include "base/BackgroundThreads.h"
#include "base/ThreadMailbox.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

struct Delivery {
    int poster;
    int sequence;
    std::vector<int> payload; // written before posting, read where it is delivered
    bool onMain;
};

} // namespace

TEST(ThreadMailbox, WorkFromManyThreadsRunsOnItsThreadInEachPostersOrder) {
    ThreadMailbox mailbox;
    std::vector<Delivery> received; // main thread only
    constexpr int posters = 4, each = 500;
    std::vector<std::thread> threads;
    for (int poster = 0; poster < posters; ++poster) {
        // The poster number is copied because the loop variable changes; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, poster] {
            for (int sequence = 0; sequence < each; ++sequence) {
                std::vector<int> payload(8, sequence);
                mailbox.post([&received, poster, sequence, payload = std::move(payload)] {
                    received.push_back({poster, sequence, payload,
                                        QThread::currentThread() == QCoreApplication::instance()->thread()});
                });
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ASSERT_TRUE(waitUntil([&] { return received.size() == size_t(posters * each); }, 5000));
    // Holds the sequence number due next from each poster. Posters may interleave freely; only the
    // order within one poster is checked.
    std::vector<int> next(posters, 0);
    for (const Delivery& delivery : received) {
        EXPECT_TRUE(delivery.onMain);
        EXPECT_EQ(delivery.sequence, next[delivery.poster]++) << "poster " << delivery.poster;
        EXPECT_EQ(delivery.payload, std::vector<int>(8, delivery.sequence));
    }
}

TEST(ThreadMailbox, PostAndWaitReturnsOnceTheWorkRanOnTheMailboxThread) {
    QThread worker;
    auto mailbox = std::make_unique<ThreadMailbox>();
    mailbox->moveToThread(&worker);
    worker.start();
    QThread* ranOn = nullptr;
    int value = 0;
    mailbox->postAndWait([&] {
        ranOn = QThread::currentThread();
        value = 42;
    });
    // Reading these plain variables straight away relies on postAndWait not returning before the
    // work has run.
    EXPECT_EQ(ranOn, &worker);
    EXPECT_EQ(value, 42);
    worker.quit();
    worker.wait();
}

TEST(ThreadMailbox, WorkStillQueuedWhenItIsDestroyedIsDropped) {
    bool ran = false;
    {
        ThreadMailbox mailbox;
        // Nothing runs the event loop between this post and the end of the block, so the closure
        // is still queued when the mailbox goes.
        mailbox.post([&] { ran = true; });
    }
    EXPECT_FALSE(waitUntil([&] { return ran; }, 100));
}

TEST(BackgroundThreads, WaitsForAllItsWorkWhenDestroyed) {
    std::atomic<int> finished = 0;
    {
        BackgroundThreads threads;
        for (int n = 0; n < 3; ++n) {
            threads.run([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                finished.fetch_add(1);
            });
        }
    }
    EXPECT_EQ(finished.load(), 3);
}
