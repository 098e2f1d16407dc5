#pragma once

#include "core/AppState.h"

#include <memory>

// What the running bridge needs from this machine and this user's settings, for both the tray
// application and the headless service.
namespace BridgeEnvironment {

AppState::Environment make(std::shared_ptr<SettingsStore> settings);

} // namespace BridgeEnvironment
