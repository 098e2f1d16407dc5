/*
 * Keeps two things under one lock: the snapshot published now, and the last snapshot paired with
 * its catalog. A replace changes only the first; catalogue later brings the pair up to it.
 */
#include "library/snapshot/PublishedSnapshot.h"

namespace {
std::shared_ptr<const LibraryCatalog> noCatalog() {
    static const auto none = std::make_shared<const LibraryCatalog>();
    return none;
}
} // namespace

PublishedSnapshot::PublishedSnapshot()
    : snapshot_(LibrarySnapshot::empty()), catalogued_{LibrarySnapshot::empty(), noCatalog()} {}

SnapshotRef PublishedSnapshot::read() const {
    std::lock_guard guard(lock_);
    return snapshot_;
}

void PublishedSnapshot::replace(SnapshotRef snapshot) {
    SnapshotRef old;
    {
        std::lock_guard guard(lock_);
        old = std::move(snapshot_);
        // Null becomes the empty snapshot, so catalogue can dereference what read returns without
        // a check.
        snapshot_ = snapshot ? std::move(snapshot) : LibrarySnapshot::empty();
    }
    // `old` is released here, outside the lock: freeing a large snapshot takes a while.
}

PublishedSnapshot::Catalogued PublishedSnapshot::readCatalogued() const {
    std::lock_guard guard(lock_);
    return catalogued_;
}

void PublishedSnapshot::catalogue() {
    SnapshotRef snapshot = read();
    {
        std::lock_guard guard(lock_);
        // Compares pointers, not contents: right after construction both are the shared empty
        // snapshot, so nothing is built.
        if (catalogued_.snapshot == snapshot) {
            return;
        }
    }
    std::shared_ptr<const LibraryCatalog> catalog =
        snapshot->trackByID.empty() ? noCatalog() : LibraryCatalog::build(snapshot->trackByID);
    // Declared outside the locked block, so the replaced pair is released only after unlocking.
    Catalogued old;
    {
        std::lock_guard guard(lock_);
        if (snapshot_ != snapshot) {
            return; // a newer one came meanwhile: its own catalogue follows
        }
        old = std::move(catalogued_);
        catalogued_ = Catalogued{std::move(snapshot), std::move(catalog)};
    }
}
