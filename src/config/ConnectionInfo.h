#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// How a watch reaches this bridge: the LAN address, the base URL and the connection payload.
// Nothing is cached; every call looks at the interfaces as they are now.
namespace ConnectionInfo {

inline constexpr uint16_t bridgePort = 4747;

// One IPv4 interface address as the system lists it.
struct InterfaceAddress {
    QString interfaceName;
    bool isIPv4 = false;
    QString numericAddress; // empty when it could not be converted
};

// The first Ethernet or Wi-Fi address ("en*", "eth*", "wl*") in list order that is neither
// link-local nor loopback.
std::optional<QString> pickLANAddress(const std::vector<InterfaceAddress>& addresses);

// The system's interface list (getifaddrs), in system order.
std::vector<InterfaceAddress> systemInterfaceAddresses();

std::optional<QString> localIPv4Address();

// "http://" + address (or "?") + ":" + port.
QString baseURL(uint16_t port = bridgePort);
QString baseURLFor(const std::optional<QString>& address, uint16_t port = bridgePort);

// "ovl1:" + {"pass":...,"url":...,"user":"quillmore"}, compact, with slashes escaped.
QString connectionPayload(const QString& password, const QString& url);
QString connectionPayload(const QString& password);

} // namespace ConnectionInfo
