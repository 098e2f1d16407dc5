#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

// The files of the library seen being written, and when each is complete: once closed and still
// for `settled`, or, still open, with no write for `stalled`. A load leaves the unfinished ones
// out; one it left out is announced again once it is complete. Times are given by the caller.
class WriteSettling {
public:
    using Clock = std::chrono::steady_clock;
    enum class Change { written, closed, gone };

    WriteSettling(std::chrono::milliseconds settled, std::chrono::milliseconds stalled)
        : settled_(settled), stalled_(stalled) {}

    // `path` was written or made, closed after writing, or deleted or moved (a file moved in
    // arrives whole).
    void note(Change change, const std::string& path, Clock::time_point now);
    // The files unfinished at `now` (absolute paths, as bytes), each marked as left out.
    std::shared_ptr<const std::unordered_set<std::string>> unfinished(Clock::time_point now);
    // Forgets the files complete at `now`; true when one of them was left out by a load.
    bool settle(Clock::time_point now);
    bool empty() const { return writes_.empty(); }
    void clear() { writes_.clear(); }

private:
    struct Write {
        bool open = true; // written and not closed since
        Clock::time_point lastWrite;
        bool leftOut = false; // a load left it out: announce it once complete
    };
    bool isUnfinished(const Write& write, Clock::time_point now) const;

    std::chrono::milliseconds settled_;
    std::chrono::milliseconds stalled_;
    std::unordered_map<std::string, Write> writes_;
};
