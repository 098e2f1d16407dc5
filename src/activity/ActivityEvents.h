#pragma once

#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

// A media transfer as the server starts it.
struct TransferStart {
    QUuid id;
    QString title;
    std::optional<QString> artist;
    int64_t bytesTotal = 0;
    QString clientIP;
    std::optional<QString> btState;
    // A part of the song (a player seeking): once sent, what it is, never a song sent whole.
    bool partial = false;
};

// A song another Subsonic app said it has started playing (a scrobble that is not a submission).
struct NowPlaying {
    QString client; // the app's name as it gave it (`c`); may be empty
    QString title;
    std::optional<QString> artist;
    int64_t durationSeconds = 0;
    bool operator==(const NowPlaying&) const = default;
};

// What the server and the pairing service report about the watch. The activity store implements
// it; every entry point may be called from any thread and returns at once, and the work runs on
// the main thread in the order of the calls.
class ActivityEvents {
public:
    virtual ~ActivityEvents() = default;
    virtual void noteWatchRequest() = 0;
    virtual void notePairApproved(const QString& watchName) = 0;
    virtual void transferStarted(const TransferStart& transfer) = 0;
    virtual void transferProgressed(const QUuid& id, int64_t bytesSent) = 0;
    virtual void transferFinished(const QUuid& id, bool completed) = 0;
    virtual void notePlaying(const NowPlaying& playing) = 0;
};
