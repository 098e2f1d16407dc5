#include "server/http/Connection.h"

#include "server/http/AcknowledgementWait.h"

#include "server/http/FileSendJob.h"
#include "server/http/FileWork.h"

#include <QPointer>
#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace {

// How long a finished connection may take to close from the peer's side before it is dropped.
constexpr int lingerMilliseconds = 2000;
// Input discarded while lingering before the connection is dropped regardless.
constexpr qsizetype lingerDiscardLimit = 256 * 1024;

} // namespace

QString Connection::addressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
        return QString::fromLatin1(text);
    }
    if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
            inet_ntop(AF_INET, &v6->sin6_addr.s6_addr[12], text, sizeof(text));
        } else {
            inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
        }
        return QString::fromLatin1(text);
    }
    return QStringLiteral("?");
}

Connection::Connection(int fd, QString clientIP, QObject* parent)
    : QObject(parent), fd_(fd), clientIP_(std::move(clientIP)),
      readNotifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
    readNotifier_->setEnabled(false);
    connect(readNotifier_, &QSocketNotifier::activated, this, &Connection::onReadable);
    requestDeadline_.setSingleShot(true);
    connect(&requestDeadline_, &QTimer::timeout, this, &Connection::closeNow);
    linger_.setSingleShot(true);
    connect(&linger_, &QTimer::timeout, this, &Connection::closeNow);
}

void Connection::enter(Phase phase) {
    switch (phase_) {
    case Phase::readingRequest: requestDeadline_.stop(); break;
    case Phase::sending: fileStall_.stop(); break;
    case Phase::lingering: linger_.stop(); break;
    case Phase::awaitingAnswer:
    case Phase::awaitingAcknowledgement:
    case Phase::ended: break;
    }
    phase_ = phase;
}

QString Connection::localAddress() const {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return QString();
    }
    return addressText(address);
}

Connection::~Connection() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void Connection::receive(qsizetype maxBytes, ReceiveHandler handler) {
    if (ended()) {
        return;
    }
    receiveMax_ = maxBytes;
    receiveHandler_ = std::move(handler);
    readNotifier_->setEnabled(true);
}

void Connection::onReadable() {
    if (phase_ == Phase::lingering) {
        drainAndMaybeClose();
        return;
    }
    if (phase_ == Phase::awaitingAnswer && !receiveHandler_) {
        // Waiting for its answer: an end of stream or a reset is a client that has gone (as nginx
        // reads it); bytes are something else, left for nobody.
        char byte;
        const ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return;
        }
        peerGone_ = n <= 0;
        readNotifier_->setEnabled(false);
        return;
    }
    if (!receiveHandler_) {
        readNotifier_->setEnabled(false);
        return;
    }
    // Read into one buffer of the server thread and keep only what arrived: most reads are a
    // few hundred bytes.
    thread_local std::vector<char> buffer;
    if (buffer.size() < static_cast<size_t>(receiveMax_)) {
        buffer.resize(static_cast<size_t>(receiveMax_));
    }
    const ssize_t n = ::recv(fd_, buffer.data(), static_cast<size_t>(receiveMax_), 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return;
    }
    readNotifier_->setEnabled(false);
    QByteArray bytes(buffer.data(), n > 0 ? n : 0);
    ReceiveHandler handler = std::move(receiveHandler_);
    receiveHandler_ = nullptr;
    handler(std::move(bytes), n == 0, n < 0);
}

void Connection::startRequestDeadline(int milliseconds) {
    if (phase_ == Phase::readingRequest) {
        requestDeadline_.start(milliseconds);
    }
}

void Connection::awaitAnswer() {
    if (phase_ == Phase::readingRequest) {
        enter(Phase::awaitingAnswer);
        receiveHandler_ = nullptr;
        readNotifier_->setEnabled(true); // only to see the peer go: onReadable peeks
    }
}

void Connection::send(QByteArray bytes, SendHandler handler) {
    if (phase_ == Phase::readingRequest || phase_ == Phase::awaitingAnswer) {
        if (phase_ == Phase::awaitingAnswer) {
            readNotifier_->setEnabled(false);
        }
        enter(Phase::sending);
    }
    if (ended()) {
        complete([handler = std::move(handler)] { handler(false); });
        return;
    }
    pending_ = std::move(bytes);
    pendingOffset_ = 0;
    sendHandler_ = std::move(handler);
    pumpSend();
}

