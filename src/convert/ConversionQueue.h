#pragma once

#include "library/snapshot/LibrarySnapshot.h"

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What waits for conversion, planned again from each snapshot: the jobs in the snapshot's order
// (one per copy, however many tracks wait for it), which copies the playlists use or wait for,
// which playlists are complete once a job ends, and the back-off of songs whose last conversion
// failed for a reason not their own. Main thread only.
class ConversionQueue {
public:
    using Clock = std::chrono::steady_clock;

    // Plans from `snapshot` at `now`: jobs `running` names are not queued again, nor songs still
    // in their back-off.
    void plan(const LibrarySnapshot& snapshot, const std::function<bool(const std::string& key)>& running,
              Clock::time_point now);

    bool empty() const { return jobs_.empty(); }
    size_t size() const { return jobs_.size(); }
    const ConversionJob& front() const { return jobs_.front(); }
    void popFront() { jobs_.pop_front(); }
    void pushFront(ConversionJob job) { jobs_.push_front(std::move(job)); }

    // A copy the playlists use or wait for: evicted last.
    bool isUsed(const std::string& key) const { return used_.contains(key); }

    // The job of `key` ended, one way or the other; true when that completed a playlist.
    bool settle(const std::string& key);

    // The job of `key` failed for a reason not its own: it waits `first`, doubled with each
    // failure in a row, up to an hour; returns how long.
    std::chrono::milliseconds backOff(const std::string& key, std::chrono::milliseconds first, Clock::time_point now);
    void succeeded(const std::string& key) { retries_.erase(key); }

private:
    struct Retry {
        int attempts = 0;
        Clock::time_point notBefore{};
    };

    std::deque<ConversionJob> jobs_;
    std::unordered_set<std::string> used_;
    // Playlists with songs waiting: the keys each still waits for.
    std::vector<std::unordered_set<std::string>> playlistsWaiting_;
    std::unordered_map<std::string, Retry> retries_;
};
