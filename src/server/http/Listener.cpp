/*
 * Opens the listening socket and reads back the port it got. listenOn first tries an IPv6 socket
 * that also takes IPv4 peers, and turns to a plain IPv4 one when the first cannot be made or the
 * system has no IPv6 address to bind. Either way keep-alive is set once listening has succeeded,
 * and the descriptor returned is the caller's to close.
 */
#include "server/http/Listener.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Notice peers that vanished without a word (a watch out of range) within minutes. Set on the
// listener, the options carry over to every accepted connection.
void keepAlive(int fd) {
    // A silent peer is probed after 60 idle seconds, then every 10; six unanswered probes drop it,
    // about 60 + 6 * 10 = 120 seconds in.
    const int on = 1, idle = 60, interval = 10, count = 6;
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on));
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle));
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(interval));
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof(count));
}

} // namespace

namespace Listener {

int listenOn(uint16_t port, QString* error, int* code) {
    // Dual-stack first, so IPv4 and IPv6 peers on the LAN both reach the bridge.
    int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        const int off = 0;
        const int on = 1;
        // Has to come before bind; the explicit 0 overrides a system default that would keep IPv4
        // peers out.
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_any;
        address.sin6_port = htons(port);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(fd, SOMAXCONN) == 0) {
            keepAlive(fd);
            return fd;
        }
        // Saved first, since close may overwrite errno.
        const int bindError = errno;
        ::close(fd);
        // Only these two errors fall through to IPv4; a port already in use (EADDRINUSE), say,
        // goes back to the caller at once.
        if (bindError != EAFNOSUPPORT && bindError != EADDRNOTAVAIL) {
            *code = bindError;
            *error = QString::fromLocal8Bit(std::strerror(bindError));
            return -1;
        }
    }
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *code = errno;
        *error = QString::fromLocal8Bit(std::strerror(*code));
        return -1;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        *code = errno;
        *error = QString::fromLocal8Bit(std::strerror(*code));
        ::close(fd);
        return -1;
    }
    keepAlive(fd);
    return fd;
}

// After listening on port 0 the kernel has picked the port, so it is asked of the socket itself.
uint16_t boundPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    }
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

} // namespace Listener
