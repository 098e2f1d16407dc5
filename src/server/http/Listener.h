#pragma once

#include <QString>
#include <cstdint>

// The server's listening socket: dual-stack where the system has IPv6 (IPv4 alone otherwise), on
// every local address, non-blocking, with keep-alive set for every connection it accepts.
namespace Listener {

// The listening descriptor on `port` (0: any free one), or -1 with the reason in `error` and the
// errno in `code`.
int listenOn(uint16_t port, QString* error, int* code);
// The port a listening descriptor is bound to.
uint16_t boundPort(int fd);

} // namespace Listener
