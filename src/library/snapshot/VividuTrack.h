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
    bool segment = false;   // a part of its file (a CUE sheet's track), cut into its copy
    // For a converted copy: the song's own file (for a segment, the file that holds the album),
    // which other clients' covers are found beside; none otherwise.
    OptionalTrackText original = std::nullopt;
    // What other Subsonic clients browse by; 0 where the source had none.
    OptionalTrackText albumArtist = std::nullopt;
    OptionalTrackText genre = std::nullopt;
    int16_t trackNumber = 0;
    int16_t discNumber = 0;
    int16_t year = 0;
    int32_t bitRate = 0; // kbit/s
    int64_t addedAt = 0; // seconds since 1970

    // What other clients' copies are made from: the file the song was converted from, else its
    // own (for a segment, its cut copy: the file it came from holds the whole album).
    TrackText ownFile() const { return original && !segment ? *original : location; }
    // Where the song's file lies on disk, outside the conversion cache: what its cover is found
    // beside.
    TrackText sourceFile() const { return original ? *original : location; }
};
static_assert(std::is_trivially_destructible_v<VividuTrack>, "kept in a TrackStore's blocks, never destroyed one by one");
