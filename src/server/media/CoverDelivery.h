#pragma once

#include "server/http/Reply.h"
#include "server/media/CoverArtRequest.h"
#include "server/media/SnapshotBodies.h"

#include <QString>
#include <optional>
#include <string>

// An album's cover for a client: a thumbnail asked for again comes from memory while its snapshot
// is served; any other is found (and scaled, and kept under the cache folder) by CoverArt on a
// file-work thread. No cover is the 404 the Subsonic servers answer, which clients show as no
// picture. Server thread.
class CoverDelivery {
public:
    explicit CoverDelivery(QString cacheFolder);

    // The thumbnail of `albumKey` at `size` already made for `snapshot`, or none.
    std::optional<Reply> kept(const SnapshotRef& snapshot, const std::string& albumKey, int size);
    // The cover `request` asks for, found where a slow disk holds up only this answer.
    DeferredReply deliver(CoverArtRequest request);

private:
    static std::string keyOf(const std::string& albumKey, int size);

    QString cacheFolder_;
    SnapshotBodies thumbnails_{64 * 1024 * 1024};
};
