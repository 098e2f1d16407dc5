#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Bookkeeping of media transfers to the watch: those running, the last ten completed, and the
// totals since launch. Main thread only; nothing is kept across launches.
class TransferTracker {
public:
    struct Transfer {
        QUuid id;
        QString title;
        std::optional<QString> artist;
        int64_t bytesTotal = 0;
        int64_t bytesSent = 0;
        QDateTime startedAt;
        QString clientIP;
        std::optional<QString> btState;
        QDateTime lastProgressAt;
        bool partial = false; // a part of the song, as a player seeking asks for it
    };
    struct Completed {
        QUuid id; // the entry's own identity, not the transfer's
        QString title;
        int64_t bytes = 0;
        double seconds = 0;
        double mbps = 0; // mebibytes per second
        QString clientIP;
        std::optional<QString> btState;
        QDateTime at;
    };
    struct LogEntry {
        QString track;
        int64_t bytes = 0;
        int64_t totalBytes = 0;
        double seconds = 0; // rounded to two decimals
        double mbps = 0;    // rounded to two decimals
        QString clientIP;
        std::optional<QString> btState;
        bool completed = false; // the song was sent whole
        bool partial = false;   // a part of it was asked for: `completed` is never set for it
    };
    struct Finished {
        std::optional<Completed> completed;
        LogEntry logEntry;
    };

    static constexpr int recentLimit = 10;

    explicit TransferTracker(std::function<QDateTime()> now);

    void begin(const QUuid& id, const QString& title, const std::optional<QString>& artist,
               int64_t bytesTotal, const QString& clientIP, const std::optional<QString>& btState,
               const QDateTime& now, bool partial = false);
    void progress(const QUuid& id, int64_t bytesSent);
    // A part of a song sent to its end counts its bytes, never as a song completed.
    std::optional<Finished> finish(const QUuid& id, bool completed);
    // The in-flight transfer that made progress most recently.
    std::optional<Transfer> active() const;

    const QHash<QUuid, Transfer>& inFlight() const { return inFlight_; }
    const std::vector<Completed>& recent() const { return recent_; }
    int64_t sessionCount() const { return sessionCount_; }
    int64_t sessionBytes() const { return sessionBytes_; }

    // Halves away from zero: 0.125 becomes 0.13.
    static double roundToHundredths(double value);

private:
    std::function<QDateTime()> now_;
    QHash<QUuid, Transfer> inFlight_;
    std::vector<Completed> recent_;
    int64_t sessionCount_ = 0;
    int64_t sessionBytes_ = 0;
};
