/*
 * Turns transfer events into one sleep assertion that is held or released. Beginning, progress and
 * ending each stamp the last activity time and then call evaluate(), which asks the policy whether
 * to hold and makes the token match. While holding, evaluate() also books its own next call, so
 * the release comes even if no further event does.
 */
#include "activity/IdleSleepGuard.h"

IdleSleepGuard::IdleSleepGuard(std::shared_ptr<SleepAssertionProvider> provider, Clock now,
                               Scheduler schedule, LogSink log, double grace, double stallCap)
    : provider_(std::move(provider)), now_(std::move(now)), schedule_(std::move(schedule)),
      log_(std::move(log)) {
    policy_.grace = grace;
    policy_.stallCap = stallCap;
}

void IdleSleepGuard::beginTransfer() {
    ++policy_.inFlight;
    policy_.lastActivityAt = now_();
    evaluate();
}

void IdleSleepGuard::noteProgress() {
    policy_.lastActivityAt = now_();
    evaluate();
}

void IdleSleepGuard::endTransfer() {
    if (policy_.inFlight > 0) {
        --policy_.inFlight;
    }
    policy_.lastActivityAt = now_();
    evaluate();
}

void IdleSleepGuard::evaluate() {
    const QDateTime t = now_();
    if (policy_.shouldHold(t)) {
        if (!token_) {
            token_ = provider_ ? provider_->beginAssertion() : nullptr;
            ++beginCount_;
            log_(QStringLiteral("OrvellaVividu: idle-sleep assertion begin"));
        }
        // A new number makes checks booked earlier do nothing when they fire. With grace 60,
        // nothing in flight and the last event at second 0, the check runs at second 60, finds 60
        // < 60 false and releases.
        const int64_t generation = ++generation_;
        if (const std::optional<QDateTime> next = policy_.nextCheck(t)) {
            // A weak pointer, so a booked check does not prolong the guard's life. It locks only
            // if a shared_ptr owns the guard.
            std::weak_ptr<IdleSleepGuard> weak = weak_from_this();
            schedule_(*next, [weak, generation] {
                const auto guard = weak.lock();
                if (guard && guard->generation_ == generation) {
                    guard->evaluate();
                }
            });
        }
        return;
    }
    if (token_) {
        if (provider_) {
            provider_->endAssertion(*token_);
        }
        token_.reset();
        ++endCount_;
        log_(QStringLiteral("OrvellaVividu: idle-sleep assertion end"));
    }
}
