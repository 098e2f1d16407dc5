#include "server/media/MediaStreamer.h"

#include "host/FileSystems.h"
#include "library/converted/ConvertedCache.h"
#include "library/snapshot/TrackRules.h"
#include "server/http/Connection.h"
#include "server/http/FileWork.h"
#include "server/http/Replies.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A song's file, open for as long as anyone may read it: the transfer, or a file-work job still
// reading it after the transfer gave up.
struct OpenFile {
    int fd = -1;
    bool local = false; // on a local disk, not a network share
    std::string lane;   // the file system it lies on, which its file work is counted by
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

// A file's open under way, on a file-work thread: what it found, and the requests waiting for it.
struct MediaStreamer::Opening {
    struct Opened {
        std::shared_ptr<OpenFile> file = std::make_shared<OpenFile>();
        int64_t size = 0;
        bool readable = false;
    };
    std::shared_ptr<Opened> opened = std::make_shared<Opened>();
    std::vector<std::function<void()>> waiting;
};

struct MediaStreamer::Transfer {
    Connection* connection = nullptr;
    std::shared_ptr<OpenFile> file;
    QString path; // for the log
    QUuid id;
    int64_t start = 0;    // the first byte of the file sent: 0, or where the range asked for starts
    int64_t total = 0;    // where the body ends in the file
    int64_t sent = 0;     // the file's bytes up to here handed to the socket
    int64_t reported = 0; // acknowledged by the peer, as last reported

