#pragma once

#include "config/PasswordHomes.h"
#include "config/VividuConfig.h"
#include "base/SettingsStore.h"

#include <functional>
#include <optional>

// Obtains the bridge's password (at start-up, and again while a locked keyring is waited for),
// moves it between its homes, and keeps the bridge's persistent identifier.
namespace VividuConfigLoader {

inline constexpr const char* passwordAlphabet = "abcdefghjkmnpqrstuvwxyz23456789";
inline constexpr int passwordLength = 10;

// Fills a buffer with secure random bytes; false when the source failed.
using RandomSource = std::function<bool(unsigned char* bytes, int count)>;
// OpenSSL's RAND_bytes.
bool systemRandom(unsigned char* bytes, int count);
// How many failed draws in a row make the random source count as broken.
inline constexpr int randomFailureLimit = 8;

// Never fails: every problem comes back as `passwordError`, and so does a notice the user must read
// once (the password moved to the file store, or a lost one was made anew). The password has one
// home, recorded in the setting "passwordStore": later launches read that home only (a password
// found in the other home is moved there), and while it cannot be read no second password is made.
// With nothing recorded, both homes are searched first. A new password goes to the Secret Service
// where one answers and can store it, else to the file store, and is handed out only once it is
// stored: when neither can keep it, there is no password. A recorded home that answers but holds
// no password any more (the keyrings were reset) gets a new one, with a notice that paired watches
// must pair again.
VividuConfig load(const PasswordHomes& homes, SettingsStore& settings, const RandomSource& random = systemRandom);

// Ten characters drawn uniformly from the alphabet with the secure random source; nothing when
// the source fails `randomFailureLimit` times in a row.
std::optional<QString> generatePassword(const RandomSource& random = systemRandom);

// Moves `password` into the home `to` (written there, then removed from the other home) and
// records it.
std::optional<PasswordStoreError> moveInto(const PasswordHomes& homes, PasswordHomes::Home to, const QString& password,
                                      SettingsStore& settings);

// The bridge identifier: a lowercase UUID, created and stored on first use.
QString vividuID(SettingsStore& settings);

} // namespace VividuConfigLoader
