#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

// What the Subsonic apps report having played (`scrobble` with `submission`), by song id: how
// often and when last. Kept across restarts in a small JSON file under the XDG state folder,
// written by a thread of its own a moment after a change (never by the server thread), whole
// through a temporary file. Read by any thread as an immutable map.
class PlayCounts {
public:
    struct Play {
        int64_t count = 0;
        int64_t lastPlayed = 0; // seconds since 1970
    };
    using Map = std::unordered_map<std::string, Play>;

    // $XDG_STATE_HOME/orvella-vividu/plays.json (XDG_STATE_HOME: ~/.local/state).
    static QString defaultPath();

    // Reads the file (a missing or damaged one is no plays).
    explicit PlayCounts(QString path);
    // Writes what is still to be written, then stops its thread.
    ~PlayCounts();
    PlayCounts(const PlayCounts&) = delete;
    PlayCounts& operator=(const PlayCounts&) = delete;

    // Any thread: one more play of `songId`, at `at`.
    void played(const std::string& songId, int64_t at);
    // The plays now.
    std::shared_ptr<const Map> read() const;
    // Blocks until what was played is on disk (tests, shutdown).
    void flush();

private:
    void run();

    QString path_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::shared_ptr<const Map> plays_;
    bool dirty_ = false;
    bool writing_ = false;
    bool flushing_ = false;
    bool stopping_ = false;
    std::thread writer_;
};
