#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_set>

// What one load is told beyond where the library is: whether a newer load has replaced it, and
// which files are still being written.
struct LoadRequest {
    // Set once a newer load has started: this one stops at the next folder, file or piece of the
    // library file, and its outcome is not used.
    std::shared_ptr<const std::atomic<bool>> superseded;
    // Files of the music folder (absolute paths, as bytes) that a copy is still writing: left out
    // as if they were not there yet, so that no song is offered cut short.
    std::shared_ptr<const std::unordered_set<std::string>> unfinished;

    bool stopped() const { return superseded && superseded->load(std::memory_order_relaxed); }
    bool isUnfinished(const std::string& path) const { return unfinished && unfinished->count(path) != 0; }
};
