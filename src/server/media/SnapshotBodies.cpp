/*
 * Holds answers for a single snapshot at a time: a call that brings a different one empties the
 * store before anything is looked up or added.
 */
#include "server/media/SnapshotBodies.h"

const QByteArray* SnapshotBodies::find(const SnapshotRef& snapshot, const std::string& key) {
    // Neither side ordering before the other means one shared owner; expired() is still needed,
    // because two empty references compare equal too.
    const bool sameSnapshot = !keptFor_.owner_before(snapshot) && !snapshot.owner_before(keptFor_) &&
                              !keptFor_.expired();
    if (!sameSnapshot) {
        bodies_.clear();
        keptBytes_ = 0;
        keptFor_ = snapshot;
        return nullptr;
    }
    const auto found = bodies_.find(key);
    return found == bodies_.end() ? nullptr : &found->second;
}

const QByteArray& SnapshotBodies::keep(const SnapshotRef& snapshot, const std::string& key, QByteArray body) {
    if (const QByteArray* kept = find(snapshot, key)) {
        return *kept;
    }
    // A body larger than the limit is still stored, alone, until the next new key clears it.
    if (keptBytes_ + body.size() > limitBytes_) {
        bodies_.clear(); // a bound on memory; what is asked for again is made again
        keptBytes_ = 0;
    }
    keptBytes_ += body.size();
    return bodies_.emplace(key, std::move(body)).first->second;
}
