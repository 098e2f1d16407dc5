#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The approved pairing reply: the bridge's credentials encrypted for the watch's X25519 key
// (ephemeral X25519, HKDF-SHA256 with the pairing code as salt, AES-256-GCM).
namespace PairReply {

inline constexpr const char* hkdfInfo = "orvella-pair-v1";

// The serialized reply for the key text `pub` and pairing `code`, or nothing on any failure.
std::optional<QByteArray> makeApprovedReply(const QString& pub, const QString& code,
                                            const QString& password, const QString& baseURL);

} // namespace PairReply
