/*
 * Writes finished transfers to a log file without making the caller wait for the disk. The
 * caller's side turns an entry into a JSON object and queues it under the lock; the worker takes
 * objects off in order and writes them with the lock released. One condition variable serves both
 * directions: it wakes the worker for new work or stopping, and flush() when a write is done.
 */
#include "activity/SyncLog.h"

#include "base/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

QString SyncLog::defaultPath() {
    return XdgPaths::stateHome() + QStringLiteral("/orvella-vividu/OrvellaVividu-sync.jsonl");
}

SyncLog::SyncLog(const QString& path) : path_(QFile::encodeName(path)) {
    worker_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "ov-synclog");
        run();
    });
}

SyncLog::~SyncLog() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The join must come after the lock is released, since the worker needs it to see stopping_
    // and to drain the queue.
    worker_.join();
}

QJsonObject SyncLog::record(const TransferTracker::LogEntry& entry, const QDateTime& now) {
    // The casts pick the qint64 constructor of QJsonValue; where int64_t is a different type of
    // the same width, the call would be ambiguous without them.
    return QJsonObject{
        {QStringLiteral("ts"), now.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("track"), entry.track},
        {QStringLiteral("bytes"), static_cast<qint64>(entry.bytes)},
        {QStringLiteral("totalBytes"), static_cast<qint64>(entry.totalBytes)},
        {QStringLiteral("seconds"), entry.seconds},
        {QStringLiteral("mbps"), entry.mbps},
        {QStringLiteral("clientIP"), entry.clientIP},
        {QStringLiteral("watchBT"), entry.btState.value_or(QStringLiteral("n/a"))},
        {QStringLiteral("completed"), entry.completed},
    };
}

QByteArray SyncLog::line(const QJsonObject& record) {
    // QJsonObject keeps its members sorted by key, which is the order the file uses.
    return QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
}

void SyncLog::appendSyncLog(const TransferTracker::LogEntry& entry, const QDateTime& now) {
    {
        std::lock_guard guard(lock_);
        queue_.push_back(record(entry, now));
    }
    changed_.notify_all();
}

void SyncLog::flush() {
    std::unique_lock guard(lock_);
    // An empty queue is not enough: the worker removes a record before writing it, so writing_
    // covers the one in its hands.
    changed_.wait(guard, [&] { return queue_.empty() && !writing_; });
}

void SyncLog::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        changed_.wait(guard, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return; // stopping, and everything is written
        }
        const QJsonObject next = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        // Unlocked during the write, so a slow disk never blocks appendSyncLog().
        guard.unlock();
        writeSyncLogLine(next);
        guard.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

void SyncLog::writeSyncLogLine(const QJsonObject& record) {
    const QByteArray bytes = line(record);
    // Done for each line, so a folder removed while the program runs is made again.
    QDir().mkpath(QFileInfo(QFile::decodeName(path_)).absolutePath());
    // One write of the whole line with O_APPEND: lines never interleave or overwrite.
    const int fd = ::open(path_.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    ::close(fd);
}