    void closeFile() { file.reset(); }
};

MediaStreamer::MediaStreamer(std::shared_ptr<ActivityEvents> activity, FileWork* fileWork, LogSink log,
                             int stallMilliseconds)
    : activity_(std::move(activity)), fileWork_(fileWork), log_(std::move(log)), stallMs_(stallMilliseconds) {}

void MediaStreamer::stream(Connection* connection, const StreamTrack& request) {
    const TrackRef& track = request.track;
    const std::optional<QString>& bt = request.bt;
    const Reply& unreadableReply = request.unreadable;
    auto transfer = std::make_shared<Transfer>();
    transfer->connection = connection;
    const bool copy = !request.copyFile.empty();
    transfer->path = QString::fromUtf8(copy ? request.copyFile.c_str() : track->location.c_str());
    const std::string location = copy ? request.copyFile : std::string(track->location.c_str());
    const bool converted = track->converted || copy;
    // A file whose open is under way (a disk spinning up, a watch asking again) is not opened a
    // second time: the request joins the one waiting, and no other thread is held for it.
    const std::string key = location + (converted ? "\x01" : "");
    const auto pending = opening_.find(key);
    const std::shared_ptr<Opening> opening = pending != opening_.end() ? pending->second : std::make_shared<Opening>();
    const std::shared_ptr<Opening::Opened> opened = opening->opened;
    const std::string lane = FileSystems::laneOf(location);
    auto open = [opened, location, converted, lane] {
        opened->file->lane = lane;
        opened->file->fd = ::open(location.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        // Only a regular file has a size to announce; a folder or device in its place is unreadable.
        if (opened->file->fd < 0 || ::fstat(opened->file->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            return;
        }
        if (converted) {
            // A converted copy: the cache keeps it while it is streamed, and knows it was just streamed.
            ConvertedCache::holdForReading(opened->file->fd);
        }
        opened->size = info.st_size;
        opened->file->local = !FileSystems::networkKindOf(opened->file->fd);
        opened->readable = true;
    };
    const auto unreadable = [message = Replies::message(unreadableReply)](Connection* to) { to->respond(message); };
    auto answered = std::make_shared<bool>(false); // server thread only: opened, or given up
    const QString type = copy ? request.copyType : QString::fromLatin1(TrackRules::contentType(track->suffix.view()));
    auto done = [this, self = QPointer<Connection>(connection), transfer, opened, track, bt, answered, unreadable,
                 range = request.range, headOnly = request.headOnly, type] {
        if (*answered || !self) {
            return; // given up, or the client went meanwhile: the file closes with the last holder
        }
        *answered = true;
        if (!opened->readable) {
            unreadable(self); // answered before any byte of the file is sent
            return;
        }
        const ByteRange part = ByteRange::of(range, opened->size);
        if (part.kind == ByteRange::Kind::unsatisfiable) {
            self->respond(Replies::head(416, type, 0,
                                        "Content-Range: " + part.contentRange(opened->size) + "\r\n"));
            return;
        }
        if (headOnly) { // what a GET would announce, and nothing of the file
            self->respond(part.kind == ByteRange::Kind::part
                              ? Replies::head(206, type, part.length(),
                                              "Content-Range: " + part.contentRange(opened->size) +
                                                  "\r\nAccept-Ranges: bytes\r\n")
                              : Replies::head(200, type, opened->size,
                                              "Accept-Ranges: bytes\r\n"));
            return;
        }
        transfer->file = opened->file;
        transfer->total = opened->size;
        begin(transfer, track, bt, part, type);
    };
    if (!fileWork_) {
        open();
        done();
        return;
    }
    if (stallMs_ > 0) {
        QTimer::singleShot(stallMs_, connection, [this, connection, transfer, answered, unreadable] {
            if (*answered) {
                return;
            }
            *answered = true;
            logStop(*transfer, ETIMEDOUT);
            unreadable(connection);
        });
    }
    opening->waiting.push_back(std::move(done));
    if (pending != opening_.end()) {
        return;
    }
    opening_.emplace(key, opening);
    fileWork_->run(std::move(open),
                   [this, key, opening] {
                       opening_.erase(key);
                       for (const std::function<void()>& waiter : opening->waiting) {
                           waiter();
                       }
                   },
                   lane);
}

void MediaStreamer::begin(const std::shared_ptr<Transfer>& transfer, const TrackRef& track,
                          const std::optional<QString>& bt, const ByteRange& range, const QString& type) {
    Connection* connection = transfer->connection;
    transfer->id = QUuid::createUuid();
    const int64_t size = transfer->total;
    const bool part = range.kind == ByteRange::Kind::part;
    if (part) {
        transfer->start = transfer->sent = range.first;
        transfer->total = range.last + 1;
    }
    TransferStart start{transfer->id,
                        QString::fromUtf8(track->title.c_str()),
                        track->artist ? std::optional(QString::fromUtf8((*track->artist).c_str()))
                                      : std::nullopt,
                        transfer->total - transfer->start,
                        connection->clientIP(),
                        bt,
                        !range.coversWhole(size)};
    if (activity_) {
        activity_->transferStarted(start);
    }

    // Without a Range header the head is as it always was.
    QByteArray head = part ? Replies::head(206, type, range.length(),
                                           "Content-Range: " + range.contentRange(size) + "\r\nAccept-Ranges: bytes\r\n")
                           : Replies::head(200, type, transfer->total);
    connection->send(std::move(head), [this, transfer](bool ok) {
        if (!ok) {
            transfer->closeFile();
            reportFinished(transfer->id, false);
            transfer->connection->cancel();
            return;
        }
        sendNextChunk(transfer);
    });
}

void MediaStreamer::logStop(const Transfer& transfer, int error) {
    if (!log_) {
        return;
    }
    const QString why = error == ETIMEDOUT
                            ? QStringLiteral("the disk gave no byte for %1 s").arg(stallMs_ / 1000.0)
                            : QString::fromLocal8Bit(std::strerror(error));
    log_(QStringLiteral("OrvellaVividu: sending \"%1\" to %2 stopped: %3")
             .arg(transfer.path, transfer.connection->clientIP(), why));
}

void MediaStreamer::reportFinished(const QUuid& id, bool completed) {
    if (activity_) {
        activity_->transferFinished(id, completed);
    }
}

void MediaStreamer::reportAcknowledged(const std::shared_ptr<Transfer>& transfer, int64_t unacknowledged) {
    // What the peer has of the body: the bytes handed over less those it has not acknowledged
    // (the head's few bytes count among them at first, which only holds progress back a little).
    const int64_t acknowledged = std::max<int64_t>(0, transfer->sent - transfer->start - unacknowledged);
    if (acknowledged > transfer->reported) {
        transfer->reported = acknowledged;
        if (activity_) {
            activity_->transferProgressed(transfer->id, acknowledged);
        }
    }
}

void MediaStreamer::sendNextChunk(const std::shared_ptr<Transfer>& transfer) {
    // The body never goes past the announced length, even when the file grows meanwhile: more
    // bytes would break the response's framing.
    if (transfer->sent >= transfer->total) {
        transfer->closeFile();
        // Sent when the peer has it all: the last bytes may sit in the socket's buffers for
        // seconds, and a peer that goes away meanwhile never got the song.
        transfer->connection->awaitAcknowledged(
            stallMs_ > 0 ? stallMs_ : 30000,
            [this, transfer](int64_t unacknowledged) { reportAcknowledged(transfer, unacknowledged); },
            [this, transfer](bool ok) {
                reportFinished(transfer->id, ok);
                if (ok) {
                    transfer->connection->finish();
                } else {
                    transfer->connection->cancel();
                }
            });
        return;
    }
    const int64_t chunk = std::min<int64_t>(fileWork_ ? fileWorkChunkBytes : chunkBytes, transfer->total - transfer->sent);
    transfer->connection->sendFileChunk(
        transfer->file->fd, transfer->file, transfer->sent, chunk, transfer->file->local, transfer->file->lane,
        [this, transfer](bool ok, int64_t sent, int error) {
            if (!ok) {
                if (error != 0) {
                    logStop(*transfer, error); // the file's fault, not the client's: say so
                }
                transfer->closeFile();
                reportFinished(transfer->id, false);
                transfer->connection->cancel();
                return;
            }
            if (sent == 0) { // the file ended before its announced size: it shrank
                transfer->closeFile();
                reportFinished(transfer->id, false);
                transfer->connection->finish();
                return;
            }
            transfer->sent += sent;
            reportAcknowledged(transfer, transfer->connection->unacknowledged());
            sendNextChunk(transfer);
        });
}
