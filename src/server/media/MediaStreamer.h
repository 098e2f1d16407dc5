#pragma once

#include "activity/ActivityEvents.h"
#include "base/SystemLog.h"
#include "library/snapshot/LibrarySnapshot.h"
#include "server/http/ByteRange.h"
#include "server/media/StreamTrack.h"

#include <QString>
#include <memory>
#include <string>
#include <unordered_map>
#include <optional>

class Connection;
class FileWork;

// Sends a track's file (or a copy made of it) unchanged: the whole file as a 200 response, the
// part a Range asks for as 206, a Range beyond the end as 416, the head alone for HEAD. The head
// carries the file's size when it was opened; the body goes in chunks of up to 4 MiB with one write
// in flight, reporting the transfer as far as the peer has acknowledged it, and as finished once
// the peer has acknowledged all of it. The file is opened and read on the file-work threads, so
// that a disk that hangs holds up only its own transfer; one that gives no byte for
// `stallMilliseconds` ends it as failed, and the log says why, as it does for a file that cannot
// be read in the middle (EIO).
class MediaStreamer {
public:
    // What one chunk sends at most without file-work threads (tests): the socket's pace.
    static constexpr int64_t chunkBytes = 262144;
    // What one file-work job sends at most: large enough that handing it between threads costs
    // little beside the bytes, small enough that progress shows.
    static constexpr int64_t fileWorkChunkBytes = 4 * 1024 * 1024;

    MediaStreamer(std::shared_ptr<ActivityEvents> activity, FileWork* fileWork = nullptr, LogSink log = {},
                  int stallMilliseconds = 30000);

    // Starts the transfer and returns at once; the rest runs in completions on the server thread.
    // When the file cannot be opened nothing of it is sent: the connection is answered with the
    // Subsonic error "File unreadable" (`StreamTrack::unreadable`). A Range header asks for a part
    // of the file (206), one beyond its end is answered 416, and a HEAD request gets the head alone.
    // A copy made for the client (`StreamTrack::copyFile`) is sent in place of the track's file.
    void stream(Connection* connection, const StreamTrack& request);

private:
    struct Opening;
    struct Transfer;
    void begin(const std::shared_ptr<Transfer>& transfer, const TrackRef& track, const std::optional<QString>& bt,
               const ByteRange& range, const QString& type);
    void sendNextChunk(const std::shared_ptr<Transfer>& transfer);
    void reportFinished(const QUuid& id, bool completed);
    // Progress as far as the peer has acknowledged the body.
    void reportAcknowledged(const std::shared_ptr<Transfer>& transfer, int64_t unacknowledged);
    void logStop(const Transfer& transfer, int error);

    std::shared_ptr<ActivityEvents> activity_;
    FileWork* fileWork_;
    // The opens under way, by file: server thread only.
    std::unordered_map<std::string, std::shared_ptr<Opening>> opening_;
    LogSink log_;
    int stallMs_;
};
