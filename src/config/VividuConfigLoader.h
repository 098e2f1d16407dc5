#pragma once

#include "config/Keychain.h"
#include "config/VividuConfig.h"
#include "core/SettingsStore.h"

// Obtains the bridge's password once at start-up, and its persistent identifier.
namespace VividuConfigLoader {

inline constexpr const char* passwordAlphabet = "abcdefghjkmnpqrstuvwxyz23456789";
inline constexpr int passwordLength = 10;

// Never fails: every problem comes back as `keychainError`.
VividuConfig load(const Keychain& keychain, SettingsStore& settings);

// Ten characters drawn uniformly from the alphabet with the system's secure random source.
QString generatePassword();

// The bridge identifier: a lowercase UUID, created and stored on first use.
QString vividuID(SettingsStore& settings);

} // namespace VividuConfigLoader
