/*
 * Keeps tracks in one vector sorted by id, so lookups are binary searches. `before` and the sort
 * in `assign` must agree on the order, or searches miss entries. It is text order: "10" comes
 * before "9".
 */
#include "library/snapshot/TrackTable.h"

#include "library/snapshot/VividuTrack.h"

#include <algorithm>
#include <cstring>

namespace {
// Whether `kept` comes before `wanted` in the table's order (bytewise, as std::string_view orders).
bool before(const char* kept, std::string_view wanted) {
    for (size_t i = 0;; ++i) {
        if (i == wanted.size()) {
            return false;
        }
        if (kept[i] == '\0' || kept[i] != wanted[i]) {
            // Compares as unsigned, as `strcmp` does. An id that ends first comes first: "ab" is
            // before "abc".
            return kept[i] == '\0' || static_cast<unsigned char>(kept[i]) < static_cast<unsigned char>(wanted[i]);
        }
    }
}
} // namespace

std::vector<TrackRef>::const_iterator TrackTable::lowerBound(std::string_view id) const {
    return std::lower_bound(sorted_.begin(), sorted_.end(), id,
                            [](const TrackRef& track, std::string_view wanted) { return before(track->id.c_str(), wanted); });
}

void TrackTable::insert(TrackRef track) {
    const auto at = lowerBound(track->id);
    if (at != sorted_.end() && (*at)->id == track->id) {
        // An equal id is replaced in place, so inserting adds no second entry for it.
        sorted_[static_cast<size_t>(at - sorted_.begin())] = std::move(track);
    } else {
        sorted_.insert(at, std::move(track));
    }
}

void TrackTable::erase(std::string_view id) {
    const auto at = lowerBound(id);
    if (at != sorted_.end() && (*at)->id == id) {
        sorted_.erase(at);
    }
}

void TrackTable::erase(const TrackRef& track) {
    erase(track->id.view());
}

void TrackTable::assign(std::vector<TrackRef> tracks) {
    // Equal ids are not merged here, unlike in `insert`.
    std::sort(tracks.begin(), tracks.end(),
              [](const TrackRef& a, const TrackRef& b) { return std::strcmp(a->id.c_str(), b->id.c_str()) < 0; });
    tracks.shrink_to_fit();
    sorted_ = std::move(tracks);
}

TrackRef TrackTable::find(std::string_view id) const {
    const auto at = lowerBound(id);
    // The search lands on the first id not before the wanted one: "b" among "a" and "c" lands on
    // "c", hence the equality check.
    return at != sorted_.end() && (*at)->id == id ? *at : nullptr;
}
