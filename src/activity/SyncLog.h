#pragma once

#include "activity/TransferTracker.h"

#include <QJsonObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// The telemetry log: one JSON line per finished transfer, appended by one serial worker thread.
// Every failure is silent; a line that cannot be written is lost.
class SyncLog {
public:
    // $XDG_STATE_HOME/orvella-vividu/OrvellaVividu-sync.jsonl (XDG_STATE_HOME: ~/.local/state).
    static QString defaultPath();

    explicit SyncLog(const QString& path);
    // Writes what is still queued, then stops the worker.
    ~SyncLog();

    // Main thread: makes the record, stamped now, and queues it. Returns at once.
    void appendSyncLog(const TransferTracker::LogEntry& entry, const QDateTime& now);
    // Blocks until every queued line has been written (tests, shutdown).
    void flush();

    static QJsonObject record(const TransferTracker::LogEntry& entry, const QDateTime& now);
    // The compact line, members in ascending key order, ending in a line feed.
    static QByteArray line(const QJsonObject& record);

private:
    void run();
    void writeSyncLogLine(const QJsonObject& record);

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<QJsonObject> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    QByteArray path_;
    std::thread worker_;
};
