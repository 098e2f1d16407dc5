#pragma once

#include "library/snapshot/LibrarySnapshot.h"

#include <mutex>

// The snapshot the server answers from, as the main thread last published it: the one
// lock-protected holder of it. The lock is held only to take or swap the reference; readers then
// use their immutable snapshot without it.
class PublishedSnapshot {
public:
    PublishedSnapshot();

    SnapshotRef read() const;
    void replace(SnapshotRef snapshot);

private:
    mutable std::mutex lock_;
    SnapshotRef snapshot_;
};
