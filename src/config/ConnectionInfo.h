#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// How a watch reaches this bridge: the port, the base URL and the connection payload. Nothing is
// cached; every call looks at the interfaces as they are now (LanAddress).
namespace ConnectionInfo {

inline constexpr uint16_t bridgePort = 4747;

// "http://" + address (or "?") + ":" + port.
QString baseURL(uint16_t port = bridgePort);
QString baseURLFor(const std::optional<QString>& address, uint16_t port = bridgePort);

// "ovl1:" + {"pass":...,"url":...,"user":"quillmore"}, compact, with slashes escaped.
QString connectionPayload(const QString& password, const QString& url);
QString connectionPayload(const QString& password);

} // namespace ConnectionInfo
