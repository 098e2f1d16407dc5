#pragma once

#include "library/converted/SongSegment.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A song the watch cannot play as it is (FLAC, Ogg Vorbis, Opus, ...) and whose converted copy is
// not in the cache yet.
struct ConversionJob {
    std::string key;    // the cache's name for this version of the source file
    std::string source; // the file to convert
    std::string title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    int64_t durationMs = 0;
    std::optional<SongSegment> segment; // the part of `source` to cut; none: the whole file
};

// What a load found waiting for conversion: only songs that some offered playlist holds, in the
// order they are converted (playlist order, the playlists with the fewest songs waiting first).
struct ConversionPlan {
    std::vector<ConversionJob> jobs;
    // For each playlist with songs waiting, the indexes of its jobs: a playlist whose jobs are all
    // done is complete, and worth offering at once.
    std::vector<std::vector<uint32_t>> playlists;
};
