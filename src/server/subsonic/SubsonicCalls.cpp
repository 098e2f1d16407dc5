/*
 * Reads whole-number request parameters, falling back to the caller's default instead of failing.
 */
#include "server/subsonic/SubsonicCalls.h"

#include <algorithm>

namespace SubsonicCalls {

int64_t number(const Params& params, const char* name, int64_t otherwise, int64_t low, int64_t high) {
    const auto found = params.constFind(QLatin1String(name));
    if (found == params.constEnd()) {
        return otherwise;
    }
    bool ok = false;
    const qlonglong value = found->trimmed().toLongLong(&ok);
    // With coverArt's bounds, "9000" gives 4096; "12x" gives the default, unclamped.
    return ok ? std::clamp<int64_t>(value, low, high) : otherwise;
}

} // namespace SubsonicCalls
