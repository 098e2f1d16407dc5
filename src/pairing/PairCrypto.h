#pragma once

#include <QByteArray>
#include <optional>

// The primitives of the pairing reply, over OpenSSL's EVP interfaces. Every function returns
// nothing on any failure.
namespace PairCrypto {

struct KeyPair {
    QByteArray privateKey; // 32 raw bytes
    QByteArray publicKey;  // 32 raw bytes
};

std::optional<KeyPair> generateX25519();
// The X25519 shared secret of a private and a public key (raw 32-byte forms). Refused keys (for
// instance those that give an all-zero secret) yield nothing.
std::optional<QByteArray> x25519(const QByteArray& privateKey, const QByteArray& publicKey);
std::optional<KeyPair> x25519FromPrivate(const QByteArray& privateKey);

std::optional<QByteArray> hkdfSha256(const QByteArray& inputKey, const QByteArray& salt,
                                     const QByteArray& info, int length);

// AES-256-GCM without additional data: ciphertext followed by the 16-byte tag.
std::optional<QByteArray> aes256GcmSeal(const QByteArray& key, const QByteArray& nonce,
                                        const QByteArray& plaintext);
std::optional<QByteArray> aes256GcmOpen(const QByteArray& key, const QByteArray& nonce,
                                        const QByteArray& sealed);

std::optional<QByteArray> randomBytes(int count);

} // namespace PairCrypto
