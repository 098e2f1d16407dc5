/*
 * Remembers up to which offset one file was found in the page cache, so later questions below that
 * mark need no new check.
 */
#include "server/http/InMemoryStretch.h"

#include "host/FileSystems.h"

#include <algorithm>

bool InMemoryStretch::covers(const std::shared_ptr<void>& file, int fd, int64_t offset, int64_t length) {
    if (file_.owner_before(file) || file.owner_before(file_)) {
        file_ = file; // another file: nothing of it is known to be in memory
        until_ = 0;
    }
    if (offset + length <= until_) {
        return true;
    }
    // With until_ at 8 MiB, 64 KiB asked at 8 MiB checks 8 to 16 MiB.
    const int64_t from = std::max(offset, until_);
    const int64_t stretch = std::max(offset + length - from, checkBytes);
    if (!FileSystems::pagesCached(fd, from, stretch)) {
        return false;
    }
    until_ = from + stretch;
    return true;
}
