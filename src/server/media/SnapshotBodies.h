#pragma once

#include "library/snapshot/LibrarySnapshot.h"

#include <QByteArray>
#include <memory>
#include <string>
#include <unordered_map>

// Bodies made from one immutable snapshot, kept by a key for as long as that snapshot is served:
// an answer built from it stays right until the library changes. Bounded in bytes: past the
// bound everything is let go and what is asked for again is made again. One thread only.
class SnapshotBodies {
public:
    explicit SnapshotBodies(qsizetype limitBytes) : limitBytes_(limitBytes) {}

    // What is kept for `key` of `snapshot`, or null (and nothing of an older snapshot is kept).
    const QByteArray* find(const SnapshotRef& snapshot, const std::string& key);
    // Keeps `body` for `key` of `snapshot` and returns what is kept.
    const QByteArray& keep(const SnapshotRef& snapshot, const std::string& key, QByteArray body);

private:
    qsizetype limitBytes_;
    std::weak_ptr<const LibrarySnapshot> keptFor_;
    std::unordered_map<std::string, QByteArray> bodies_;
    qsizetype keptBytes_ = 0;
};
