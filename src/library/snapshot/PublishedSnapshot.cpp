#include "library/snapshot/PublishedSnapshot.h"

PublishedSnapshot::PublishedSnapshot() : snapshot_(LibrarySnapshot::empty()) {}

SnapshotRef PublishedSnapshot::read() const {
    std::lock_guard guard(lock_);
    return snapshot_;
}

void PublishedSnapshot::replace(SnapshotRef snapshot) {
    SnapshotRef old;
    {
        std::lock_guard guard(lock_);
        old = std::move(snapshot_);
        snapshot_ = snapshot ? std::move(snapshot) : LibrarySnapshot::empty();
    }
    // `old` is released here, outside the lock: freeing a large snapshot takes a while.
}
