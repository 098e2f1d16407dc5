#pragma once

#include "activity/ActivityEvents.h"
#include "config/VividuConfig.h"
#include "library/snapshot/PublishedSnapshot.h"
#include "pairing/PairingEndpoint.h"
#include "server/Reply.h"
#include "server/RequestParser.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <unordered_map>

// Decides what each parsed request means, from a table of routes: the two pairing paths, the
// Subsonic calls under "/rest/" (each behind the token check), and a plain-text 404 for
// everything else. Handlers return values; the server writes them to the connection.
class Router {
public:
    Router(VividuConfig config, std::shared_ptr<PublishedSnapshot> index,
           std::shared_ptr<PairingEndpoint> pairService, std::shared_ptr<ActivityEvents> activity);

    // The answer to a request, without touching any connection.
    RouteResult answer(const ParsedRequest& request, const QByteArray& body);
    // Server thread: the password tokens are checked against from now on.
    void setPassword(const QString& password) { config_.password = password; }

private:
    using Handler = RouteResult (Router::*)(const ParsedRequest& request, const QByteArray& body);
    struct Route {
        const char* method;
        const char* path;  // a Subsonic route names its endpoint: "/rest/NAME" or "/rest/NAME.view"
        bool checksToken;  // the Subsonic token must match before the handler runs
        Handler handler;
    };
    static const Route routes[];

    RouteResult pairRequest(const ParsedRequest& request, const QByteArray& body);
    RouteResult pairStatus(const ParsedRequest& request, const QByteArray& body);
    RouteResult ping(const ParsedRequest& request, const QByteArray& body);
    RouteResult getPlaylists(const ParsedRequest& request, const QByteArray& body);
    RouteResult getPlaylist(const ParsedRequest& request, const QByteArray& body);
    RouteResult streamTrack(const ParsedRequest& request, const QByteArray& body);
    RouteResult notImplemented(const ParsedRequest& request, const QByteArray& body);

    // The body for `key` built from `snapshot`, made once per snapshot and kept.
    const QByteArray& cached(const SnapshotRef& snapshot, const std::string& key,
                             const std::function<QByteArray()>& build);

    VividuConfig config_;
    std::shared_ptr<PublishedSnapshot> index_;
    std::shared_ptr<PairingEndpoint> pairService_;
    std::shared_ptr<ActivityEvents> activity_;

    // Answers built from one immutable snapshot stay right for as long as it is served, so the
    // large ones (playlists) are kept, on the server thread only, until the snapshot changes.
    static constexpr qsizetype cacheLimitBytes = 64 * 1024 * 1024;
    std::weak_ptr<const LibrarySnapshot> cachedFor_;
    std::unordered_map<std::string, QByteArray> cache_;
    qsizetype cachedBytes_ = 0;
};
