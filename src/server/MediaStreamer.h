#pragma once

#include "activity/ActivityEvents.h"
#include "library/snapshot/LibrarySnapshot.h"
#include "server/Reply.h"

#include <QString>
#include <memory>
#include <optional>

class Connection;

// Sends a track's file unchanged as the body of a 200 response: the head with the file's current
// size, then 262,144-byte chunks with one write in flight, reporting the transfer as it goes.
class MediaStreamer {
public:
    static constexpr int64_t chunkBytes = 262144;

    explicit MediaStreamer(std::shared_ptr<ActivityEvents> activity);

    // Starts the transfer and returns at once; the rest runs in send completions on the server
    // thread. When the file cannot be opened nothing is sent, and the reply to send instead
    // ("File unreadable") comes back.
    std::optional<Reply> stream(Connection* connection, const TrackRef& track, const std::optional<QString>& bt);

    static QString contentType(const std::string& suffix);

private:
    struct Transfer;
    void sendNextChunk(const std::shared_ptr<Transfer>& transfer);
    void reportFinished(const QUuid& id, bool completed);

    std::shared_ptr<ActivityEvents> activity_;
};
