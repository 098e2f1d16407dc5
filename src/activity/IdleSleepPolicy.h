#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>

// When the computer must be kept awake: within `grace` of the last transfer event when nothing is
// in flight, within `stallCap` of it while transfers are in flight.
struct IdleSleepPolicy {
    double grace = 60;
    double stallCap = 300;
    int64_t inFlight = 0;
    std::optional<QDateTime> lastActivityAt;

    double currentLimit() const { return inFlight > 0 ? stallCap : grace; }

    bool shouldHold(const QDateTime& t) const {
        if (!lastActivityAt) {
            return false;
        }
        const double elapsed = lastActivityAt->msecsTo(t) / 1000.0;
        return elapsed < currentLimit(); // false for a NaN difference too
    }

    std::optional<QDateTime> nextCheck(const QDateTime& t) const {
        if (!shouldHold(t)) {
            return std::nullopt;
        }
        return lastActivityAt->addMSecs(static_cast<qint64>(currentLimit() * 1000.0));
    }
};
