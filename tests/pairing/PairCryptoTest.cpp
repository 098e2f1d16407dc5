/*
 * Checks the key agreement, key derivation and authenticated encryption that pairing is built on
 * against published test vectors, so a mistake shared by both directions cannot cancel itself out.
 * Bad input and failed authentication are expected as an empty optional, not as an exception or
 * partial data.
 */
#include "pairing/PairCrypto.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

TEST(PairCrypto, X25519KnownAnswers) {
    // RFC 7748, section 6.1.
    const QByteArray alicePrivate = hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const QByteArray bobPrivate = hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    const QByteArray alicePublic = hex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    const QByteArray bobPublic = hex("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    const QByteArray shared = hex("4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
    EXPECT_EQ(PairCrypto::x25519FromPrivate(alicePrivate)->publicKey, alicePublic);
    // Each side combines its own private key with the other's public key, and both must reach the
    // same 32 bytes.
    EXPECT_EQ(PairCrypto::x25519(alicePrivate, bobPublic), std::optional(shared));
    EXPECT_EQ(PairCrypto::x25519(bobPrivate, alicePublic), std::optional(shared));
    // A small-order point gives an all-zero secret, which is refused.
    EXPECT_EQ(PairCrypto::x25519(alicePrivate, QByteArray(32, '\0')), std::nullopt);
    EXPECT_EQ(PairCrypto::x25519(alicePrivate, QByteArray(31, 'x')), std::nullopt);
}

TEST(PairCrypto, HkdfKnownAnswer) {
    // RFC 5869, test case 1.
    EXPECT_EQ(PairCrypto::hkdfSha256(QByteArray(22, '\x0b'), hex("000102030405060708090a0b0c"),
                                     hex("f0f1f2f3f4f5f6f7f8f9"), 42),
              std::optional(hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf"
                                "34007208d5b887185865")));
}

TEST(PairCrypto, AesGcmKnownAnswers) {
    // NIST GCM specification, test cases 13 and 14 (AES-256, zero key and nonce).
    const QByteArray key(32, '\0');
    const QByteArray nonce(12, '\0');
    // With nothing to encrypt, only the 16-byte tag comes out. Below, 16 bytes of plaintext give
    // 32: the ciphertext, then the tag.
    EXPECT_EQ(PairCrypto::aes256GcmSeal(key, nonce, QByteArray()),
              std::optional(hex("530f8afbc74536b9a963b4f1c4cb738b")));
    const auto sealed = PairCrypto::aes256GcmSeal(key, nonce, QByteArray(16, '\0'));
    EXPECT_EQ(sealed, std::optional(hex("cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919")));
    EXPECT_EQ(PairCrypto::aes256GcmOpen(key, nonce, *sealed), std::optional(QByteArray(16, '\0')));
    QByteArray tampered = *sealed;
    // One flipped bit in the ciphertext must fail the tag check, and then no plaintext is
    // returned.
    tampered[3] = static_cast<char>(tampered[3] ^ 1);
    EXPECT_EQ(PairCrypto::aes256GcmOpen(key, nonce, tampered), std::nullopt);
}

} // namespace
