#pragma once

#include "library/snapshot/LibraryCatalog.h"
#include "library/snapshot/LibrarySnapshot.h"

#include <memory>
#include <mutex>

// The snapshot the server answers from, as the main thread last published it: the one
// lock-protected holder of it, and of the catalog other Subsonic clients browse. The lock is held
// only to take or swap the references; readers then use their immutable snapshot without it.
// The catalog is made after a snapshot is published (`catalogue`, on a thread of the load's), so
// that the watch never waits for it: until it is made, the browsing clients see the snapshot
// catalogued before, whole and consistent.
class PublishedSnapshot {
public:
    struct Catalogued {
        SnapshotRef snapshot;
        std::shared_ptr<const LibraryCatalog> catalog; // never null

        const LibraryCatalog& library() const { return *catalog; }
    };

    PublishedSnapshot();

    SnapshotRef read() const;
    void replace(SnapshotRef snapshot);
    // The last snapshot whose catalog is made, with it.
    Catalogued readCatalogued() const;
    // Makes the catalog of the snapshot published now, unless it has one; kept only while that
    // snapshot is still the one published. Any thread.
    void catalogue();

private:
    mutable std::mutex lock_;
    SnapshotRef snapshot_;
    Catalogued catalogued_;
};
