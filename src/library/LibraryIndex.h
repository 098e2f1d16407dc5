#pragma once

#include "library/LibrarySnapshot.h"

#include <mutex>

// The one lock-protected holder of the snapshot that the server answers from. The lock is held
// only to take or swap the reference; readers then use their immutable snapshot without it.
class LibraryIndex {
public:
    LibraryIndex();

    SnapshotRef read() const;
    void replace(SnapshotRef snapshot);

private:
    mutable std::mutex lock_;
    SnapshotRef snapshot_;
};