void Connection::pumpSend() {
    while (pendingOffset_ < pending_.size()) {
        const ssize_t n = ::send(fd_, pending_.constData() + pendingOffset_,
                                 static_cast<size_t>(pending_.size() - pendingOffset_), MSG_NOSIGNAL);
        if (n > 0) {
            pendingOffset_ += n;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitForWritable(true);
            return;
        }
        break; // the peer is gone
    }
    waitForWritable(false);
    const bool ok = pendingOffset_ >= pending_.size();
    pending_.clear();
    pendingOffset_ = 0;
    SendHandler handler = std::move(sendHandler_);
    sendHandler_ = nullptr;
    complete([handler = std::move(handler), ok] { handler(ok); });
}

void Connection::setFileWork(FileWork* work, int stallMilliseconds) {
    fileWork_ = work;
    fileStall_.setSingleShot(true);
    fileStall_.setInterval(stallMilliseconds);
    connect(&fileStall_, &QTimer::timeout, this, &Connection::fileStalled);
}

void Connection::sendFileChunk(int fileFd, std::shared_ptr<void> keep, int64_t offset, int64_t maxBytes,
                               bool localFile, std::string lane, FileChunkHandler handler) {
    if (phase_ == Phase::readingRequest || phase_ == Phase::awaitingAnswer) {
        if (phase_ == Phase::awaitingAnswer) {
            readNotifier_->setEnabled(false);
        }
        enter(Phase::sending);
    }
    if (ended()) {
        complete([handler = std::move(handler)] { handler(false, 0, 0); });
        return;
    }
    if (!corked_) {
        // Let the kernel fill whole segments across chunk boundaries while a file streams; the
        // half-close at the end pushes out whatever is left.
        const int on = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_CORK, &on, sizeof(on));
        corked_ = true;
    }
    fileFd_ = fileFd;
    fileLocal_ = localFile;
    fileLane_ = std::move(lane);
    fileKeep_ = std::move(keep);
    fileOffset_ = offset;
    fileRemaining_ = maxBytes;
    fileSent_ = 0;
    fileHandler_ = std::move(handler);
    startFileWork();
}


void Connection::startFileWork() {
    fileWorking_ = true;
    auto job = std::make_shared<FileSendJob>();
    job->socket = fd_;
    job->file = fileFd_;
    job->offset = fileOffset_;
    job->remaining = fileRemaining_;
    job->useCopy = fileUseCopy_;
    const auto done = [self = QPointer<Connection>(this), job] {
        if (self) {
            self->fileWorkDone(job->sent, job->error, job->wouldBlock, job->useCopy);
        }
    };
    if (!fileWork_ || inMemory()) {
        job->waitWhenFull = !fileWork_;
        job->run(); // here: no file-work threads, or nothing that must come from the disk
        done();
        return;
    }
    if (fileStall_.interval() > 0) {
        fileStall_.start();
    }
    fileWork_->run([job, keep = fileKeep_] { job->run(); }, done, fileLane_);
}

bool Connection::inMemory() {
    // A network share can make even a read from memory ask its server: never here.
    return fileLocal_ && !fileUseCopy_ && inMemory_.covers(fileKeep_, fileFd_, fileOffset_, fileRemaining_);
}

void Connection::fileWorkDone(int64_t sent, int error, bool wouldBlock, bool useCopy) {
    fileWorking_ = false;
    fileStall_.stop();
    fileUseCopy_ = useCopy;
    fileOffset_ += sent;
    fileSent_ += sent;
    fileRemaining_ -= sent;
    if (ended()) {
        // Given up, or closed, while the job ran: the socket could be let go only now.
        fileKeep_.reset();
        deleteLater();
        return;
    }
    if (wouldBlock && fileRemaining_ > 0 && error == 0) {
        waitForWritable(true);
        return;
    }
    waitForWritable(false);
    FileChunkHandler handler = std::move(fileHandler_);
    fileHandler_ = nullptr;
    fileFd_ = -1;
    fileKeep_.reset();
    const int64_t total = fileSent_;
    const bool ok = error == 0;
    const int reason = error < 0 ? 0 : error;
    complete([handler = std::move(handler), ok, total, reason] { handler(ok, total, reason); });
}

