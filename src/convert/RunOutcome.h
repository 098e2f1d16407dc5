#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// How one FFmpeg conversion ended, as facts, and whose fault a failure is: the song's own (a note
// keeps it from being tried again until its file changes) or not (tried again after a back-off,
// the reason shown). Pure: the facts are gathered by the converter.
struct RunOutcome {
    struct Facts {
        bool timedOut = false;  // ended by the hang watchdog: it worked without getting further
        bool stalled = false;   // ended for getting nowhere without working
        bool crashed = false;   // ended by a signal
        int exitCode = 0;
        QString said;           // the last line FFmpeg wrote to stderr
        int storeError = 0;     // errno of keeping the copy (chmod, fsync, rename); 0: none
        bool exitedWell = false; // exit status 0, yet no copy was kept (empty, or not stored)
        std::optional<int64_t> freeBytes; // on the cache's disk, when it could be asked
        int64_t ranSeconds = 0;
        int64_t neededBytes = 0; // about what the copy takes
        QString cacheFolder;
        QString source;
    };
    enum class Fault { song, notTheSongs };

    Fault fault = Fault::song;
    QString reason; // for the log, and (not the song's) for the user
    bool diskFull = false; // the cache's disk had no room: copies no song uses may make some

    static RunOutcome of(const Facts& facts);
};
