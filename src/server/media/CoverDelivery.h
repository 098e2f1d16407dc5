#pragma once

#include "server/http/Reply.h"
#include "server/media/CoverArtRequest.h"
#include "server/media/SnapshotBodies.h"

#include <QString>
#include <optional>
#include <string>

// An album's cover for a client: a thumbnail asked for again comes from memory while its snapshot
// is served; any other is found (and scaled, and kept under the cache folder) by CoverArt on a
// file-work thread. An album without a cover gets a plain placeholder picture: an app given a
// cover id stores what it gets as the picture, and a text in its place made some drop the album.
// Server thread.
class CoverDelivery {
public:
    explicit CoverDelivery(QString cacheFolder);

    // The thumbnail of `albumKey` at `size` already made for `snapshot`, or none.
    std::optional<Reply> kept(const SnapshotRef& snapshot, const std::string& albumKey, int size);
    // The cover `request` asks for, found where a slow disk holds up only this answer.
    DeferredReply deliver(CoverArtRequest request);
    // The picture of an album without a cover.
    static Reply placeholder(int size);

private:
    static std::string keyOf(const std::string& albumKey, int size);

    QString cacheFolder_;
    SnapshotBodies thumbnails_{64 * 1024 * 1024};
};
