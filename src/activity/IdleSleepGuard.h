#pragma once

#include "activity/IdleSleepPolicy.h"
#include "activity/SleepAssertionProvider.h"
#include "base/Clock.h"
#include "base/SystemLog.h"

#include <functional>
#include <memory>

// Holds a sleep assertion exactly while there has been recent transfer activity. Main thread
// only; everything that touches the outside world is passed in. Without a provider it keeps its
// bookkeeping and holds nothing.
class IdleSleepGuard : public std::enable_shared_from_this<IdleSleepGuard> {
public:
    // Runs the work once, at or after the given time, on the thread that drives the guard.
    using Scheduler = std::function<void(const QDateTime& at, std::function<void()> work)>;

    IdleSleepGuard(std::shared_ptr<SleepAssertionProvider> provider, Clock now, Scheduler schedule,
                   LogSink log, double grace, double stallCap);

    void beginTransfer();
    void noteProgress();
    void endTransfer();
    void evaluate();

    bool holding() const { return token_.has_value(); }
    int64_t beginCount() const { return beginCount_; }
    int64_t endCount() const { return endCount_; }
    const IdleSleepPolicy& policy() const { return policy_; }

private:
    std::shared_ptr<SleepAssertionProvider> provider_;
    Clock now_;
    Scheduler schedule_;
    LogSink log_;
    IdleSleepPolicy policy_;
    // Present exactly while an assertion is held (the provider's token may itself be empty).
    std::optional<SleepAssertionProvider::Token> token_;
    int64_t generation_ = 0;
    int64_t beginCount_ = 0;
    int64_t endCount_ = 0;
};
