#include "convert/ConversionQueue.h"

#include "library/converted/ConvertedCache.h"

#include <algorithm>

namespace {

// The key's part of a copy's name, for a track offered from the cache.
std::string keyOfLocation(const std::string& location) {
    const size_t slash = location.rfind('/');
    return ConvertedCache::keyOfReadyName(slash == std::string::npos ? location : location.substr(slash + 1));
}

} // namespace

void ConversionQueue::plan(const LibrarySnapshot& snapshot, const std::function<bool(const std::string& key)>& running,
                           Clock::time_point now) {
    used_.clear();
    for (const VividuPlaylist& playlist : snapshot.playlists) {
        for (const TrackRef& track : playlist.tracks) {
            if (track->converted) {
                used_.insert(keyOfLocation(track->location.str()));
            }
        }
    }
    jobs_.clear();
    playlistsWaiting_.clear();
    const auto& plan = snapshot.conversions;
    if (!plan) {
        return;
    }
    // What the snapshot has waiting is planned again, whatever happened before: a copy that was
    // made meanwhile is found ready when its turn comes, one that went missing is made again.
    std::unordered_set<std::string> queued;
    for (const ConversionJob& job : plan->jobs) {
        used_.insert(job.key);
        const auto retry = retries_.find(job.key);
        if (retry != retries_.end() && now < retry->second.notBefore) {
            continue; // failed for a reason not its own; waits for its back-off
        }
        if (!running(job.key) && queued.insert(job.key).second) {
            jobs_.push_back(job);
        }
    }
    for (const std::vector<uint32_t>& indexes : plan->playlists) {
        std::unordered_set<std::string> waiting;
        for (uint32_t index : indexes) {
            waiting.insert(plan->jobs[index].key);
        }
        playlistsWaiting_.push_back(std::move(waiting));
    }
}

bool ConversionQueue::settle(const std::string& key) {
    bool playlistComplete = false;
    for (auto& waiting : playlistsWaiting_) {
        if (waiting.erase(key) && waiting.empty()) {
            playlistComplete = true;
        }
    }
    std::erase_if(playlistsWaiting_, [](const auto& waiting) { return waiting.empty(); });
    return playlistComplete;
}

std::chrono::milliseconds ConversionQueue::backOff(const std::string& key, std::chrono::milliseconds first,
                                                   Clock::time_point now) {
    Retry& retry = retries_[key];
    ++retry.attempts;
    const auto wait =
        std::min<std::chrono::milliseconds>(first * (1LL << std::min(retry.attempts - 1, 10)), std::chrono::hours(1));
    retry.notBefore = now + wait;
    return wait;
}
