/*
 * Runs queued walks one at a time on a dedicated thread and reports each finished one to the main
 * thread. Callers add work under the mutex; `run` takes it from the front and calls the session
 * with the mutex released, then writes to an eventfd. The socket notifier on that descriptor calls
 * `onWoken`, which lowers the count and tells the owner.
 */
#include "library/watch/WatchWalker.h"

#include "library/watch/WatchSession.h"

#include <QSocketNotifier>
#include <algorithm>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

WatchWalker::WatchWalker(std::function<int64_t()> budget, std::function<void()> walked, QObject* parent)
    : QObject(parent), budget_(std::move(budget)), walked_(std::move(walked)) {
    // The counter adds up writes: three walks finished before the main thread looks arrive as one
    // read of 3.
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    woken_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
    connect(woken_, &QSocketNotifier::activated, this, &WatchWalker::onWoken);
    // Started last, because `run` writes to `wakeFd_`.
    thread_ = std::thread([this] {
        ::pthread_setname_np(::pthread_self(), "ov-libwatch");
        run();
    });
}

WatchWalker::~WatchWalker() {
    {
        std::lock_guard guard(lock_);
        quitting_ = true;
    }
    ready_.notify_one();
    // Joined before the descriptor is closed, since a walk that is finishing still writes to it.
    thread_.join();
    delete woken_;
    ::close(wakeFd_);
}

void WatchWalker::queue(std::shared_ptr<WatchSession> session, std::string folder) {
    {
        std::lock_guard guard(lock_);
        walks_.push_back({std::move(session), std::move(folder)});
    }
    ++pending_;
    ready_.notify_one();
}

void WatchWalker::queuePoll(std::shared_ptr<WatchSession> session) {
    {
        std::lock_guard guard(lock_);
        walks_.push_back({std::move(session), std::string(), true});
    }
    ++pending_;
    ready_.notify_one();
}

void WatchWalker::run() {
    for (;;) {
        Walk walk;
        {
            std::unique_lock guard(lock_);
            ready_.wait(guard, [this] { return quitting_ || !walks_.empty(); });
            // Tested before the queue, so walks still waiting at shutdown are dropped.
            if (quitting_) {
                return;
            }
            walk = std::move(walks_.front());
            walks_.pop_front();
        }
        if (walk.poll) {
            if (!walk.session->stopped) {
                walk.session->poll();
            }
            walk.session->polling.store(false, std::memory_order_release);
        } else if (!walk.session->stopped) {
            if (walk.folder.empty()) {
                walk.session->start(budget_());
            } else {
                walk.session->walkTree(walk.folder);
            }
        }
        walk.session.reset(); // its watches go once the main thread has let go of it too
        // Skipped walks are reported too, or `pending_` would stay too high.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof(one));
    }
}

void WatchWalker::onWoken() {
    uint64_t done = 0;
    if (::read(wakeFd_, &done, sizeof(done)) == sizeof(done)) {
        pending_ = std::max<int64_t>(0, pending_ - static_cast<int64_t>(done));
    }
    walked_();
}
