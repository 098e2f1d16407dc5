#pragma once

#include "base/SystemLog.h"

#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

// What the Subsonic apps report having played (`scrobble` with `submission`), by song id: how
// often and when last. Kept across restarts in a small JSON file under the XDG state folder,
// written by a thread of its own a moment after a change (never by the server thread), whole or
// not at all (WholeFile): a write that fails (a full disk) keeps the old file and the plays still
// to be written, says so once in the log, and is tried again. A damaged file is kept aside, never
// written over. Read by any thread as an immutable map.
class PlayCounts {
public:
    struct Play {
        int64_t count = 0;
        int64_t lastPlayed = 0; // seconds since 1970
    };
    using Map = std::unordered_map<std::string, Play>;

    // $XDG_STATE_HOME/orvella-vividu/plays.json (XDG_STATE_HOME: ~/.local/state).
    static QString defaultPath();

    // Reads the file (a missing one is no plays; a damaged one is kept aside and said so in `log`).
    explicit PlayCounts(QString path, LogSink log = {}, std::chrono::milliseconds retry = std::chrono::seconds(30));
    // Writes what is still to be written, then stops its thread.
    ~PlayCounts();
    PlayCounts(const PlayCounts&) = delete;
    PlayCounts& operator=(const PlayCounts&) = delete;

    // Any thread: one more play of `songId`, at `at`.
    void played(const std::string& songId, int64_t at);
    // The plays now. A play is noted in a short list, cheap on the server thread; the map is made
    // anew with the plays noted since, once, by the next reader.
    std::shared_ptr<const Map> read() const;
    // Blocks until what was played is on disk, or a write of it failed (tests, shutdown).
    void flush();

private:
    void run();
    // The map with the plays noted since; under the lock.
    std::shared_ptr<const Map> merged() const;

    QString path_;
    LogSink log_;
    std::chrono::milliseconds retry_;
    bool failing_ = false; // the last write failed: said once, until one succeeds
    // Flushes asked for, and those a write (done or failed) has answered.
    int64_t flushAsked_ = 0;
    int64_t flushServed_ = 0;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    mutable std::shared_ptr<const Map> plays_;
    mutable std::vector<std::pair<std::string, int64_t>> noted_; // plays not yet in `plays_`
    bool dirty_ = false;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread writer_;
};
