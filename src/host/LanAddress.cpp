/*
 * Chooses the IPv4 address under which other devices on the network can reach this computer. The
 * system's interfaces and routes are first gathered into plain records, then filtered and ranked
 * by functions that look only at those records, so the ranking can be run on any made-up list. A
 * pinned address skips both steps. Nothing is cached: each call without a pinned address reads the
 * system again.
 */
#include "host/LanAddress.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>

namespace LanAddress {

namespace {

bool usableIPv4(const InterfaceAddress& entry) {
    // The trailing dots matter: they compare whole number groups. Link-local and loopback
    // addresses are refused here, so the passes of candidateAddresses need not test for them.
    return entry.isIPv4 && !entry.numericAddress.isEmpty() && !entry.numericAddress.startsWith(QLatin1String("169.254.")) &&
           !entry.numericAddress.startsWith(QLatin1String("127."));
}

bool startsWithAny(const QString& name, std::initializer_list<const char*> prefixes) {
    for (const char* prefix : prefixes) {
        if (name.startsWith(QLatin1String(prefix))) {
            return true;
        }
    }
    return false;
}

bool isEthernetOrWifi(const QString& name) { return startsWithAny(name, {"en", "eth", "wl"}); }

// Interfaces of container engines, virtual machines and VPNs: a watch on the LAN cannot reach them.
bool isKnownVirtual(const QString& name) {
    // "lo" is compared whole, not as a prefix. "br-" keeps its hyphen so that a plain bridge such
    // as br0, which may carry the LAN address, is not taken for a container network.
    return name == QLatin1String("lo") ||
           startsWithAny(name, {"docker", "veth", "virbr", "br-", "tun", "tap", "wg", "zt", "tailscale"});
}

} // namespace

std::vector<InterfaceAddress> candidateAddresses(const std::vector<InterfaceAddress>& addresses) {
    std::vector<InterfaceAddress> result;
    // Each pass appends the entries its rule wants, in list order, and leaves out those an earlier
    // pass took. An entry's rank is therefore set by the first rule it meets.
    const auto take = [&](const auto& wanted) {
        for (const InterfaceAddress& entry : addresses) {
            const bool taken = std::any_of(result.begin(), result.end(), [&](const InterfaceAddress& earlier) {
                return earlier.interfaceName == entry.interfaceName && earlier.numericAddress == entry.numericAddress;
            });
            if (!taken && usableIPv4(entry) && wanted(entry)) {
                result.push_back(entry);
            }
        }
    };
    const auto linked = [](const InterfaceAddress& e) { return e.up && e.carrier; };
    // With eth0 and tun0 both holding a default route and wlan0 linked, this pass takes eth0, the
    // second wlan0 and the third tun0. The passes for a default route ask only for an interface
    // that is up, not for a link.
    take([&](const InterfaceAddress& e) { return e.up && e.defaultRoute && !isKnownVirtual(e.interfaceName); });
    take([&](const InterfaceAddress& e) { return linked(e) && isEthernetOrWifi(e.interfaceName); });
    // Only known virtual interfaces can still be added here, because the first pass took the
    // others that hold a default route.
    take([&](const InterfaceAddress& e) { return e.up && e.defaultRoute; });
    take([&](const InterfaceAddress& e) { return linked(e) && !isKnownVirtual(e.interfaceName); });
    return result;
}

std::optional<QString> pickLANAddress(const std::vector<InterfaceAddress>& addresses) {
    const std::vector<InterfaceAddress> candidates = candidateAddresses(addresses);
    if (candidates.empty()) {
        return std::nullopt;
    }
    return candidates.front().numericAddress;
}

std::vector<InterfaceAddress> systemInterfaceAddresses() {
    // Interfaces with an IPv4 default route: destination 00000000 in the kernel's routing table.
    QSet<QString> routes;
    QFile table(QStringLiteral("/proc/net/route"));
    if (table.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // Field 0 is the interface and field 1 the destination. The heading line has a word in
            // field 1, so it needs no special skip.
            if (fields.size() > 1 && fields[1] == "00000000") {
                routes.insert(QString::fromLocal8Bit(fields[0]));
            }
        }
    }
    std::vector<InterfaceAddress> result;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return result;
    }
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // getifaddrs may list an interface without an address, and the family read below would
        // then dereference null.
        if (!entry->ifa_addr) {
            continue;
        }
        InterfaceAddress address;
        address.interfaceName = QString::fromLocal8Bit(entry->ifa_name);
        address.isIPv4 = entry->ifa_addr->sa_family == AF_INET;
        address.up = (entry->ifa_flags & IFF_UP) != 0;
        address.carrier = (entry->ifa_flags & IFF_RUNNING) != 0;
        address.defaultRoute = routes.contains(address.interfaceName);
        if (address.isIPv4) {
            char host[1025] = {};
            // NI_NUMERICHOST keeps this from becoming a name lookup. On failure the address stays
            // empty and usableIPv4 drops the entry.
            if (getnameinfo(entry->ifa_addr, sizeof(sockaddr_in), host, sizeof(host), nullptr, 0,
                            NI_NUMERICHOST) == 0) {
                address.numericAddress = QString::fromLatin1(host);
            }
        }
        result.push_back(std::move(address));
    }
    freeifaddrs(list);
    return result;
}

std::optional<QString> localIPv4Address(const std::optional<QString>& pinned) {
    // A pinned value of blanks only counts as not set. Any other is returned trimmed, without a
    // check that an interface has it.
    if (pinned && !pinned->trimmed().isEmpty()) {
        return pinned->trimmed();
    }
    return pickLANAddress(systemInterfaceAddresses());
}

bool isUsableLocalAddress(const QString& address) {
    return usableIPv4(InterfaceAddress{QString(), !address.contains(u':'), address});
}

} // namespace LanAddress
