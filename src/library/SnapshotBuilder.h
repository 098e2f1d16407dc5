#pragma once

#include "library/LibraryLoader.h"

#include <unordered_map>

// Builds a snapshot from media items fed in library order, batch by batch, so that a reader can
// hand items over while it is still parsing; then from the playlists.
class SnapshotBuilder {
public:
    explicit SnapshotBuilder(LibraryLoader::ExistsCheck exists = LibraryLoader::fileExists);

    void addItems(const std::vector<MediaItem>& items);
    SnapshotRef finish(const std::vector<MediaPlaylist>& playlists);

private:
    LibraryLoader::ExistsCheck exists_;
    std::shared_ptr<LibrarySnapshot> snapshot_ = std::make_shared<LibrarySnapshot>();
    int64_t excluded_ = 0;
    int64_t drm_ = 0;
};
