#include "core/CredentialWait.h"
#include "support/EventLoop.h"

#include <QElapsedTimer>
#include <atomic>
#include <future>
#include <gtest/gtest.h>

namespace {

// A Secret Service that hangs: the main thread goes on, the read counts as still waiting after its
// time limit, and what the hung read says when it returns at last is not used.
TEST(CredentialWait, AKeyringThatHangsNeverHoldsUpTheMainThread) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> reads = 0;
    std::atomic<bool> hang = true;
    CredentialWait::Environment env;
    env.timeLimit = std::chrono::milliseconds(200);
    env.reload = [&, released] {
        ++reads;
        if (hang) {
            released.wait();
            return VividuConfig{"late-answer", std::nullopt, {}};
        }
        return VividuConfig{"k7m2xq9vtp", std::nullopt, "Secret Service"};
    };
    CredentialWait wait(env);
    QStringList waited;
    QString found;
    QObject::connect(&wait, &CredentialWait::stillWaiting, [&](const VividuConfig& c) { waited << c.passwordError.value_or(""); });
    QObject::connect(&wait, &CredentialWait::found, [&](const VividuConfig& c) { found = c.password; });

    QElapsedTimer clock;
    clock.start();
    wait.check();
    EXPECT_LT(clock.elapsed(), 100) << "the main thread waited for the keyring";
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(reads, 1);
    ASSERT_TRUE(waitUntil([&] { return !waited.isEmpty(); }, 3000));
    EXPECT_EQ(waited.first(), "The desktop keyring did not answer within 0.2 s");
    EXPECT_TRUE(found.isEmpty());

    // The hung read returns at last: too late, its answer is not used.
    release.set_value();
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(found.isEmpty()) << "the late answer of a read past its time limit was used";

    // One read at a time: asked twice while one runs, it reads once more after it.
    hang = false;
    wait.check();
    wait.check();
    ASSERT_TRUE(waitUntil([&] { return !found.isEmpty(); }, 3000));
    EXPECT_EQ(found, "k7m2xq9vtp");
    EXPECT_EQ(reads, 2) << "found at the first read: nothing more is read";
    EXPECT_FALSE(wait.waiting());
}

} // namespace
