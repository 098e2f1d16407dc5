#pragma once

#include "library/watch/ChangePolicy.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

// One location being watched: its inotify instance and what the walks found. The watcher's
// walking thread finds what the location is and adds the watches (`start`, `walkTree`); the main
// thread reads the events. The fields below `lock` are guarded by it.
struct WatchSession {
    enum class Mode { starting, tree, file, awaiting };

    // Opens an inotify instance for `location` (absolute, as bytes); `fd` is -1 when none could be
    // had (errno says why).
    explicit WatchSession(std::string location);
    ~WatchSession(); // drops every watch
    WatchSession(const WatchSession&) = delete;
    WatchSession& operator=(const WatchSession&) = delete;

    // Finds what the location is and watches it: a folder and the folders below it, the folder
    // that holds a file (a replacement by rename is an event there, not on the file), or, while
    // it does not exist, the nearest folder above it. At most `budget` folders are watched.
    void start(int64_t budget);
    // Watches `top` and the folders below it (each real one once, never a hidden one, never a
    // link up to a folder that holds the music folder) until the budget is spent or the session
    // stops.
    void walkTree(const std::string& top);
    // A stat walk of every file that matters, for a location on a network file system, where
    // inotify sees nothing that other computers change: notes in `pollChanged` whether anything
    // differs (a name, a size, a modification time) from the last walk.
    void poll();

    const std::string location;
    const int fd;
    std::atomic<bool> stopped{false};
    // Which network file system holds a folder, if one does; asked on the walking thread.
    std::function<std::optional<std::string>(const std::string&)> networkKindOf;
    std::atomic<bool> polling{false}; // a poll is queued or running

    mutable std::mutex lock;
    Mode mode = Mode::starting;
    ChangePolicy policy;   // tree or file: which changes matter
    std::string root;      // tree: the music folder; file: the folder that holds the file
    int awaitWd = -1;      // awaiting: the watch on the nearest folder that exists,
    std::string awaitName; // and the name that, appearing there, leads on to the location
    std::unordered_map<int, std::string> folders; // watch descriptor -> folder
    int64_t budget = INT64_MAX;
    bool limited = false;       // the budget, or the system's limit, is reached
    bool restartWanted = false; // the location appeared while it was being waited for
    std::string networkKind;    // the network file system the location is on; empty: a local one
    uint64_t signature = 0;     // of the last poll
    bool polled = false;
    bool pollChanged = false;

private:
    bool addWatch(const std::string& folder);
};
