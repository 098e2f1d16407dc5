/*
 * Wraps OpenSSL's key agreement, key derivation, authenticated encryption and random numbers in
 * functions that take and return raw byte arrays. The results fit together: an X25519 secret can
 * go into hkdfSha256, and 32 bytes from there are an AES key. OpenSSL's objects sit in unique_ptrs
 * with their own free functions, so an early return releases them. Nothing is kept between calls.
 */
#include "pairing/PairCrypto.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

namespace PairCrypto {

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using PKeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The const overload reads in place; the other goes through data(), which detaches a shared array
// first, so writing through it leaves other copies alone.
const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}
unsigned char* bytes(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }

// `length` goes in as the room in the buffer and comes back as the bytes written; anything but 32
// is refused, so a caller never gets a partly filled key.
std::optional<QByteArray> rawPublic(EVP_PKEY* key) {
    QByteArray out(32, Qt::Uninitialized);
    size_t length = 32;
    if (EVP_PKEY_get_raw_public_key(key, bytes(out), &length) != 1 || length != 32) {
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<KeyPair> generateX25519() {
    PKeyContext context(EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* raw = nullptr;
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &raw) != 1) {
        return std::nullopt;
    }
    // Owned from here on, so the returns below free the generated key.
    PKey key(raw, EVP_PKEY_free);
    KeyPair pair;
    pair.privateKey = QByteArray(32, Qt::Uninitialized);
    size_t length = 32;
    if (EVP_PKEY_get_raw_private_key(key.get(), bytes(pair.privateKey), &length) != 1 || length != 32) {
        return std::nullopt;
    }
    const std::optional<QByteArray> publicKey = rawPublic(key.get());
    if (!publicKey) {
        return std::nullopt;
    }
    pair.publicKey = *publicKey;
    return pair;
}

// The public half is computed from the private one, so the same 32 bytes give the same pair again.
// The size is checked first because OpenSSL gets a bare pointer and the fixed length 32.
std::optional<KeyPair> x25519FromPrivate(const QByteArray& privateKey) {
    if (privateKey.size() != 32) {
        return std::nullopt;
    }
    PKey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, bytes(privateKey), 32), EVP_PKEY_free);
    if (!key) {
        return std::nullopt;
    }
    const std::optional<QByteArray> publicKey = rawPublic(key.get());
    if (!publicKey) {
        return std::nullopt;
    }
    return KeyPair{privateKey, *publicKey};
}

// Either side gets the same secret from its own private key and the other's public key. The result
// is raw key agreement output, to be put through a derivation before it serves as a key.
std::optional<QByteArray> x25519(const QByteArray& privateKey, const QByteArray& publicKey) {
    if (privateKey.size() != 32 || publicKey.size() != 32) {
        return std::nullopt;
    }
    PKey mine(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, bytes(privateKey), 32), EVP_PKEY_free);
    PKey theirs(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, bytes(publicKey), 32), EVP_PKEY_free);
    if (!mine || !theirs) {
        return std::nullopt;
    }
    PKeyContext context(EVP_PKEY_CTX_new(mine.get(), nullptr), EVP_PKEY_CTX_free);
    size_t length = 0;
    // With a null buffer the derive call only reports the size it needs; that size is then the
    // room the second call may fill.
    if (!context || EVP_PKEY_derive_init(context.get()) != 1 ||
        EVP_PKEY_derive_set_peer(context.get(), theirs.get()) != 1 ||
        EVP_PKEY_derive(context.get(), nullptr, &length) != 1 || length != 32) {
        return std::nullopt;
    }
    QByteArray secret(32, Qt::Uninitialized);
    if (EVP_PKEY_derive(context.get(), bytes(secret), &length) != 1 || length != 32) {
        return std::nullopt; // OpenSSL refuses small-order keys that give an all-zero secret
    }
    return secret;
}

// Without a mode set, OpenSSL runs both steps, extract with the salt and expand with `info`.
// SHA-256 limits the output to 255 blocks of 32 bytes, so a `length` above 8160 fails.
std::optional<QByteArray> hkdfSha256(const QByteArray& inputKey, const QByteArray& salt,
                                     const QByteArray& info, int length) {
    PKeyContext context(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr), EVP_PKEY_CTX_free);
    QByteArray out(length, Qt::Uninitialized);
    size_t outLength = static_cast<size_t>(length);
    if (!context || EVP_PKEY_derive_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) != 1 ||
        EVP_PKEY_CTX_set1_hkdf_salt(context.get(), bytes(salt), static_cast<int>(salt.size())) != 1 ||
        EVP_PKEY_CTX_set1_hkdf_key(context.get(), bytes(inputKey), static_cast<int>(inputKey.size())) != 1 ||
        EVP_PKEY_CTX_add1_hkdf_info(context.get(), bytes(info), static_cast<int>(info.size())) != 1 ||
        EVP_PKEY_derive(context.get(), bytes(out), &outLength) != 1 ||
        outLength != static_cast<size_t>(length)) {
        return std::nullopt;
    }
    return out;
}

// A nonce must not serve twice under one key: GCM then loses both its secrecy and its protection
// against forgery. The caller sees to that, as the nonce is not part of the output.
std::optional<QByteArray> aes256GcmSeal(const QByteArray& key, const QByteArray& nonce,
                                        const QByteArray& plaintext) {
    if (key.size() != 32 || nonce.size() != 12) {
        return std::nullopt;
    }
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray out(plaintext.size() + 16, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    // The cipher is chosen without key and nonce first, because the nonce's length has to be set
    // before the nonce is given. The tag exists only after the final step, so it is fetched last
    // and written right behind the ciphertext.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), bytes(out), &written, bytes(plaintext),
                          static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), bytes(out) + written, &finalWritten) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, 16, bytes(out) + written + finalWritten) != 1) {
        return std::nullopt;
    }
    // GCM adds no padding: 100 bytes of plaintext give 100 of ciphertext and, with the tag, 116.
    out.resize(written + finalWritten + 16);
    return out;
}

// Splits what aes256GcmSeal made: of 116 bytes the first 100 are ciphertext and the last 16 the
// tag. Exactly 16 bytes are a sealed empty plaintext and are taken.
std::optional<QByteArray> aes256GcmOpen(const QByteArray& key, const QByteArray& nonce,
                                        const QByteArray& sealed) {
    if (key.size() != 32 || nonce.size() != 12 || sealed.size() < 16) {
        return std::nullopt;
    }
    const QByteArray ciphertext = sealed.left(sealed.size() - 16);
    QByteArray tag = sealed.right(16);
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray out(ciphertext.size() + 16, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    // The update step writes plaintext before anything has been verified; only the final step
    // compares the tag, which must be set by then. So `out` may leave this function only after the
    // final step succeeded.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(context.get(), bytes(out), &written, bytes(ciphertext),
                          static_cast<int>(ciphertext.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, 16, bytes(tag)) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytes(out) + written, &finalWritten) != 1) {
        return std::nullopt; // the tag does not match
    }
    out.resize(written + finalWritten);
    return out;
}

// A failure has to be reported, since `out` would otherwise hold uninitialized memory in place of
// random bytes.
std::optional<QByteArray> randomBytes(int count) {
    QByteArray out(count, Qt::Uninitialized);
    if (RAND_bytes(bytes(out), count) != 1) {
        return std::nullopt;
    }
    return out;
}

} // namespace PairCrypto
