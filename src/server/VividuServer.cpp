/*
 * Listens on a TCP port and takes a connection from accept to answer on one server thread, which
 * start() launches and the destructor ends. accept() enters it in open_ and idle_,
 * receiveRequest() reads until a request is framed, handleRequest() parses it and asks the router,
 * and write() sends the result as a stream, a copy or a plain reply. The two lists are used on
 * that thread only and need no lock; setPassword() and the completions of file work reach it by
 * posting to serverThread_.
 */
#include "server/VividuServer.h"

#include "server/Router.h"
#include "server/http/Connection.h"
#include "server/http/FileWork.h"
#include "server/http/Listener.h"
#include "server/http/Replies.h"
#include "server/media/CopyDelivery.h"
#include "server/media/MediaStreamer.h"

#include <QPointer>

#include <QSocketNotifier>
#include <unordered_map>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>


// Members are initialised in declaration order, and this list relies on it: the log and activity
// are copied before their last use moves them, and fileWork_ exists before streamer_ takes its
// pointer. The completion lambda reads serverThread_ only when called, as it is still null here.
VividuServer::VividuServer(Collaborators collaborators, Options options)
    : copies_(std::move(collaborators.copies)), transcoding_(std::move(collaborators.transcoding)),
      transcodeLog_(collaborators.log), fileWork_(std::make_unique<FileWork>(options.fileWork,
                                           [this](std::function<void()> done) { serverThread_->post(std::move(done)); })),
      streamer_(std::make_unique<MediaStreamer>(collaborators.activity, fileWork_.get(), std::move(collaborators.log),
                                                options.transferStallMs)),
      router_(std::make_unique<Router>(std::move(collaborators.config),
                                       std::move(collaborators.index),
                                       std::move(collaborators.pairService),
                                       std::move(collaborators.activity), std::move(collaborators.plays))),
      options_(options) {
    thread_.setObjectName(QStringLiteral("dev.kestrand.orvella-vividu.server"));
}

VividuServer::~VividuServer() {
    if (thread_.isRunning()) {
        // Connections and notifiers belong to the server thread and are destroyed there; once
        // that is done, nothing of ours runs on it any more.
        serverThread_->postAndWait([this] {
            copyDelivery_.reset(); // its runs end, and their partial files go
            delete context_;
            context_ = nullptr;
        });
        // serverThread_ is let go last, after the thread has ended, because completions of file
        // work post through it.
        fileWork_.reset(); // what a job still under way posts from now on is dropped
        thread_.quit();
        thread_.wait();
        serverThread_.reset();
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
    }
}

void VividuServer::setPassword(const QString& password) {
    if (!serverThread_) {
        router_->setPassword(password); // not started: no server thread yet
        return;
    }
    // Requests are answered on the server thread, so the change is queued there; those handled
    // before it still see the old password.
    serverThread_->post([this, password] { router_->setPassword(password); });
}

std::optional<QString> VividuServer::start() {
    QString error;
    listenFd_ = Listener::listenOn(options_.port, &error, &listenError_);
    if (listenFd_ < 0) {
        return error;
    }
    port_ = Listener::boundPort(listenFd_);
    // Made before the thread starts, so that all of it is there before the thread's first step.
    context_ = new QObject;
    context_->moveToThread(&thread_);
    serverThread_ = std::make_unique<ThreadMailbox>();
    serverThread_->moveToThread(&thread_);
    thread_.start();
    // A socket notifier must be made in the thread whose event loop serves it, hence the post
    // instead of making it here.
    serverThread_->post([this] {
        if (copies_) {
            copyDelivery_ = std::make_unique<CopyDelivery>(*copies_, transcoding_, transcodeLog_, context_,
                                                           fileWork_.get(), streamer_.get(), options_.transferStallMs);
        }
        acceptNotifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, context_);
        QObject::connect(acceptNotifier_, &QSocketNotifier::activated, context_, [this] { accept(); });
    });
    return std::nullopt;
}

void VividuServer::accept() {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t peerLength = sizeof(peer);
        const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &peerLength,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: pause accepting briefly instead of spinning on the
                // listener; pending clients wait in the backlog.
                acceptNotifier_->setEnabled(false);
                QTimer::singleShot(100, context_, [this] { acceptNotifier_->setEnabled(true); });
            }
            return;
        }
        // At a cap of 4096 with 4096 open, makeRoom() brings the count to 4095 and the new
        // connection makes it 4096 again; if none is idle, the newcomer is closed.
        if (static_cast<int>(open_.size()) >= options_.maxConnections && !makeRoom()) {
            ::close(fd);
            continue;
        }
        auto* connection = new Connection(fd, Connection::addressText(peer), context_);
        connection->setFileWork(fileWork_.get(), options_.transferStallMs);
        open_.insert(connection);
        idle_.push_back(connection);
        // The pointer serves only as a key here, since the Connection part is already gone when
        // destroyed is emitted. Removing one that makeRoom() or a whole request already took out
        // does nothing.
        QObject::connect(connection, &QObject::destroyed, context_, [this, connection] {
            open_.erase(connection);
            idle_.remove(connection);
        });
        connection->startRequestDeadline(options_.requestTimeoutMs);
        receiveRequest(connection, QByteArray(), 0);
    }
}

