#pragma once

#include "library/snapshot/LibrarySnapshot.h"

#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

// Keeps a snapshot's tracks and their texts together in a few large blocks, where a track of its
// own with a string for each text took half a dozen allocations. A track handed out shares the
// ownership of the whole store: the texts stay as long as any track of the store is held. Tracks
// are added by one thread at a time; once handed out they never change.
class TrackStore : public std::enable_shared_from_this<TrackStore> {
public:
    static std::shared_ptr<TrackStore> create();
    // A track alone, its texts copied into a store of its own.
    static TrackRef keep(const VividuTrack& track);

    // Copies `track` and its texts into the store. Artists, albums and suffixes are kept once
    // for all the songs that share them.
    TrackRef add(const VividuTrack& track);
    // The texts each kept once are looked up no more: the table that found them goes.
    void sealed();

private:
    TrackStore() = default;
    void* allocate(size_t size, size_t alignment);
    const char* copy(std::string_view text);
    const char* shared(std::string_view text);

    static constexpr size_t blockSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    size_t left_ = 0;
    std::unordered_set<std::string_view> shared_;
};
