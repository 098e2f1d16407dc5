#pragma once

#include "server/http/CompletionRun.h"
#include "server/http/InMemoryStretch.h"

#include <QByteArray>

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class FileWork;
class QSocketNotifier;
struct sockaddr_storage;

// One accepted TCP connection on the server thread: asynchronous receive, one write at a time,
// file chunks through sendfile(2) on the file-work threads, and the two ways of closing. A
// completion may run inside the call that started the operation, so callers start an operation as
// their last step.
//
// Its life is one phase at a time, each with the one timer that runs in it:
//   readingRequest           the request deadline: a client that never finishes its request goes
//   awaitingAnswer           none of its own: the bridge is making the answer, and whatever makes
//                            it (a file's open, a copy) bounds its own wait
//   sending                  the file stall, while a file-work job sends a chunk of a file
//   awaitingAcknowledgement  the acknowledgement wait's (AcknowledgementWait)
//   lingering                the linger: half-closed, the peer has a moment to close its side
//   ended                    none; the object goes once no file-work job holds its socket
class Connection : public QObject {
    Q_OBJECT
public:
    enum class Phase { readingRequest, awaitingAnswer, sending, awaitingAcknowledgement, lingering, ended };

    // Bytes received (possibly none), whether the peer finished sending, whether the read failed.
    using ReceiveHandler = std::function<void(QByteArray bytes, bool finished, bool failed)>;
    using SendHandler = std::function<void(bool ok)>;
    // Bytes of the file sent by this chunk; 0 with ok means the file had no more bytes. `error`
    // when not ok: the file's errno (EIO, say), ETIMEDOUT when the file gave no byte for the
    // stall time, 0 when the peer went away.
    using FileChunkHandler = std::function<void(bool ok, int64_t sent, int error)>;

    // `clientIP` is the peer's address in text, as accept(2) gave it.
    Connection(int fd, QString clientIP, QObject* parent);

    // The peer's address in text; an IPv4 peer on the dual-stack listener reads as IPv4.
    static QString addressText(const sockaddr_storage& address);
    ~Connection() override;

    // Reads at least 1 and at most `maxBytes` bytes, once.
    void receive(qsizetype maxBytes, ReceiveHandler handler);
    // Sends all of `bytes` as one write.
    void send(QByteArray bytes, SendHandler handler);
    // Where file chunks are read (the server's file-work threads), and how long one may give no
    // byte before the transfer is given up.
    void setFileWork(FileWork* work, int stallMilliseconds);
    // Sends up to `maxBytes` of `fileFd` from `offset`, on a file-work thread. `keep` holds the
    // file open for as long as that thread may read it, even after the transfer gave up on it.
    // Of a file on a local disk (`localFile`), what is in memory already is sent right here, as a
    // single-threaded server would: only what must come from the disk waits for a thread.
    // `lane`: the file system the file lies on (FileWork's lanes).
    void sendFileChunk(int fileFd, std::shared_ptr<void> keep, int64_t offset, int64_t maxBytes, bool localFile,
                       std::string lane, FileChunkHandler handler);
    // Ends the sending direction and closes once the peer has seen everything.
    void finish();
    // What was written that the peer has not acknowledged yet.
    int64_t unacknowledged() const;
    // Pushes out what is held back, then calls `done` once: true when the peer has acknowledged
    // everything written, false when the connection broke or acknowledged nothing more for
    // `stallMilliseconds`. `progress` is told the unacknowledged bytes as they fall.
    void awaitAcknowledged(int stallMilliseconds, std::function<void(int64_t)> progress, std::function<void(bool)> done);
    // The whole request has been read and nothing followed it: once the response is out, the
    // connection can close without waiting for the peer (see finish).
    void requestFullyRead() { requestFullyRead_ = true; }
    // Closes at once; nothing more is sent.
    void cancel();

    // Closes the connection without a response unless its whole request has arrived by then.
    void startRequestDeadline(int milliseconds);
    // The whole request has arrived and its answer is being made: the request deadline stops, and
    // the socket is watched for the peer going away meanwhile.
    void awaitAnswer();
    // The peer closed or reset the connection while its answer was being made: whatever makes the
    // answer (a copy) need not go on for it.
    bool peerGone() const { return peerGone_ || phase_ == Phase::ended; }
    Phase phase() const { return phase_; }

    // Writes `message`, a whole response with "Connection: close", then finishes the connection.
    void respond(QByteArray message);

    QString clientIP() const { return clientIP_; }
    // The address of this computer that the peer connected to; IPv4 peers read as IPv4.
    QString localAddress() const;

private:
    void onReadable();
    void onWritable();
    void pumpSend();
    void startFileWork();
    bool inMemory();
    void fileWorkDone(int64_t sent, int error, bool wouldBlock, bool useCopy);
    void fileStalled();
    void waitForWritable(bool wait);
    void complete(std::function<void()> call);
    void drainAndMaybeClose();
    void closeNow();
    // Leaves the phase before: the timer that ran in it stops.
    void enter(Phase phase);
    bool ended() const { return phase_ == Phase::ended; }

    int fd_;
    QString clientIP_;
    QSocketNotifier* readNotifier_;
    QSocketNotifier* writeNotifier_ = nullptr;
    Phase phase_ = Phase::readingRequest;
    QTimer requestDeadline_; // readingRequest
    QTimer linger_;          // lingering

    ReceiveHandler receiveHandler_;
    qsizetype receiveMax_ = 0;

    QByteArray pending_;
    qsizetype pendingOffset_ = 0;
    SendHandler sendHandler_;

    FileWork* fileWork_ = nullptr;
    QTimer fileStall_;       // sending: a file-work job that gives no byte for this long is given up
    bool fileWorking_ = false; // a job on a file-work thread uses the socket: it stays open, even ended
    int fileFd_ = -1;
    std::shared_ptr<void> fileKeep_;
    int64_t fileOffset_ = 0;
    int64_t fileRemaining_ = 0;
    int64_t fileSent_ = 0;
    bool fileUseCopy_ = false;
    bool fileLocal_ = false;
    std::string fileLane_;
    InMemoryStretch inMemory_; // what of the file may be sent here, without a file-work thread
    bool corked_ = false;
    FileChunkHandler fileHandler_;

    CompletionRun completions_{this};

    bool requestFullyRead_ = false;
    bool peerGone_ = false;
};
