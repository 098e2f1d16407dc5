#include "activity/ActivityStore.h"

#include <QTimer>

ActivityStore::ActivityStore(Environment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)), tracker_(environment_.now) {
    IdleSleepGuard::Scheduler schedule = environment_.schedule;
    if (!schedule) {
        // Every check the guard schedules makes all earlier ones do nothing, so one timer, re-armed
        // for the latest check, behaves the same without a new timer for each progress report.
        checkTimer_.setSingleShot(true);
        connect(&checkTimer_, &QTimer::timeout, this, [this] {
            if (auto work = std::move(pendingCheck_)) {
                pendingCheck_ = nullptr;
                work();
            }
        });
        schedule = [this](const QDateTime& at, std::function<void()> work) {
            pendingCheck_ = std::move(work);
            checkTimer_.start(std::chrono::milliseconds(std::max<qint64>(0, environment_.now().msecsTo(at))));
        };
    }
    sleepGuard_ = std::make_shared<IdleSleepGuard>(environment_.sleepProvider, environment_.now,
                                                   std::move(schedule), environment_.log, 60, 300);
    if (environment_.settings) {
        const QVariant stored = environment_.settings->readObject(SettingsKeys::lastWatchRequestAt);
        if (stored.typeId() == QMetaType::QDateTime && stored.toDateTime().isValid()) {
            lastWatchRequestAt_ = stored.toDateTime();
        }
    }
}

ActivityStore::~ActivityStore() = default;

void ActivityStore::onMain(std::function<void()> work) {
    // Queued on the main thread in call order; dropped if the store is gone by then.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

bool ActivityStore::syncTelemetry() const {
    return environment_.settings && environment_.settings->readBool(SettingsKeys::syncTelemetry);
}

void ActivityStore::noteWatchRequest() {
    // Requests can arrive thousands of times a second: while one update waits for the main
    // thread, further ones add nothing (the update takes the time when it runs).
    if (watchRequestPending_.exchange(true)) {
        return;
    }
    onMain([this] {
        watchRequestPending_ = false;
        const QDateTime now = environment_.now();
        lastWatchRequestAt_ = now;
        emit lastWatchRequestAtChanged();
        // The stored time trails by less than 30 seconds; requests come far more often.
        if (!lastWatchRequestWriteAt_ || lastWatchRequestWriteAt_->msecsTo(now) >= 30 * 1000) {
            if (environment_.settings) {
                environment_.settings->writeDate(SettingsKeys::lastWatchRequestAt, now);
            }
            lastWatchRequestWriteAt_ = now;
        }
    });
}

void ActivityStore::notePairApproved() {
    onMain([this] {
        pairApprovedAt_ = environment_.now();
        emit pairApprovedAtChanged();
    });
}

void ActivityStore::transferStarted(const TransferStart& transfer) {
    tracker_.begin(transfer.id, transfer.title, transfer.artist, transfer.bytesTotal,
                   transfer.clientIP, transfer.btState, environment_.now());
    sleepGuard_->beginTransfer();
    publishTracker();
    emit transferBegan(tracker_.inFlight().value(transfer.id));
}

void ActivityStore::transferProgressed(const QUuid& id, int64_t bytesSent) {
    onMain([this, id, bytesSent] {
        tracker_.progress(id, bytesSent);
        sleepGuard_->noteProgress();
        publishTracker();
    });
}

void ActivityStore::transferFinished(const QUuid& id, bool completed) {
    onMain([this, id, completed] {
        sleepGuard_->endTransfer();
        const std::optional<TransferTracker::Finished> finished = tracker_.finish(id, completed);
        if (!finished) {
            return;
        }
        publishTracker();
        emit transferEnded(finished->logEntry);
        if (syncTelemetry() && environment_.syncLog) {
            environment_.syncLog->appendSyncLog(finished->logEntry, environment_.now());
        }
    });
}

void ActivityStore::publishTracker() {
    inFlightCount_ = tracker_.inFlight().size();
    emit inFlightCountChanged();
    active_ = tracker_.active();
    emit activeChanged();
    recent_ = tracker_.recent();
    emit recentChanged();
    sessionCount_ = tracker_.sessionCount();
    emit sessionCountChanged();
    sessionBytes_ = tracker_.sessionBytes();
    emit sessionBytesChanged();
}

std::optional<double> ActivityStore::activeFraction() const {
    if (!active_ || active_->bytesTotal <= 0) {
        return std::nullopt;
    }
    return std::min(1.0, static_cast<double>(active_->bytesSent) / static_cast<double>(active_->bytesTotal));
}

std::optional<double> ActivityStore::activeMBps() const {
    if (!active_) {
        return std::nullopt;
    }
    const double elapsed = active_->startedAt.msecsTo(environment_.now()) / 1000.0;
    if (!(elapsed > 0.5)) {
        return std::nullopt;
    }
    return static_cast<double>(active_->bytesSent) / 1048576.0 / elapsed;
}
