/*
 * Looks up playlists by a linear scan and tracks through the table's own find, and hands out one
 * empty snapshot created on first use.
 */
#include "library/snapshot/LibrarySnapshot.h"

SnapshotRef LibrarySnapshot::empty() {
    static const SnapshotRef shared = std::make_shared<const LibrarySnapshot>();
    return shared;
}

const VividuPlaylist* LibrarySnapshot::findPlaylist(const std::string& id) const {
    for (const VividuPlaylist& playlist : playlists) {
        if (playlist.id == id) {
            return &playlist;
        }
    }
    return nullptr;
}

TrackRef LibrarySnapshot::findTrack(std::string_view id) const {
    return trackByID.find(id);
}
