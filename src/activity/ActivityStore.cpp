#include "activity/ActivityStore.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>

ActivityStore::ActivityStore(Environment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)), tracker_(environment_.now) {
    stallTimer_.setSingleShot(true);
    connect(&stallTimer_, &QTimer::timeout, this, [this] { setTransferMoving(false); });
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
    playingTimer_.setSingleShot(true);
    connect(&playingTimer_, &QTimer::timeout, this, &ActivityStore::expirePlaying);
    mailboxTimer_.setSingleShot(true);
    connect(&mailboxTimer_, &QTimer::timeout, this, &ActivityStore::deliverTransferEvents);
    sleepGuard_ = std::make_shared<IdleSleepGuard>(environment_.sleepProvider, environment_.now,
                                                   std::move(schedule), environment_.log, 60, 300);
    if (environment_.settings) {
        if (const std::optional<QDateTime> stored = environment_.settings->readDate(SettingsKeys::lastWatchRequestAt)) {
            lastWatchRequestAt_ = *stored;
        }
    }
}

ActivityStore::~ActivityStore() = default;

void ActivityStore::onMain(std::function<void()> work) {
    // Queued on the main thread in call order; dropped if the store is gone by then.
    mainThread_.post(std::move(work));
}

bool ActivityStore::syncTelemetry() const {
    return environment_.settings && environment_.settings->readBool(SettingsKeys::syncTelemetry);
}

void ActivityStore::noteWatchRequest() {
    // Requests can arrive thousands of times a second: while one update waits for the main
    // thread, further ones add nothing (the update takes the time when it runs), nor do those
    // within a quarter of a second of the last update, which "just now" does not tell apart.
    const int64_t now = environment_.now().toMSecsSinceEpoch();
    const int64_t last = watchRequestPostedAt_.load(std::memory_order_relaxed);
    if ((now >= last && now - last < 250) ||
        watchRequestPending_.exchange(true)) {
        return;
    }
    watchRequestPostedAt_.store(now, std::memory_order_relaxed);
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

void ActivityStore::notePairApproved(const QString& watchName) {
    onMain([this, watchName] {
        pairApprovedAt_ = environment_.now();
        pairedWatchName_ = watchName;
        emit pairApprovedAtChanged();
    });
}

void ActivityStore::notePlaying(const NowPlaying& playing) {
    onMain([this, playing] {
        playing_.begin(playing, environment_.now());
        emit playingStarted(playing);
        expirePlaying();
        emit playingChanged();
    });
}

void ActivityStore::expirePlaying() {
    const QDateTime now = environment_.now();
    const bool changed = playing_.expire(now);
    playingTimer_.stop();
    if (const std::optional<QDateTime> next = playing_.nextEnd()) {
        playingTimer_.start(std::chrono::milliseconds(std::max<qint64>(0, now.msecsTo(*next)) + 10));
    }
    if (changed) {
        emit playingChanged();
    }
}

// A fast download reports thousands of chunks a second, and waking the main thread for each report
// costs more than the work itself. So the transfer events wait in one mailbox, in the order they
// were made, and the main thread takes them in batches: at once for a start or a finish, within
// the progress window for progress alone. Each event is still applied and published on its own.
void ActivityStore::transferStarted(const TransferStart& transfer) {
    TransferEvent event{TransferEvent::Started, transfer.id, 0, false, transfer};
    if (QThread::currentThread() != thread()) {
        post(std::move(event), true);
        return;
    }
    {
        const std::lock_guard lock(mailboxMutex_);
        mailbox_.push_back(std::move(event));
    }
    deliverTransferEvents(); // on the main thread it takes effect at once
}

void ActivityStore::transferProgressed(const QUuid& id, int64_t bytesSent) {
    post({TransferEvent::Progressed, id, bytesSent, false, {}}, false);
}

void ActivityStore::transferFinished(const QUuid& id, bool completed) {
    post({TransferEvent::Finished, id, 0, completed, {}}, true);
}

void ActivityStore::post(TransferEvent event, bool urgent) {
    bool wake = false;
    bool waitForWindow = false;
    {
        const std::lock_guard lock(mailboxMutex_);
        mailbox_.push_back(std::move(event));
        if (urgent || environment_.progressWindow.count() <= 0) {
            wake = !std::exchange(urgentPosted_, true);
        } else {
            waitForWindow = !std::exchange(windowPosted_, true);
        }
    }
    if (wake) {
        onMain([this] { deliverTransferEvents(); });
    } else if (waitForWindow) {
        onMain([this] {
            if (!mailboxTimer_.isActive()) {
                mailboxTimer_.start(environment_.progressWindow);
            }
        });
    }
}

void ActivityStore::deliverTransferEvents() {
    if (delivering_) {
        return; // a listener spun the event loop: the outer call goes on with what came since
    }
    delivering_ = true;
    mailboxTimer_.stop();
    for (;;) {
        std::vector<TransferEvent> events;
        {
            const std::lock_guard lock(mailboxMutex_);
            events.swap(mailbox_);
            urgentPosted_ = false;
            windowPosted_ = false;
        }
        if (events.empty()) {
            break;
        }
        for (const TransferEvent& event : events) {
            apply(event);
        }
    }
    delivering_ = false;
}

void ActivityStore::apply(const TransferEvent& event) {
    switch (event.kind) {
    case TransferEvent::Started: {
        const TransferStart& t = event.start;
        tracker_.begin(t.id, t.title, t.artist, t.bytesTotal, t.clientIP, t.btState, environment_.now(), t.partial);
        sleepGuard_->beginTransfer();
        setTransferMoving(true);
        publishTracker();
        emit transferBegan(tracker_.inFlight().value(t.id));
        return;
    }
    case TransferEvent::Progressed:
        tracker_.progress(event.id, event.bytes);
        sleepGuard_->noteProgress();
        setTransferMoving(true);
        publishTracker();
        return;
    case TransferEvent::Finished: {
        sleepGuard_->endTransfer();
        const std::optional<TransferTracker::Finished> finished = tracker_.finish(event.id, event.completed);
        if (!finished) {
            return;
        }
        if (tracker_.inFlight().isEmpty()) {
            setTransferMoving(false);
        }
        publishTracker();
        emit transferEnded(finished->logEntry);
        if (syncTelemetry() && environment_.syncLog) {
            environment_.syncLog->appendSyncLog(finished->logEntry, environment_.now());
        }
        return;
    }
    }
}

void ActivityStore::setTransferMoving(bool moving) {
    if (moving) {
        stallTimer_.start(environment_.stallAfter); // from the latest bytes sent
    } else {
        stallTimer_.stop();
    }
    if (moving != transferMoving_) {
        transferMoving_ = moving;
        emit transferMovingChanged();
    }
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
