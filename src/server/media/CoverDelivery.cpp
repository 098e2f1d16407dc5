/*
 * Serves covers in two ways: kept() answers at once from memory, while deliver() packs a search
 * for a file-work thread with a reply that stores the thumbnail for later kept() calls. Both build
 * their key with keyOf, so they must agree on album and size.
 */
#include "server/media/CoverDelivery.h"

#include "host/FileSystems.h"
#include "library/art/CoverArt.h"

#include <memory>

CoverDelivery::CoverDelivery(QString cacheFolder) : cacheFolder_(std::move(cacheFolder)) {}

Reply CoverDelivery::placeholder(int size) {
    return Reply{200, QStringLiteral("image/jpeg"), CoverArt::placeholder(size)};
}

// Each size is an entry of its own: album "a7" at 300 gives "a7|300".
std::string CoverDelivery::keyOf(const std::string& albumKey, int size) {
    return albumKey + '|' + std::to_string(size);
}

std::optional<Reply> CoverDelivery::kept(const SnapshotRef& snapshot, const std::string& albumKey, int size) {
    if (size <= 0) {
        return std::nullopt; // the picture as it is is read from its file each time
    }
    if (const QByteArray* jpeg = thumbnails_.find(snapshot, keyOf(albumKey, size))) {
        return Reply{200, QStringLiteral("image/jpeg"), *jpeg};
    }
    return std::nullopt;
}

DeferredReply CoverDelivery::deliver(CoverArtRequest request) {
    auto found = std::make_shared<std::optional<CoverArt::Image>>();
    // Read before request is moved from on the next line.
    const std::string lane = request.songFiles.empty() ? std::string() : FileSystems::laneOf(request.songFiles.front());
    auto asked = std::make_shared<CoverArtRequest>(std::move(request));
    // Copies the folder and leaves this alone, as it runs off the server thread.
    auto find = [found, asked, folder = cacheFolder_] {
        *found = CoverArt::find(asked->songFiles, asked->albumKey, asked->size, folder, asked->playerImage);
    };
    auto reply = [this, found, asked] {
        // A placeholder is returned before keep(), so a missing cover is searched for again next
        // time.
        if (!*found) {
            return placeholder(asked->size);
        }
        if (asked->size > 0 && asked->keptFor) {
            thumbnails_.keep(asked->keptFor, keyOf(asked->albumKey, asked->size), (*found)->bytes);
        }
        return Reply{200, (*found)->contentType, (*found)->bytes};
    };
    return DeferredReply{std::move(find), std::move(reply), lane, FileWork::Kind::cover};
}
