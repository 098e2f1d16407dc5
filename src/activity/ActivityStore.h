#pragma once

#include "activity/ActivityEvents.h"
#include "activity/IdleSleepGuard.h"
#include "activity/NowPlayingList.h"
#include "activity/SyncLog.h"
#include "activity/TransferTracker.h"
#include "base/Clock.h"
#include "base/SettingsStore.h"
#include "base/SystemLog.h"
#include "base/ThreadMailbox.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <limits>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

// The one observable account of what the bridge does for the watch, and the single entry point
// for activity events. Its state lives on the main thread; the entry points that other threads
// call only queue their work there.
class ActivityStore : public QObject, public ActivityEvents {
    Q_OBJECT
    Q_PROPERTY(qint64 inFlightCount READ inFlightCount NOTIFY inFlightCountChanged)
public:
    struct Environment {
        std::shared_ptr<SettingsStore> settings;
        Clock now = systemNow; // read on the server thread too (a request's time): thread-safe
        std::shared_ptr<SleepAssertionProvider> sleepProvider;
        // Delayed checks of the sleep guard; by default a main-thread timer.
        IdleSleepGuard::Scheduler schedule;
        LogSink log = SystemLog::sink();
        std::shared_ptr<SyncLog> syncLog;
        // Progress reports reach the main thread in batches at most this far apart; each report in
        // a batch is still applied and published on its own, in order. Zero hands them over as
        // soon as the main thread gets to them.
        std::chrono::milliseconds progressWindow{10};
        // A transfer that has sent nothing for this long is stalled (a client that stopped reading):
        // it no longer counts as moving.
        std::chrono::milliseconds stallAfter{5000};
    };

    explicit ActivityStore(Environment environment, QObject* parent = nullptr);
    ~ActivityStore() override;

    void noteWatchRequest() override;
    void notePairApproved(const QString& watchName) override;
    void transferStarted(const TransferStart& transfer) override;
    void transferProgressed(const QUuid& id, int64_t bytesSent) override;
    void transferFinished(const QUuid& id, bool completed) override;
    void notePlaying(const NowPlaying& playing) override;

    qint64 inFlightCount() const { return inFlightCount_; }
    // Some transfer in flight has sent bytes within `stallAfter`.
    bool transferMoving() const { return transferMoving_; }
    const std::optional<TransferTracker::Transfer>& active() const { return active_; }
    const std::vector<TransferTracker::Completed>& recent() const { return recent_; }
    int64_t sessionCount() const { return sessionCount_; }
    int64_t sessionBytes() const { return sessionBytes_; }
    const std::optional<QDateTime>& lastWatchRequestAt() const { return lastWatchRequestAt_; }
    const std::optional<QDateTime>& pairApprovedAt() const { return pairApprovedAt_; }
    // What other apps play now, the latest first (NowPlayingList).
    std::vector<NowPlaying> playing() const { return playing_.songs(); }
    // The name of the watch paired last, as it gave it.
    const QString& pairedWatchName() const { return pairedWatchName_; }

    // Fraction of the active transfer sent, 0 to 1; none without one or without a size.
    std::optional<double> activeFraction() const;
    // Average MiB per second of the active transfer since it began; none in its first half second.
    std::optional<double> activeMBps() const;

    bool syncTelemetry() const;

signals:
    // Each emitted on every assignment, whether or not the value changed.
    void inFlightCountChanged();
    // Emitted when `transferMoving` changes.
    void transferMovingChanged();
    void activeChanged();
    void recentChanged();
    void sessionCountChanged();
    void sessionBytesChanged();
    void lastWatchRequestAtChanged();
    void pairApprovedAtChanged();
    // One transfer began or ended (completed or not), for front ends that report events.
    void transferBegan(const TransferTracker::Transfer& transfer);
    void transferEnded(const TransferTracker::LogEntry& outcome);
    // `playing` changed; `started` is the song an app has just begun, for front ends that report events.
    void playingChanged();
    void playingStarted(const NowPlaying& started);

private:
    struct TransferEvent {
        enum Kind { Started, Progressed, Finished } kind;
        QUuid id;
        int64_t bytes = 0;
        bool completed = false;
        TransferStart start;
    };

    void onMain(std::function<void()> work);
    void publishTracker();
    // Queues a transfer event for the main thread; an urgent one is taken there at once, progress
    // within the progress window.
    void post(TransferEvent event, bool urgent);
    // Applies every transfer event waiting for the main thread, in the order they were made.
    void deliverTransferEvents();
    void apply(const TransferEvent& event);
    void setTransferMoving(bool moving);
    // Drops the songs whose time is up and sets the timer for the next.
    void expirePlaying();

    Environment environment_;
    qint64 inFlightCount_ = 0;
    bool transferMoving_ = false;
    QTimer stallTimer_;
    std::optional<TransferTracker::Transfer> active_;
    std::vector<TransferTracker::Completed> recent_;
    int64_t sessionCount_ = 0;
    int64_t sessionBytes_ = 0;
    std::optional<QDateTime> lastWatchRequestAt_;
    std::optional<QDateTime> pairApprovedAt_;
    QString pairedWatchName_;
    NowPlayingList playing_;
    QTimer playingTimer_;
    TransferTracker tracker_;
    std::shared_ptr<IdleSleepGuard> sleepGuard_;
    std::optional<QDateTime> lastWatchRequestWriteAt_;
    std::atomic<bool> watchRequestPending_ = false;
    // When the last update of lastWatchRequestAt was posted (milliseconds since 1970).
    std::atomic<int64_t> watchRequestPostedAt_ = std::numeric_limits<int64_t>::min() / 2;
    QTimer checkTimer_;
    std::function<void()> pendingCheck_;
    QTimer mailboxTimer_;
    bool delivering_ = false;
    std::mutex mailboxMutex_;
    std::vector<TransferEvent> mailbox_; // guarded by mailboxMutex_
    bool urgentPosted_ = false;          // guarded by mailboxMutex_
    bool windowPosted_ = false;          // guarded by mailboxMutex_
    ThreadMailbox mainThread_; // last, so that work still queued is dropped first
};
