/*
 * Opens a track's file, announces its size in the head and sends the body as a chain of
 * asynchronous sends, where each completion asks for the next chunk. The state of one response
 * lives in a Transfer shared by those completions. However a started transfer ends, the file is
 * closed, the end is reported and the connection is then finished or cancelled. The completions
 * capture `this` and the raw connection pointer, so both must outlive the transfer.
 */
#include "server/MediaStreamer.h"

#include "library/converted/ConvertedCache.h"
#include "server/Connection.h"
#include "server/Replies.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Held by the send completions through a shared_ptr: when the last of them is dropped, even
// uncalled, the destructor closes the file.
struct MediaStreamer::Transfer {
    Connection* connection = nullptr;
    int fd = -1;
    QUuid id;
    int64_t total = 0;
    int64_t sent = 0;

    // May be called more than once: `fd` becomes -1, so a later call cannot close a number the
    // system has since given to another file.
    void closeFile() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~Transfer() { closeFile(); }
};

MediaStreamer::MediaStreamer(std::shared_ptr<ActivityEvents> activity)
    : activity_(std::move(activity)) {}

QString MediaStreamer::contentType(const std::string& suffix) {
    static const std::unordered_map<std::string, QString> types = {
        {"mp3", QStringLiteral("audio/mpeg")},  {"m4a", QStringLiteral("audio/mp4")},
        {"m4b", QStringLiteral("audio/mp4")},   {"aac", QStringLiteral("audio/aac")},
        {"wav", QStringLiteral("audio/wav")},   {"aif", QStringLiteral("audio/aiff")},
        {"aiff", QStringLiteral("audio/aiff")}, {"caf", QStringLiteral("audio/x-caf")},
        {"alac", QStringLiteral("audio/mp4")},
    };
    // The match is exact: "mp3" is found, while "MP3" or ".mp3" gets the fallback type.
    const auto found = types.find(suffix);
    return found == types.end() ? QStringLiteral("application/octet-stream") : found->second;
}

std::optional<Reply> MediaStreamer::stream(Connection* connection, const TrackRef& track,
                                           const std::optional<QString>& bt) {
    auto transfer = std::make_shared<Transfer>();
    transfer->connection = connection;
    transfer->fd = ::open(track->location.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // Only a regular file has a size to announce; a folder or device in its place is unreadable.
    if (transfer->fd < 0 || ::fstat(transfer->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        transfer->closeFile();
        return Replies::subsonicError(Replies::SubsonicCode::notFound, QStringLiteral("File unreadable"));
    }
    if (track->converted) {
        // A converted copy: the cache keeps it while it is streamed, and knows it was just streamed.
        ConvertedCache::holdForReading(transfer->fd);
    }
    transfer->total = info.st_size;
    transfer->id = QUuid::createUuid();

    TransferStart start{transfer->id,
                        QString::fromUtf8(track->title.c_str()),
                        track->artist ? std::optional(QString::fromUtf8((*track->artist).c_str()))
                                      : std::nullopt,
                        transfer->total,
                        connection->clientIP(),
                        bt};
    // Reported before the head goes out, so a failed head still ends a transfer that was
    // announced.
    if (activity_) {
        activity_->transferStarted(start);
    }

    QByteArray head = Replies::head(200, contentType(track->suffix.str()), transfer->total);
    connection->send(std::move(head), [this, transfer](bool ok) {
        if (!ok) {
            transfer->closeFile();
            reportFinished(transfer->id, false);
            transfer->connection->cancel();
            return;
        }
        sendNextChunk(transfer);
    });
    return std::nullopt;
}

void MediaStreamer::reportFinished(const QUuid& id, bool completed) {
    if (activity_) {
        activity_->transferFinished(id, completed);
    }
}

void MediaStreamer::sendNextChunk(const std::shared_ptr<Transfer>& transfer) {
    // The body never goes past the announced length, even when the file grows meanwhile: more
    // bytes would break the response's framing.
    if (transfer->sent >= transfer->total) {
        transfer->closeFile();
        reportFinished(transfer->id, true);
        transfer->connection->finish();
        return;
    }
    // A file of 600,000 bytes goes out as 262,144, 262,144 and 75,712. An empty file completes at
    // the test above without a chunk.
    const int64_t chunk = std::min<int64_t>(chunkBytes, transfer->total - transfer->sent);
    transfer->connection->sendFileChunk(
        transfer->fd, transfer->sent, chunk, [this, transfer](bool ok, int64_t sent) {
            if (!ok) {
                transfer->closeFile();
                reportFinished(transfer->id, false);
                transfer->connection->cancel();
                return;
            }
            // `sent` would not advance, so going on would ask for the same offset for ever. The
            // connection is finished as after a whole body, but the transfer is reported as not
            // completed.
            if (sent == 0) { // the file ended before its announced size: it shrank
                transfer->closeFile();
                reportFinished(transfer->id, false);
                transfer->connection->finish();
                return;
            }
            // Advances by what was really sent: after 100,000 bytes of the first chunk, the next
            // one starts at offset 100,000.
            transfer->sent += sent;
            if (activity_) {
                activity_->transferProgressed(transfer->id, transfer->sent);
            }
            sendNextChunk(transfer);
        });
}
