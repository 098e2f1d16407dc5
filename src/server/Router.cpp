#include "server/Router.h"

#include "server/Replies.h"
#include "server/SubsonicAuth.h"
#include "server/SubsonicJson.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Replies::json;
using Replies::jsonError;
using Replies::notFound;
using Replies::subsonicError;
using Code = Replies::SubsonicCode;

// "/rest/ping.view" and "/rest/ping" name the same Subsonic endpoint.
QString withoutViewSuffix(const QString& path) {
    if (path.startsWith(QLatin1String("/rest/")) && path.endsWith(QLatin1String(".view"))) {
        return path.chopped(5);
    }
    return path;
}

bool matches(const char* pattern, const QString& path) {
    const QLatin1String text(pattern);
    return text.endsWith(u'*') ? path.startsWith(text.chopped(1)) : path == text;
}

} // namespace

// The first matching row wins; the last Subsonic row answers every other name under "/rest/".
const Router::Route Router::routes[] = {
    {"POST", "/pair/request", false, &Router::pairRequest},
    {"GET", "/pair/status", false, &Router::pairStatus},
    {"GET", "/rest/ping", true, &Router::ping},
    {"GET", "/rest/getPlaylists", true, &Router::getPlaylists},
    {"GET", "/rest/getPlaylist", true, &Router::getPlaylist},
    {"GET", "/rest/stream", true, &Router::streamTrack},
    {"GET", "/rest/download", true, &Router::streamTrack},
    {"GET", "/rest/*", true, &Router::notImplemented},
};

Router::Router(VividuConfig config, std::shared_ptr<PublishedSnapshot> index,
               std::shared_ptr<PairingEndpoint> pairService,
               std::shared_ptr<ActivityEvents> activity)
    : config_(std::move(config)), index_(std::move(index)), pairService_(std::move(pairService)),
      activity_(std::move(activity)) {}

RouteResult Router::answer(const ParsedRequest& request, const QByteArray& body) {
    const QString path = withoutViewSuffix(request.path);
    for (const Route& route : routes) {
        if (request.method != QLatin1String(route.method) || !matches(route.path, path)) {
            continue;
        }
        if (route.checksToken) {
            if (!SubsonicAuth::isAuthorized(request.params, config_.password)) {
                return subsonicError(Code::wrongCredentials, QStringLiteral("Wrong username or password"));
            }
            if (activity_) {
                activity_->noteWatchRequest();
            }
        }
        return (this->*route.handler)(request, body);
    }
    return notFound();
}

RouteResult Router::pairRequest(const ParsedRequest& request, const QByteArray& body) {
    if (!pairService_) {
        return notFound(); // a bridge without pairing
    }
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonObject object = document.object();
    const QJsonValue pub = object.value(QStringLiteral("pub"));
    const QJsonValue code = object.value(QStringLiteral("code"));
    if (!document.isObject() || !pub.isString() || !code.isString()) {
        return jsonError(400, QStringLiteral("bad json"));
    }
    const QJsonValue name = object.value(QStringLiteral("name"));
    const PairingEndpoint::RequestReply reply = pairService_->requestPairing(
        name.isString() ? name.toString() : QString(), pub.toString(), code.toString(), request.localAddress);
    return json(reply.status, QJsonDocument(reply.body).toJson(QJsonDocument::Compact));
}

RouteResult Router::pairStatus(const ParsedRequest& request, const QByteArray&) {
    if (!pairService_) {
        return notFound();
    }
    const auto pub = request.params.constFind(QStringLiteral("pub"));
    if (pub == request.params.constEnd()) {
        return jsonError(400, QStringLiteral("missing pub"));
    }
    const PairingEndpoint::StatusReply reply = pairService_->pairingStatus(*pub);
    return json(reply.status, reply.body);
}

const QByteArray& Router::cached(const SnapshotRef& snapshot, const std::string& key,
                                 const std::function<QByteArray()>& build) {
    const bool sameSnapshot = !cachedFor_.owner_before(snapshot) && !snapshot.owner_before(cachedFor_) &&
                              !cachedFor_.expired();
    if (!sameSnapshot) {
        cache_.clear();
        cachedBytes_ = 0;
        cachedFor_ = snapshot;
    }
    auto found = cache_.find(key);
    if (found == cache_.end()) {
        QByteArray body = build();
        if (cachedBytes_ + body.size() > cacheLimitBytes) {
            cache_.clear(); // a bound on memory; what is asked for again is rebuilt
            cachedBytes_ = 0;
        }
        cachedBytes_ += body.size();
        found = cache_.emplace(key, std::move(body)).first;
    }
    return found->second;
}

RouteResult Router::ping(const ParsedRequest&, const QByteArray&) {
    static const QByteArray pong = SubsonicJson::envelope({}, 0, std::nullopt);
    return Replies::subsonic(pong);
}

RouteResult Router::getPlaylists(const ParsedRequest&, const QByteArray&) {
    const SnapshotRef snapshot = index_->read();
    return Replies::subsonic(cached(snapshot, std::string(), [&] {
                    return SubsonicJson::envelope(
                        QJsonObject{{QStringLiteral("playlists"), SubsonicJson::playlistList(snapshot->playlists)}}, 0,
                        std::nullopt);
                }));
}

RouteResult Router::getPlaylist(const ParsedRequest& request, const QByteArray&) {
    const SnapshotRef snapshot = index_->read();
    const auto id = request.params.constFind(QStringLiteral("id"));
    const VividuPlaylist* playlist =
        id != request.params.constEnd() ? snapshot->findPlaylist(id->toStdString()) : nullptr;
    if (!playlist) {
        return subsonicError(Code::notFound, QStringLiteral("Playlist not found"));
    }
    return Replies::subsonic(cached(snapshot, "playlist:" + playlist->id, [&] {
                    return SubsonicJson::envelope(
                        QJsonObject{{QStringLiteral("playlist"), SubsonicJson::playlistDetail(*playlist)}}, 0,
                        std::nullopt);
                }));
}

RouteResult Router::streamTrack(const ParsedRequest& request, const QByteArray&) {
    const SnapshotRef snapshot = index_->read();
    const auto id = request.params.constFind(QStringLiteral("id"));
    const TrackRef track = id != request.params.constEnd() ? snapshot->findTrack(id->toStdString()) : nullptr;
    if (!track) {
        return subsonicError(Code::notFound, QStringLiteral("The requested data was not found"));
    }
    const auto bt = request.params.constFind(QStringLiteral("bt"));
    return StreamTrack{track, bt == request.params.constEnd() ? std::nullopt : std::optional(*bt)};
}

RouteResult Router::notImplemented(const ParsedRequest& request, const QByteArray&) {
    return subsonicError(Code::generic, QStringLiteral("Endpoint not implemented: ") + withoutViewSuffix(request.path).mid(6));
}
