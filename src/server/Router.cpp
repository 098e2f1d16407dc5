#include "server/Router.h"

#include "server/Connection.h"
#include "server/SubsonicAuth.h"
#include "server/SubsonicJson.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString textPlain = QStringLiteral("text/plain");
const QString applicationJson = QStringLiteral("application/json");

void notFound(Connection* connection) {
    connection->respond(RequestParser::statusText(404), textPlain, QByteArrayLiteral("not found"));
}

void jsonError(Connection* connection, int status, const QString& error) {
    connection->respond(RequestParser::statusText(status), applicationJson,
                        QJsonDocument(QJsonObject{{QStringLiteral("error"), error}})
                            .toJson(QJsonDocument::Compact));
}

void sendBody(Connection* connection, const QByteArray& body) {
    connection->respond(RequestParser::statusText(200), applicationJson, body);
}

void sendSubsonicError(Connection* connection, int code, const QString& message) {
    connection->respond(RequestParser::statusText(200), applicationJson,
                        SubsonicJson::envelope({}, code, message));
}

} // namespace

Router::Router(VividuConfig config, std::shared_ptr<LibraryIndex> index,
               std::shared_ptr<PairingEndpoint> pairService,
               std::shared_ptr<ActivityEvents> activity)
    : config_(std::move(config)), index_(std::move(index)), pairService_(std::move(pairService)),
      activity_(std::move(activity)), streamer_(activity_) {}

void Router::route(Connection* connection, const ParsedRequest& request, const QByteArray& body) {
    if (request.method == QLatin1String("POST") && request.path == QLatin1String("/pair/request")) {
        pairRequest(connection, body);
    } else if (request.method == QLatin1String("GET") &&
               request.path == QLatin1String("/pair/status")) {
        pairStatus(connection, request);
    } else if (request.method == QLatin1String("GET") &&
               request.path.startsWith(QLatin1String("/rest/"))) {
        subsonic(connection, request);
    } else {
        notFound(connection);
    }
}

void Router::pairRequest(Connection* connection, const QByteArray& body) {
    if (!pairService_) {
        notFound(connection); // a bridge without pairing
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonObject object = document.object();
    const QJsonValue pub = object.value(QStringLiteral("pub"));
    const QJsonValue code = object.value(QStringLiteral("code"));
    if (!document.isObject() || !pub.isString() || !code.isString()) {
        jsonError(connection, 400, QStringLiteral("bad json"));
        return;
    }
    const QJsonValue name = object.value(QStringLiteral("name"));
    const PairingEndpoint::RequestReply reply = pairService_->requestPairing(
        name.isString() ? name.toString() : QString(), pub.toString(), code.toString());
    connection->respond(RequestParser::statusText(reply.status), applicationJson,
                        QJsonDocument(reply.body).toJson(QJsonDocument::Compact));
}

void Router::pairStatus(Connection* connection, const ParsedRequest& request) {
    if (!pairService_) {
        notFound(connection);
        return;
    }
    const auto pub = request.params.constFind(QStringLiteral("pub"));
    if (pub == request.params.constEnd()) {
        jsonError(connection, 400, QStringLiteral("missing pub"));
        return;
    }
    const PairingEndpoint::StatusReply reply = pairService_->pairingStatus(*pub);
    connection->respond(RequestParser::statusText(reply.status), applicationJson, reply.body);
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

void Router::subsonic(Connection* connection, const ParsedRequest& request) {
    QString endpoint = request.path.mid(6);
    if (endpoint.endsWith(QLatin1String(".view"))) {
        endpoint.chop(5);
    }
    if (!SubsonicAuth::isAuthorized(request.params, config_.password)) {
        sendSubsonicError(connection, 40, QStringLiteral("Wrong username or password"));
        return;
    }
    if (activity_) {
        activity_->noteWatchRequest();
    }
    const SnapshotRef snapshot = index_->read();
    const auto id = request.params.constFind(QStringLiteral("id"));
    const bool hasID = id != request.params.constEnd();

    if (endpoint == QLatin1String("ping")) {
        static const QByteArray pong = SubsonicJson::envelope({}, 0, std::nullopt);
        sendBody(connection, pong);
    } else if (endpoint == QLatin1String("getPlaylists")) {
        sendBody(connection, cached(snapshot, std::string(), [&] {
                     return SubsonicJson::envelope(
                         QJsonObject{{QStringLiteral("playlists"), SubsonicJson::playlistList(snapshot->playlists)}}, 0,
                         std::nullopt);
                 }));
    } else if (endpoint == QLatin1String("getPlaylist")) {
        const VividuPlaylist* playlist = hasID ? snapshot->findPlaylist(id->toStdString()) : nullptr;
        if (!playlist) {
            sendSubsonicError(connection, 70, QStringLiteral("Playlist not found"));
            return;
        }
        sendBody(connection, cached(snapshot, "playlist:" + playlist->id, [&] {
                     return SubsonicJson::envelope(
                         QJsonObject{{QStringLiteral("playlist"), SubsonicJson::playlistDetail(*playlist)}}, 0,
                         std::nullopt);
                 }));
    } else if (endpoint == QLatin1String("download") || endpoint == QLatin1String("stream")) {
        const TrackRef track = hasID ? snapshot->findTrack(id->toStdString()) : nullptr;
        if (!track) {
            sendSubsonicError(connection, 70, QStringLiteral("The requested data was not found"));
            return;
        }
        const auto bt = request.params.constFind(QStringLiteral("bt"));
        streamer_.stream(connection, track,
                         bt == request.params.constEnd() ? std::nullopt : std::optional(*bt));
    } else {
        sendSubsonicError(connection, 0, QStringLiteral("Endpoint not implemented: ") + endpoint);
    }
}
