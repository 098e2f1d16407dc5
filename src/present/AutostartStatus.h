#pragma once

// Whether the application starts at login, as the popover shows it.
enum class AutostartStatus { notRegistered = 0, enabled = 1, turnedOff = 2, notFound = 3 };
