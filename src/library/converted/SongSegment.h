#pragma once

#include <cstdint>

// The part of a file that is one song: a track of an album ripped as one file with a CUE sheet.
// The watch gets such a song as a file of its own, cut from the whole.
struct SongSegment {
    int64_t startNs = 0;
    int64_t lengthNs = 0; // 0: to the end of the file

    bool operator==(const SongSegment&) const = default;
};
