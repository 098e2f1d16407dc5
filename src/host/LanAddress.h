#pragma once

#include <QString>
#include <optional>
#include <vector>

// The address a watch on the same network can reach this computer at: facts of this host, read
// from its interfaces and routes as they are now.
namespace LanAddress {

// One IPv4 interface address as the system lists it.
struct InterfaceAddress {
    QString interfaceName;
    bool isIPv4 = false;
    QString numericAddress; // empty when it could not be converted
    bool up = true;
    bool defaultRoute = false; // the interface holds the IPv4 default route
    bool carrier = true;       // a link is there (a cable, an associated Wi-Fi network)
};

// The addresses a watch may reach this computer at, best first, among interfaces that are up: the
// interface of the default route (the LAN, on a bridge or a bond too), unless it is a known
// virtual one (a VPN); then Ethernet and Wi-Fi ("en*", "eth*", "wl*") with a link; then a VPN
// holding the default route; then any other with a link that is not a known virtual one
// (containers, VPNs), in list order. Never loopback or link-local.
std::vector<InterfaceAddress> candidateAddresses(const std::vector<InterfaceAddress>& addresses);

// The best candidate.
std::optional<QString> pickLANAddress(const std::vector<InterfaceAddress>& addresses);

// The system's interface list (getifaddrs), in system order, with the default route's interface
// marked (from /proc/net/route).
std::vector<InterfaceAddress> systemInterfaceAddresses();

// `pinned` (the setting "lanAddress") when it is set, else the best candidate of the system.
std::optional<QString> localIPv4Address(const std::optional<QString>& pinned = std::nullopt);

// An address a connection arrived on, as the watch can use it: IPv4 and not loopback.
bool isUsableLocalAddress(const QString& address);

} // namespace LanAddress
