#pragma once

#include "core/AppState.h"

#include <memory>

// What the running bridge needs from this machine and this user's settings, for both the tray
// application and the headless service.
namespace BridgeEnvironment {

// `headless`: with no library set, the first music player's library found is used (no one is
// there to choose); on a desktop the guide offers what it found.
AppState::Environment make(std::shared_ptr<SettingsStore> settings, bool headless = false);

} // namespace BridgeEnvironment
