#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <sys/types.h>

// Which program listens on a TCP port of this computer, as far as the system tells this user:
// the listening sockets of /proc/net/tcp and tcp6, matched to the descriptors of the processes
// whose /proc entries it may read (all of them as root, its own otherwise).
namespace PortHolder {

struct Holder {
    pid_t pid = 0;
    QString name; // the process's command name
};

std::optional<Holder> find(uint16_t port);

} // namespace PortHolder
