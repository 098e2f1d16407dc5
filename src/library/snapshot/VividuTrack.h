#pragma once

#include "library/snapshot/TrackText.h"

#include <cstdint>
#include <type_traits>

// One servable audio file. Texts are UTF-8, kept by the snapshot's TrackStore (or literals).
struct VividuTrack {
    TrackText id; // 64-bit persistent ID as "%llx"
    TrackText title;
    OptionalTrackText artist;
    OptionalTrackText album;
    int64_t durationSeconds = 0;
    int64_t sizeBytes = 0;
    TrackText suffix;   // lowercase extension without the dot
    TrackText location; // absolute file-system path
    bool converted = false; // `location` is a converted copy in the conversion cache
};
static_assert(std::is_trivially_destructible_v<VividuTrack>, "kept in a TrackStore's blocks, never destroyed one by one");
