#pragma once

#include "activity/ActivityEvents.h"
#include "activity/PlayCounts.h"
#include "config/VividuConfig.h"
#include "library/snapshot/PublishedSnapshot.h"
#include "pairing/PairingEndpoint.h"
#include "server/http/RequestParser.h"
#include "server/subsonic/RouteResult.h"
#include "server/subsonic/SubsonicApi.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Which part of the bridge answers a request, by its method and path: the two pairing paths, the
// Subsonic API under "/rest/" (GET, POST with the parameters in a form, and HEAD where its route
// answers HEAD), the same under the apps' own address "/apps/rest/", and a plain-text 404 for
// everything else. Handlers return values; the server writes them to the connection.
class Router {
public:
    // `plays`: where the apps' scrobbles are kept; none: accepted and not kept. `coverCache`:
    // where covers' thumbnails are kept (the XDG cache folder's unless given).
    Router(VividuConfig config, std::shared_ptr<PublishedSnapshot> index,
           std::shared_ptr<PairingEndpoint> pairService, std::shared_ptr<ActivityEvents> activity,
           std::shared_ptr<PlayCounts> plays = nullptr, QString coverCache = QString());

    // The answer to a request, without touching any connection.
    RouteResult answer(const ParsedRequest& request, const QByteArray& body);
    // Server thread: the password tokens are checked against from now on.
    void setPassword(const QString& password) { api_.setPassword(password); }

private:
    RouteResult pairRequest(const ParsedRequest& request, const QByteArray& body);
    RouteResult pairStatus(const ParsedRequest& request);

    std::shared_ptr<PairingEndpoint> pairService_;
    SubsonicApi api_;
};
