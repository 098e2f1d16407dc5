#pragma once

#include "activity/ActivityEvents.h"

#include <QDateTime>
#include <optional>
#include <vector>

// What other Subsonic apps play now: one song an app, the latest first, each until it has had
// time to end (its length and a minute; ten minutes when its length is unknown) or its app
// begins the next, at most eight apps. Pure: the caller gives the time.
class NowPlayingList {
public:
    void begin(const NowPlaying& playing, const QDateTime& now);
    // Drops the songs whose time is up; true when one was.
    bool expire(const QDateTime& now);
    // When the next song's time is up; none without songs.
    std::optional<QDateTime> nextEnd() const;
    std::vector<NowPlaying> songs() const;

private:
    struct Entry {
        NowPlaying song;
        QDateTime until;
    };
    std::vector<Entry> entries_;
};
