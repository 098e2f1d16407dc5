/*
 * Keeps one entry per client in a vector, newest first, each with the time it lapses. Time has no
 * effect until the caller passes it to expire(), so songs() can still return a song whose time is
 * up.
 */
#include "activity/NowPlayingList.h"

#include <algorithm>

void NowPlayingList::begin(const NowPlaying& playing, const QDateTime& now) {
    // An app plays one song at a time.
    std::erase_if(entries_, [&playing](const Entry& entry) { return entry.song.client == playing.client; });
    // A song of 200 seconds stays for 260; a zero or negative length gives 600.
    const int64_t seconds = playing.durationSeconds > 0 ? playing.durationSeconds + 60 : 600;
    entries_.insert(entries_.begin(), Entry{playing, now.addSecs(seconds)});
    constexpr size_t kept = 8; // apps at once, more than a popover shows
    if (entries_.size() > kept) {
        entries_.resize(kept);
    }
}

bool NowPlayingList::expire(const QDateTime& now) {
    // The end time itself counts as over, so a call made exactly at nextEnd() removes that entry.
    return std::erase_if(entries_, [&now](const Entry& entry) { return entry.until <= now; }) > 0;
}

std::optional<QDateTime> NowPlayingList::nextEnd() const {
    if (entries_.empty()) {
        return std::nullopt;
    }
    return std::min_element(entries_.begin(), entries_.end(),
                            [](const Entry& a, const Entry& b) { return a.until < b.until; })
        ->until;
}

std::vector<NowPlaying> NowPlayingList::songs() const {
    std::vector<NowPlaying> songs;
    songs.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        songs.push_back(entry.song);
    }
    return songs;
}
