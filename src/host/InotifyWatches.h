#pragma once

#include <cstdint>

// The inotify watches of this computer's user, as the system counts them against its per-user limit.
namespace InotifyWatches {

// The system's per-user limit (fs.inotify.max_user_watches); -1 when unknown.
int64_t limit();
// Watches in use by all of this user's programs, as their /proc entries say.
int64_t inUse();

} // namespace InotifyWatches
