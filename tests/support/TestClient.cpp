/*
 * Drives one blocking IPv4 TCP connection to a loopback port through a descriptor that is -1
 * whenever no socket is held. The constructor connects, and the reading methods poll before each
 * receive so that a silent server cannot block a test for good. The free functions build on this:
 * one sends a request and collects the whole reply, the other cuts such a reply into its parts.
 */
#include "support/TestClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

TestClient::TestClient(uint16_t port, int receiveBuffer, const char* from) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The buffer size shapes the window TCP negotiates while connecting, so it has to be set
    // first.
    if (receiveBuffer > 0) {
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    }
    // The source port stays zero, so the kernel picks a free one.
    if (from) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof(source));
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

TestClient::~TestClient() { close(); }

bool TestClient::send(const QByteArray& bytes) {
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.constData() + offset,
                                 static_cast<size_t>(bytes.size() - offset), MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        // The kernel may take only part of the bytes; the next round goes on from there.
        offset += n;
    }
    return true;
}

void TestClient::shutdownWrite() { ::shutdown(fd_, SHUT_WR); }

void TestClient::reset() {
    // On with zero seconds: closing drops unsent data and sends RST instead of FIN.
    const linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    close();
}

void TestClient::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::optional<QByteArray> TestClient::readToEnd(int timeoutMs) {
    QByteArray all;
    char buffer[65536];
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        // The timeout starts over with each wait, so it limits silence, not the whole read.
        if (::poll(&p, 1, timeoutMs) <= 0) {
            return std::nullopt;
        }
        const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            return all;
        }
        all.append(buffer, n);
    }
}

QByteArray TestClient::readExactly(int64_t count, int timeoutMs) {
    QByteArray all;
    char buffer[65536];
    while (all.size() < count) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) {
            break;
        }
        // Never takes bytes past `count`: for 70000, at most 65536 and then the remaining 4464.
        const size_t want = static_cast<size_t>(std::min<int64_t>(count - all.size(), sizeof(buffer)));
        const ssize_t n = ::recv(fd_, buffer, want, 0);
        if (n <= 0) {
            break;
        }
        all.append(buffer, n);
    }
    return all;
}

bool TestClient::closedByServer(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) {
        return false;
    }
    char byte;
    // Peeking leaves the byte for a later read. Unread data gives false, even with a close behind
    // it.
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK);
    return n <= 0;
}

// A timeout and a close without an answer both come back empty.
QByteArray exchange(uint16_t port, const QByteArray& request) {
    TestClient client(port);
    client.send(request);
    return client.readToEnd().value_or(QByteArray());
}

HttpResponse splitResponse(const QByteArray& raw) {
    HttpResponse response;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0) {
        response.head = raw;
        return response;
    }
    // With "HTTP/1.1 200 OK\r\nA: b\r\n\r\nhi", `end` is 21 and the body starts at 25.
    response.head = raw.left(end);
    response.body = raw.mid(end + 4);
    response.statusLine = response.head.left(response.head.indexOf("\r\n"));
    return response;
}