void Connection::fileStalled() {
    if (!fileWorking_ || ended()) {
        return;
    }
    // The file gave no byte for the stall time (a disk that does not answer): the transfer ends
    // and the peer learns it at once. The job may still return, or never: the socket stays open
    // until it does.
    FileChunkHandler handler = std::move(fileHandler_);
    fileHandler_ = nullptr;
    const int64_t sent = fileSent_;
    ::shutdown(fd_, SHUT_RDWR);
    enter(Phase::ended);
    readNotifier_->setEnabled(false);
    waitForWritable(false);
    receiveHandler_ = nullptr;
    if (handler) {
        QMetaObject::invokeMethod(
            this, [handler = std::move(handler), sent] { handler(false, sent, ETIMEDOUT); }, Qt::QueuedConnection);
    }
}

void Connection::onWritable() {
    completions_.newTurn();
    if (fileHandler_) {
        if (!fileWorking_) {
            startFileWork();
        } else {
            waitForWritable(false); // the job under way writes; its end says whether to wait again
        }
    } else if (sendHandler_) {
        pumpSend();
    } else {
        waitForWritable(false);
    }
}

void Connection::waitForWritable(bool wait) {
    // Most answers fit the socket buffer at once: the write notifier is made only when needed.
    if (!writeNotifier_) {
        if (!wait) {
            return;
        }
        writeNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
        connect(writeNotifier_, &QSocketNotifier::activated, this, &Connection::onWritable);
    }
    writeNotifier_->setEnabled(wait);
}

void Connection::complete(std::function<void()> call) { completions_.complete(std::move(call)); }

void Connection::respond(QByteArray message) {
    send(std::move(message), [this](bool) { finish(); });
}

void Connection::finish() {
    if (ended() || phase_ == Phase::lingering) {
        return;
    }
    // Half-close, then wait briefly for the peer to close: closing a socket that still has
    // unread input makes the kernel reset it, and the peer could lose the response. When the
    // request was read to its end and nothing else has come, the peer has nothing more to send
    // and the socket closes at once.
    enter(Phase::lingering);
    receiveHandler_ = nullptr;
    ::shutdown(fd_, SHUT_WR);
    int unread = 0;
    if (requestFullyRead_ && ::ioctl(fd_, FIONREAD, &unread) == 0 && unread == 0) {
        closeNow();
        return;
    }
    linger_.start(lingerMilliseconds);
    readNotifier_->setEnabled(true);
}

int64_t Connection::unacknowledged() const { return ended() ? 0 : AcknowledgementWait::unacknowledged(fd_); }

void Connection::awaitAcknowledged(int stallMilliseconds, std::function<void(int64_t)> progress,
                                   std::function<void(bool)> done) {
    if (ended()) {
        complete([done = std::move(done)] { done(false); });
        return;
    }
    if (corked_) {
        const int off = 0; // the tail of the body, held back for a whole segment, goes now
        setsockopt(fd_, IPPROTO_TCP, TCP_CORK, &off, sizeof(off));
        corked_ = false;
    }
    enter(Phase::awaitingAcknowledgement);
    // Goes by itself once done, or with the connection if that goes first.
    (new AcknowledgementWait(fd_, stallMilliseconds, std::move(progress), std::move(done), this))->start();
}

void Connection::drainAndMaybeClose() {
    char sink[16384];
    qsizetype discarded = 0;
    for (;;) {
        const ssize_t n = ::recv(fd_, sink, sizeof(sink), 0);
        if (n > 0) {
            discarded += n;
            if (discarded > lingerDiscardLimit) {
                closeNow();
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        closeNow(); // end of stream or error
        return;
    }
}

void Connection::cancel() { closeNow(); }

void Connection::closeNow() {
    if (ended()) {
        return;
    }
    enter(Phase::ended);
    readNotifier_->setEnabled(false);
    waitForWritable(false);
    receiveHandler_ = nullptr;
    // A write still under way fails: whoever waits on it must learn that it ended.
    if (SendHandler handler = std::move(sendHandler_)) {
        sendHandler_ = nullptr;
        QMetaObject::invokeMethod(
            this, [handler = std::move(handler)] { handler(false); }, Qt::QueuedConnection);
    }
    if (FileChunkHandler handler = std::move(fileHandler_)) {
        fileHandler_ = nullptr;
        const int64_t sent = fileSent_;
        QMetaObject::invokeMethod(
            this, [handler = std::move(handler), sent] { handler(false, sent, 0); },
            Qt::QueuedConnection);
    }
    if (fileWorking_) {
        ::shutdown(fd_, SHUT_RDWR); // the job still uses the socket: it goes when the job returns
        return;
    }
    deleteLater();
}
