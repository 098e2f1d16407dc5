/*
 * Keeps one entry per file being written and judges from its last write or close whether it is
 * complete. `note` feeds the entries, `unfinished` marks those a load must skip, and `settle`
 * drops the complete ones and reports whether a marked one was among them.
 */
#include "library/watch/WriteSettling.h"

void WriteSettling::note(Change change, const std::string& path, Clock::time_point now) {
    switch (change) {
    case Change::written: {
        Write& write = writes_[path];
        write.open = true;
        write.lastWrite = now;
        break;
    }
    case Change::closed:
        if (const auto found = writes_.find(path); found != writes_.end()) {
            found->second.open = false;
            found->second.lastWrite = now;
        }
        break;
    case Change::gone: writes_.erase(path); break;
    }
}

bool WriteSettling::isUnfinished(const Write& write, Clock::time_point now) const {
    // Reaching the limit counts as complete: with 2 s for `settled_`, a file closed at 10 s is
    // complete at 12 s.
    return now - write.lastWrite < (write.open ? stalled_ : settled_);
}

std::shared_ptr<const std::unordered_set<std::string>> WriteSettling::unfinished(Clock::time_point now) {
    auto files = std::make_shared<std::unordered_set<std::string>>();
    for (auto& [path, write] : writes_) {
        // Set afresh by each call, so only the latest load counts.
        write.leftOut = isUnfinished(write, now);
        if (write.leftOut) {
            files->insert(path);
        }
    }
    return files;
}

bool WriteSettling::settle(Clock::time_point now) {
    bool leftOutComplete = false;
    for (auto write = writes_.begin(); write != writes_.end();) {
        if (isUnfinished(write->second, now)) {
            ++write;
            continue;
        }
        leftOutComplete = leftOutComplete || write->second.leftOut;
        write = writes_.erase(write);
    }
    return leftOutComplete;
}
