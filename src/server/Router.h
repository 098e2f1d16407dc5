#pragma once

#include "activity/ActivityEvents.h"
#include "activity/PlayCounts.h"
#include "config/VividuConfig.h"
#include "library/snapshot/PublishedSnapshot.h"
#include "pairing/PairingEndpoint.h"
#include "server/ClientDialect.h"
#include "server/Reply.h"
#include "server/SubsonicNode.h"
#include "server/RequestParser.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <unordered_map>

// Decides what each parsed request means, from a table of routes: the two pairing paths, the
// Subsonic calls under "/rest/" (each behind the token check), and a plain-text 404 for
// everything else. The watch's calls are answered as they always were; every other client gets
// the format and the fuller objects its dialect names (ClientDialect), from the calls of
// SubsonicCalls. Handlers return values; the server writes them to the connection.
class Router {
public:
    // `plays`: where the apps' scrobbles are kept; none: accepted and not kept.
    Router(VividuConfig config, std::shared_ptr<PublishedSnapshot> index,
           std::shared_ptr<PairingEndpoint> pairService, std::shared_ptr<ActivityEvents> activity,
           std::shared_ptr<PlayCounts> plays = nullptr);

    // The answer to a request, without touching any connection.
    RouteResult answer(const ParsedRequest& request, const QByteArray& body);
    // Where covers' thumbnails are kept (the XDG cache folder's unless set).
    void setCoverCache(const QString& folder) { coverCache_ = folder; }
    // Server thread: the password tokens are checked against from now on.
    void setPassword(const QString& password) { config_.password = password; }

private:
    RouteResult pairRequest(const ParsedRequest& request, const QByteArray& body);
    RouteResult pairStatus(const ParsedRequest& request);
    RouteResult subsonic(const ParsedRequest& request, const QString& endpoint);
    // The watch's own answers, as they have always been.
    RouteResult watchPing();
    RouteResult watchPlaylists();
    RouteResult watchPlaylist(const ParsedRequest& request);
    // `mayConvert`: a copy at the bit rate or in the format asked for (stream), not the file (download).
    RouteResult streamTrack(const ParsedRequest& request, const ClientDialect& dialect, bool mayConvert);
    RouteResult coverArt(const ParsedRequest& request);
    // A scrobble's submission: one more play of the song, at its time or now.
    void notePlayed(const ParsedRequest& request);

    // An error in the watch's JSON or in the client's dialect.
    static Reply failure(const ClientDialect& dialect, int code, const QString& message);
    static Reply written(const ClientDialect& dialect, const SubsonicAnswer& answer);

    // The body for `key` built from `snapshot`, made once per snapshot and kept.
    const QByteArray& cached(const SnapshotRef& snapshot, const std::string& key,
                             const std::function<QByteArray()>& build);
    // What is kept for `key` of `snapshot`, or null; and keeping a body made elsewhere.
    const QByteArray* kept(const SnapshotRef& snapshot, const std::string& key);
    void keep(const SnapshotRef& snapshot, const std::string& key, QByteArray body);

public:
    // Server thread: a cover's thumbnail found for `request`, kept in memory for the asks that
    // follow while the snapshot it was found for is served.
    void keepCover(const CoverArtRequest& request, const QByteArray& jpeg);

private:

    VividuConfig config_;
    std::shared_ptr<PublishedSnapshot> index_;
    std::shared_ptr<PairingEndpoint> pairService_;
    std::shared_ptr<ActivityEvents> activity_;
    std::shared_ptr<PlayCounts> plays_;
    QString coverCache_; // where covers' thumbnails are kept

    // Answers built from one immutable snapshot stay right for as long as it is served, so the
    // large ones (playlists) are kept, on the server thread only, until the snapshot changes.
    static constexpr qsizetype cacheLimitBytes = 64 * 1024 * 1024;
    std::weak_ptr<const LibrarySnapshot> cachedFor_;
    std::unordered_map<std::string, QByteArray> cache_;
    qsizetype cachedBytes_ = 0;
};
