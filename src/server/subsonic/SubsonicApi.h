#pragma once

#include "activity/ActivityEvents.h"
#include "activity/PlayCounts.h"
#include "library/snapshot/PublishedSnapshot.h"
#include "server/http/RequestParser.h"
#include "server/media/CoverDelivery.h"
#include "server/media/SnapshotBodies.h"
#include "server/subsonic/ClientDialect.h"
#include "server/subsonic/RouteResult.h"
#include "server/subsonic/SubsonicCalls.h"
#include "server/subsonic/SubsonicCode.h"
#include "server/subsonic/SubsonicNode.h"

#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

// The Subsonic API under "/rest/": each call found in SubsonicRoutes, behind the token check
// where its row says so, answered in the format and shape its dialect names (ClientDialect): the
// watch's calls as they always were, every other client's from the calls of SubsonicCalls,
// written by SubsonicWriter. Answers that are the same for one snapshot are kept while it is
// served. Server thread.
class SubsonicApi {
public:
    // `plays`: where the apps' scrobbles are kept; none: accepted and not kept.
    SubsonicApi(QString password, std::shared_ptr<PublishedSnapshot> library, std::shared_ptr<ActivityEvents> activity,
                std::shared_ptr<PlayCounts> plays, QString coverCacheFolder);

    // The answer to the call `endpoint` ("ping", without ".view") of `request`; `appsAddress`: it
    // came to the apps' own address.
    RouteResult answer(const ParsedRequest& request, QStringView endpoint, bool appsAddress = false);
    // The password tokens are checked against from now on.
    void setPassword(const QString& password) { password_ = password; }

    // The route table's handlers.
    // The watch's own answers, as they have always been.
    RouteResult watchPing(const ParsedRequest& request, const ClientDialect& dialect);
    RouteResult watchPlaylists(const ParsedRequest& request, const ClientDialect& dialect);
    RouteResult watchPlaylist(const ParsedRequest& request, const ClientDialect& dialect);
    // A song's bytes: `stream` may be a copy at the bit rate or in the format asked for,
    // `download` is always the file as it is.
    RouteResult stream(const ParsedRequest& request, const ClientDialect& dialect);
    RouteResult download(const ParsedRequest& request, const ClientDialect& dialect);
    RouteResult coverArt(const ParsedRequest& request, const ClientDialect& dialect);
    // A scrobble's submission: one more play of the song, at its time or now; or a song that
    // starts playing, shown while it plays.
    void notePlayed(const ParsedRequest& request);

private:
    RouteResult track(const ParsedRequest& request, const ClientDialect& dialect, bool mayConvert);
    // An error in the watch's JSON or in the client's dialect.
    static Reply failure(const ClientDialect& dialect, SubsonicCode code, const QString& message);
    static Reply written(const ClientDialect& dialect, const SubsonicAnswer& answer);

    QString password_;
    std::shared_ptr<PublishedSnapshot> published_;
    std::shared_ptr<ActivityEvents> activity_;
    std::shared_ptr<PlayCounts> plays_;
    CoverDelivery covers_;
    // What each app said it has begun (at most one song an app), the latest first.
    std::vector<SubsonicCalls::Playing> playing_;
    // The large answers (playlists, the artists' index) are made once for the snapshot served.
    SnapshotBodies answers_{64 * 1024 * 1024};
};
