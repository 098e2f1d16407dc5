/*
 * Follows each transfer from begin() through progress() to finish(), which removes it and turns it
 * into a log record and, for a whole song sent to its end, an entry in the recent list. Calls with
 * an unknown id change nothing, so a second finish() for the same transfer returns nothing and
 * counts nothing twice.
 */
#include "activity/TransferTracker.h"

#include <cmath>

TransferTracker::TransferTracker(std::function<QDateTime()> now) : now_(std::move(now)) {}

void TransferTracker::begin(const QUuid& id, const QString& title,
                            const std::optional<QString>& artist, int64_t bytesTotal,
                            const QString& clientIP, const std::optional<QString>& btState,
                            const QDateTime& now, bool partial) {
    // The start also stands as the last progress, so active() can choose a transfer that has sent
    // nothing yet. An id already in flight is replaced.
    inFlight_.insert(id, Transfer{id, title, artist, bytesTotal, 0, now, clientIP, btState, now, partial});
}

void TransferTracker::progress(const QUuid& id, int64_t bytesSent) {
    const auto found = inFlight_.find(id);
    if (found == inFlight_.end()) {
        return;
    }
    found->bytesSent = bytesSent; // as given: no clamping, no check that it grows
    found->lastProgressAt = now_();
}

double TransferTracker::roundToHundredths(double value) { return std::round(value * 100.0) / 100.0; }

std::optional<TransferTracker::Finished> TransferTracker::finish(const QUuid& id, bool completed) {
    const auto found = inFlight_.find(id);
    if (found == inFlight_.end()) {
        return std::nullopt;
    }
    // Copied because erasing invalidates the iterator, and the fields are needed below.
    const Transfer transfer = *found;
    inFlight_.erase(found);

    const QDateTime finishedAt = now_();
    double seconds = transfer.startedAt.msecsTo(finishedAt) / 1000.0;
    // The floor keeps the division below from dividing by zero or by a negative time when the
    // clock stands still or steps back.
    if (!(seconds >= 0.001)) { // also when the difference is not a number
        seconds = 0.001;
    }
    // A completed transfer counts its full size whatever progress() last reported. For example,
    // 5242880 bytes in 2 seconds are 5 MiB, so 2.5 for `mbps`.
    const int64_t delivered = completed ? transfer.bytesTotal : transfer.bytesSent;
    const double mbps = static_cast<double>(delivered) / 1048576.0 / seconds;

    Finished result;
    if (completed && transfer.partial) {
        sessionBytes_ += transfer.bytesTotal;
    } else if (completed) {
        ++sessionCount_;
        sessionBytes_ += transfer.bytesTotal;
        Completed entry{QUuid::createUuid(), transfer.title, transfer.bytesTotal, seconds, mbps,
                        transfer.clientIP,   transfer.btState, now_()};
        recent_.insert(recent_.begin(), entry);
        if (recent_.size() > recentLimit) {
            recent_.resize(recentLimit);
        }
        result.completed = entry;
    }
    // Made for failed and partial transfers too; only here are the figures rounded, while the
    // recent entry keeps them exact.
    result.logEntry = LogEntry{transfer.title,
                               delivered,
                               transfer.bytesTotal,
                               roundToHundredths(seconds),
                               roundToHundredths(mbps),
                               transfer.clientIP,
                               transfer.btState,
                               completed && !transfer.partial,
                               transfer.partial};
    return result;
}

std::optional<TransferTracker::Transfer> TransferTracker::active() const {
    std::optional<Transfer> kept;
    for (const Transfer& transfer : inFlight_) {
        // Among equal times the first one met stays, and QHash iterates in no particular order.
        if (!kept || transfer.lastProgressAt > kept->lastProgressAt) {
            kept = transfer;
        }
    }
    return kept;
}
