#include "library/LibraryIndex.h"

LibraryIndex::LibraryIndex() : snapshot_(LibrarySnapshot::empty()) {}

SnapshotRef LibraryIndex::read() const {
    std::lock_guard guard(lock_);
    return snapshot_;
}

void LibraryIndex::replace(SnapshotRef snapshot) {
    SnapshotRef old;
    {
        std::lock_guard guard(lock_);
        old = std::move(snapshot_);
        snapshot_ = snapshot ? std::move(snapshot) : LibrarySnapshot::empty();
    }
    // `old` is released here, outside the lock: freeing a large snapshot takes a while.
}
