#pragma once

#include "activity/ActivityEvents.h"
#include "base/ThreadMailbox.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <mutex>
#include <vector>

// Records what the server reports, for tests to inspect. Like the activity store, it does the
// work of every entry point on the main thread, in the order the calls were made.
class RecordingActivity : public ActivityEvents {
public:
    struct Event {
        enum Kind { Request, PairApproved, Started, Progressed, Finished, Playing } kind;
        QUuid id{};
        int64_t bytes = 0;
        bool completed = false;
        bool onMainThread = false;
        TransferStart start{};
        NowPlaying playing{};
    };

    void noteWatchRequest() override { onMain({Event::Request}); }
    void notePairApproved(const QString&) override { onMain({Event::PairApproved}); }
    void transferStarted(const TransferStart& transfer) override {
        Event event{Event::Started, transfer.id};
        event.bytes = transfer.bytesTotal;
        event.start = transfer;
        onMain(event);
    }
    void transferProgressed(const QUuid& id, int64_t bytesSent) override {
        onMain({Event::Progressed, id, bytesSent});
    }
    void transferFinished(const QUuid& id, bool completed) override {
        finishedCalls.fetch_add(1); // at once, on the calling thread: when it was said, not when recorded
        onMain({Event::Finished, id, 0, completed});
    }
    void notePlaying(const NowPlaying& playing) override {
        Event event{Event::Playing};
        event.playing = playing;
        onMain(event);
    }
    std::atomic<int> finishedCalls{0};

    std::vector<Event> events() const {
        std::lock_guard guard(lock_);
        return events_;
    }
    int count(Event::Kind kind) const {
        std::lock_guard guard(lock_);
        int n = 0;
        for (const Event& event : events_) {
            n += event.kind == kind ? 1 : 0;
        }
        return n;
    }

private:
    void onMain(Event event) {
        // Posted to a mailbox of its own, so that work still queued when it is gone is dropped.
        mainThread_.post([this, event] { add(event); });
    }
    void add(Event event) {
        event.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        std::lock_guard guard(lock_);
        events_.push_back(std::move(event));
    }
    mutable std::mutex lock_;
    std::vector<Event> events_;
    ThreadMailbox mainThread_; // made on the main thread, like the store it stands in for
};
