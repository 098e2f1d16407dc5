/*
 * Runs a completion at once, or queues it behind the one running, until 16 have run in a burst;
 * the next is posted to the event loop.
 */
#include "server/http/CompletionRun.h"

void CompletionRun::complete(std::function<void()> call) {
    if (running_ || burst_ >= maxBurst) {
        if (running_ && burst_ < maxBurst) {
            queued_.push_back(std::move(call));
            return;
        }
        // The call is dropped if context_ is destroyed before its turn comes.
        QMetaObject::invokeMethod(
            context_,
            [this, call = std::move(call)] {
                burst_ = 0;
                run(call);
            },
            Qt::QueuedConnection);
        return;
    }
    run(std::move(call));
}

void CompletionRun::run(std::function<void()> call) {
    running_ = true;
    queued_.push_back(std::move(call));
    while (!queued_.empty()) {
        std::function<void()> next = std::move(queued_.front());
        queued_.pop_front();
        ++burst_;
        next();
    }
    running_ = false;
}
