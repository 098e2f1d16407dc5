#pragma once

// Whether the application starts at login, as the popover shows it.
enum class LoginItemStatus { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };
