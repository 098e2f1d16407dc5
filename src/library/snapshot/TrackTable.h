#pragma once

#include "library/snapshot/TrackText.h"

#include <memory>
#include <string_view>
#include <vector>

struct VividuTrack;
using TrackRef = std::shared_ptr<const VividuTrack>;

// Tracks found by their own `id`, each id once: a vector sorted by id, sixteen bytes a track,
// where a hash set took sixty. Filled once when a snapshot is built, then only read.
class TrackTable {
public:
    // Puts `track` in, in the place of a track with the same id.
    void insert(TrackRef track);
    void erase(std::string_view id);
    void erase(const TrackRef& track);
    // Takes `tracks` as they are (any order; no two with the same id).
    void assign(std::vector<TrackRef> tracks);

    TrackRef find(std::string_view id) const;
    size_t size() const { return sorted_.size(); }
    bool empty() const { return sorted_.empty(); }
    std::vector<TrackRef>::const_iterator begin() const { return sorted_.begin(); }
    std::vector<TrackRef>::const_iterator end() const { return sorted_.end(); }

private:
    std::vector<TrackRef>::const_iterator lowerBound(std::string_view id) const;

    std::vector<TrackRef> sorted_;
};
