#include "server/http/AcknowledgementWait.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

int64_t AcknowledgementWait::unacknowledged(int socket) {
    int queued = 0;
    return ::ioctl(socket, SIOCOUTQ, &queued) == 0 && queued > 0 ? queued : 0;
}

bool AcknowledgementWait::broken(int socket) {
    int error = 0;
    socklen_t length = sizeof(error);
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0) {
        return true;
    }
    tcp_info info{};
    length = sizeof(info);
    // A reset empties the send queue: the state tells it from a peer that has everything.
    return ::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && info.tcpi_state == TCP_CLOSE;
}

AcknowledgementWait::AcknowledgementWait(int socket, int stallMilliseconds, std::function<void(int64_t)> progress,
                                         std::function<void(bool)> done, QObject* parent)
    : QObject(parent), socket_(socket), stallMs_(stallMilliseconds), progress_(std::move(progress)),
      done_(std::move(done)) {
    poll_.setSingleShot(true);
    connect(&poll_, &QTimer::timeout, this, &AcknowledgementWait::check);
}

void AcknowledgementWait::start() {
    sinceProgress_.start();
    check();
}

void AcknowledgementWait::check() {
    if (!done_) {
        return;
    }
    const auto end = [this](bool ok) {
        std::function<void(bool)> done = std::move(done_);
        done_ = nullptr;
        deleteLater();
        done(ok);
    };
    if (broken(socket_)) {
        end(false);
        return;
    }
    const int64_t queued = unacknowledged(socket_);
    if (last_ < 0 || queued < last_) {
        last_ = queued;
        sinceProgress_.restart();
        if (progress_) {
            progress_(queued);
        }
    }
    if (queued == 0) {
        end(true);
        return;
    }
    if (stallMs_ > 0 && sinceProgress_.elapsed() >= stallMs_) {
        end(false); // the peer acknowledges nothing more: gone without a word, or stuck
        return;
    }
    // Often while the tail is moving, less often while it waits on a slow peer.
    poll_.start(sinceProgress_.elapsed() < 200 ? 10 : 100);
}
