/*
 * Collects functions under a mutex and has one queued Qt call run them as a batch on the object's
 * thread.
 */
#include "base/ThreadMailbox.h"

#include <condition_variable>
#include <utility>

ThreadMailbox::ThreadMailbox(QObject* parent) : QObject(parent) {}

ThreadMailbox::~ThreadMailbox() = default;

void ThreadMailbox::post(std::function<void()> work) {
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        // Three posts before deliver() runs send one wake-up: only the first finds the flag false.
        wake = !std::exchange(wakePosted_, true);
    }
    if (wake) {
        // Carries nothing but the wake-up: the work itself waits in the queue above.
        QMetaObject::invokeMethod(this, "deliver", Qt::QueuedConnection);
    }
}

void ThreadMailbox::postAndWait(std::function<void()> work) {
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    post([&] {
        work();
        // Held through the notify, so the waiter cannot return and destroy doneSignal while it is
        // in use.
        const std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

void ThreadMailbox::deliver() {
    std::vector<std::function<void()>> work;
    {
        const std::lock_guard lock(mutex_);
        work.swap(queue_);
        // Reset together with the swap, so a post made while this batch runs sends its own
        // wake-up.
        wakePosted_ = false;
    }
    for (std::function<void()>& function : work) {
        function();
    }
}
