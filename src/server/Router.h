#pragma once

#include "activity/ActivityEvents.h"
#include "config/VividuConfig.h"
#include "library/LibraryIndex.h"
#include "pairing/PairingEndpoint.h"
#include "server/MediaStreamer.h"
#include "server/RequestParser.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <unordered_map>

class Connection;

// Decides what each parsed request means: the two pairing paths, the Subsonic calls under
// "/rest/", and a plain-text 404 for everything else. Keeps no state between requests.
class Router {
public:
    Router(VividuConfig config, std::shared_ptr<LibraryIndex> index,
           std::shared_ptr<PairingEndpoint> pairService, std::shared_ptr<ActivityEvents> activity);

    void route(Connection* connection, const ParsedRequest& request, const QByteArray& body);

private:
    void pairRequest(Connection* connection, const QByteArray& body);
    void pairStatus(Connection* connection, const ParsedRequest& request);
    void subsonic(Connection* connection, const ParsedRequest& request);
    // The body for `key` built from `snapshot`, made once per snapshot and kept.
    const QByteArray& cached(const SnapshotRef& snapshot, const std::string& key,
                             const std::function<QByteArray()>& build);

    VividuConfig config_;
    std::shared_ptr<LibraryIndex> index_;
    std::shared_ptr<PairingEndpoint> pairService_;
    std::shared_ptr<ActivityEvents> activity_;
    MediaStreamer streamer_;

    // Answers built from one immutable snapshot stay right for as long as it is served, so the
    // large ones (playlists) are kept, on the server thread only, until the snapshot changes.
    static constexpr qsizetype cacheLimitBytes = 64 * 1024 * 1024;
    std::weak_ptr<const LibrarySnapshot> cachedFor_;
    std::unordered_map<std::string, QByteArray> cache_;
    qsizetype cachedBytes_ = 0;
};