bool VividuServer::makeRoom() {
    std::unordered_map<QString, int> idleOf;
    QString most;
    int mostIdle = 0;
    for (Connection* idle : idle_) {
        // Only a higher count takes the lead, so on a tie the address that got there first loses
        // one: with idle connections from A, B, B, A both end at 2, and B's older one is closed.
        if (const int count = ++idleOf[idle->clientIP()]; count > mostIdle) {
            most = idle->clientIP();
            mostIdle = count;
        }
    }
    for (Connection* idle : idle_) {
        if (idle->clientIP() == most) {
            // Counted out now; the object goes at the next turn of the loop.
            open_.erase(idle);
            // This invalidates the loop's iterator, so the function must return without another
            // step.
            idle_.remove(idle);
            idle->cancel();
            return true;
        }
    }
    return false;
}

void VividuServer::receiveRequest(Connection* connection, QByteArray buffer, qsizetype resumeFrom) {
    // receive() only stores the handler and arms the notifier, so calling it again from inside the
    // handler does not nest. The buffer moves from one handler to the next, and resumeFrom tells
    // frame() where to go on.
    connection->receive(RequestParser::readChunkBytes, [this, connection, buffer = std::move(buffer), resumeFrom](
                                                           QByteArray bytes, bool finished, bool failed) mutable {
        buffer += bytes;
        RequestParser::Frame frame = RequestParser::frame(buffer, resumeFrom);
        switch (frame.kind) {
        case RequestParser::Frame::Kind::needMore:
            if (finished || failed) {
                connection->cancel();
            } else {
                receiveRequest(connection, std::move(buffer), frame.resumeFrom);
            }
            return;
        case RequestParser::Frame::Kind::overlong:
            connection->cancel();
            return;
        case RequestParser::Frame::Kind::tooLarge:
            connection->respond(Replies::message(Replies::payloadTooLarge()));
            return;
        case RequestParser::Frame::Kind::bad:
            connection->respond(Replies::message(Replies::badRequest()));
            return;
        case RequestParser::Frame::Kind::complete:
            // Off the idle list before the answer is begun, so makeRoom() can no longer pick it.
            idle_.remove(connection);
            if (frame.nothingFollows) {
                connection->requestFullyRead();
            }
            // Whatever makes the answer bounds its own wait: a client waiting for a copy being
            // made, or for a disk, is not idle.
            connection->awaitAnswer();
            handleRequest(connection, frame.head, frame.body);
            return;
        }
    });
}

void VividuServer::handleRequest(Connection* connection, const QString& head,
                                 const QByteArray& body) {
    std::optional<ParsedRequest> request = RequestParser::parseRequest(head);
    if (!request) {
        connection->respond(Replies::message(Replies::badRequest()));
        return;
    }
    if (request->path == QLatin1String("/pair/request")) {
        request->localAddress = connection->localAddress(); // where the watch reached us
    }
    write(connection, router_->answer(*request, body));
}

void VividuServer::write(Connection* connection, RouteResult result) {
    if (auto* stream = std::get_if<StreamTrack>(&result)) {
        // Without copies_ there is no copyDelivery_, and a track marked for transcoding goes to
        // the streamer instead.
        if (stream->transcode && copyDelivery_) {
            copyDelivery_->serve(connection, std::move(*stream));
            return;
        }
        streamer_->stream(connection, *stream);
        return;
    }
    if (auto* deferred = std::get_if<DeferredReply>(&result)) {
        // Shared by the completion and the stall timer, both on the server thread, so a plain bool
        // is enough: whichever comes first sets it and answers. With a stall time of 30000, work
        // that ends after 31 s still has reply() run, but the client got notFound at 30 s.
        auto answered = std::make_shared<bool>(false);
        fileWork_->run(std::move(deferred->work),
                       [reply = std::move(deferred->reply), answered, self = QPointer<Connection>(connection)] {
                           Reply answer = reply(); // even for a client gone meanwhile: what it made is kept
                           if (self && !std::exchange(*answered, true)) {
                               self->respond(Replies::message(answer));
                           }
                       },
                       std::move(deferred->lane), deferred->kind);
        // A file that gives nothing for the stall time (a disk that does not answer) is not there.
        if (options_.transferStallMs > 0) {
            // With the connection as context, the timer cannot fire once it is destroyed, so the
            // raw pointer is valid here.
            QTimer::singleShot(options_.transferStallMs, connection, [connection, answered] {
                if (!std::exchange(*answered, true)) {
                    connection->respond(Replies::message(Replies::notFound()));
                }
            });
        }
        return;
    }
    connection->respond(Replies::message(std::get<Reply>(result)));
}
