#include "server/Router.h"

#include "library/art/CoverArt.h"
#include "server/Replies.h"
#include "server/SubsonicAuth.h"
#include "server/SubsonicCalls.h"
#include "server/SubsonicJson.h"
#include "server/SubsonicWriter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>

namespace {

using Replies::json;
using Replies::jsonError;
using Replies::notFound;
using Code = Replies::SubsonicCode;

// "/rest/ping.view" and "/rest/ping" name the same Subsonic endpoint.
QString withoutViewSuffix(const QString& path) {
    if (path.startsWith(QLatin1String("/rest/")) && path.endsWith(QLatin1String(".view"))) {
        return path.chopped(5);
    }
    return path;
}

// What an answer kept for a snapshot is kept under: the call, the format and every parameter but
// those of the login and the client's name.
std::string cacheKey(const QString& endpoint, const ClientDialect& dialect, const QHash<QString, QString>& params) {
    QStringList parts;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        static const QStringList ignored = {"u", "t", "s", "p", "c", "v", "f", "callback", "_"};
        if (!ignored.contains(it.key())) {
            parts.append(it.key() + u'=' + it.value());
        }
    }
    parts.sort();
    return (endpoint + u'|' + QString::number(static_cast<int>(dialect.format)) + u'|' + dialect.jsonpCallback +
            u'|' + parts.join(u'&'))
        .toStdString();
}

} // namespace

Router::Router(VividuConfig config, std::shared_ptr<PublishedSnapshot> index,
               std::shared_ptr<PairingEndpoint> pairService,
               std::shared_ptr<ActivityEvents> activity, std::shared_ptr<PlayCounts> plays)
    : config_(std::move(config)), index_(std::move(index)), pairService_(std::move(pairService)),
      activity_(std::move(activity)), plays_(std::move(plays)), coverCache_(CoverArt::defaultCacheFolder()) {}

RouteResult Router::answer(const ParsedRequest& request, const QByteArray& body) {
    const QString path = withoutViewSuffix(request.path);
    if (request.method == u"POST" && path == u"/pair/request") {
        return pairRequest(request, body);
    }
    if (request.method == u"GET" && path == u"/pair/status") {
        return pairStatus(request);
    }
    if (request.method == u"GET" && path.startsWith(QLatin1String("/rest/"))) {
        return subsonic(request, path.mid(6));
    }
    // A player asks for a song's head before it seeks; every other HEAD finds nothing.
    if (request.method == u"HEAD" && (path == u"/rest/stream" || path == u"/rest/download")) {
        RouteResult result = subsonic(request, path.mid(6));
        if (auto* reply = std::get_if<Reply>(&result)) {
            reply->headOnly = true;
        } else {
            std::get<StreamTrack>(result).headOnly = true;
        }
        return result;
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

RouteResult Router::pairStatus(const ParsedRequest& request) {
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

const QByteArray* Router::kept(const SnapshotRef& snapshot, const std::string& key) {
    const bool sameSnapshot = !cachedFor_.owner_before(snapshot) && !snapshot.owner_before(cachedFor_) &&
                              !cachedFor_.expired();
    if (!sameSnapshot) {
        cache_.clear();
        cachedBytes_ = 0;
        cachedFor_ = snapshot;
        return nullptr;
    }
    const auto found = cache_.find(key);
    return found == cache_.end() ? nullptr : &found->second;
}

void Router::keep(const SnapshotRef& snapshot, const std::string& key, QByteArray body) {
    if (kept(snapshot, key)) {
        return;
    }
    if (cachedBytes_ + body.size() > cacheLimitBytes) {
        cache_.clear(); // a bound on memory; what is asked for again is rebuilt
        cachedBytes_ = 0;
    }
    cachedBytes_ += body.size();
    cache_.emplace(key, std::move(body));
}

const QByteArray& Router::cached(const SnapshotRef& snapshot, const std::string& key,
                                 const std::function<QByteArray()>& build) {
    if (const QByteArray* body = kept(snapshot, key)) {
        return *body;
    }
    keep(snapshot, key, build());
    return *kept(snapshot, key);
}

void Router::keepCover(const CoverArtRequest& request, const QByteArray& jpeg) {
    if (request.size > 0 && request.keptFor) {
        keep(request.keptFor, "cover|" + request.albumKey + '|' + std::to_string(request.size), jpeg);
    }
}

Reply Router::failure(const ClientDialect& dialect, int code, const QString& message) {
    if (dialect.watchShape) {
        return Replies::subsonicError(static_cast<Code>(code), message);
    }
    return written(dialect, SubsonicAnswer::failure(code, message));
}

Reply Router::written(const ClientDialect& dialect, const SubsonicAnswer& answer) {
    return Reply{200, SubsonicWriter::contentType(dialect), SubsonicWriter::write(answer, dialect)};
}

RouteResult Router::subsonic(const ParsedRequest& request, const QString& endpoint) {
    const ClientDialect dialect = ClientDialect::of(request.params, endpoint);
    const SubsonicCalls::Call* call = SubsonicCalls::find(endpoint);
    if (!call || call->checksToken) {
        if (!SubsonicAuth::isAuthorized(request.params, config_.password)) {
            return failure(dialect, static_cast<int>(Code::wrongCredentials), QStringLiteral("Wrong username or password"));
        }
        if (activity_) {
            activity_->noteWatchRequest();
        }
    }
    if (endpoint == u"stream" || endpoint == u"download") {
        return streamTrack(request, dialect, endpoint == u"stream");
    }
    if (endpoint == u"getCoverArt") {
        return coverArt(request);
    }
    if (dialect.watchShape) {
        if (endpoint == u"ping") {
            return watchPing();
        }
        if (endpoint == u"getPlaylists") {
            return watchPlaylists();
        }
        if (endpoint == u"getPlaylist") {
            return watchPlaylist(request);
        }
    }
    if (!call || dialect.watchShape) {
        return failure(dialect, static_cast<int>(Code::generic), QStringLiteral("Endpoint not implemented: ") + endpoint);
    }
    if (endpoint == u"scrobble") {
        notePlayed(request);
    }
    const SubsonicCalls::Library library{index_->read(), index_->readCatalogued(),
                                         plays_ ? plays_->read() : nullptr};
    // Kept only once the catalog is the snapshot's own: until then the answer changes with it.
    if (!call->sameForSnapshot || library.catalogued.snapshot != library.snapshot) {
        return written(dialect, call->answer(library, request.params));
    }
    const QByteArray& body = cached(library.snapshot, cacheKey(endpoint, dialect, request.params), [&] {
        return SubsonicWriter::write(call->answer(library, request.params), dialect);
    });
    return Reply{200, SubsonicWriter::contentType(dialect), body};
}

RouteResult Router::coverArt(const ParsedRequest& request) {
    const SubsonicCalls::Library library{index_->read(), index_->readCatalogued(), nullptr};
    const LibraryCatalog& catalog = library.catalog();
    const std::string id = request.params.value(QStringLiteral("id")).toStdString();
    // An album's, a song's (its album's) or an artist's (its first album's).
    const CatalogAlbum* album = catalog.findAlbum(id);
    if (!album) {
        if (const TrackRef track = library.snapshot->findTrack(id)) {
            album = catalog.albumOf(*track);
        } else if (const CatalogArtist* artist = catalog.findArtist(id); artist && !artist->albums.empty()) {
            album = &catalog.albums()[artist->albums.front()];
        }
    }
    if (!album) {
        return notFound();
    }
    CoverArtRequest cover;
    cover.albumKey = std::string(album->id().view());
    cover.size = static_cast<int>(SubsonicCalls::number(request.params, "size", 0, 0, 4096));
    cover.cacheFolder = coverCache_;
    // A thumbnail asked for again is answered from memory, without the disk.
    if (cover.size > 0) {
        if (const QByteArray* jpeg = kept(library.snapshot, "cover|" + cover.albumKey + '|' + std::to_string(cover.size))) {
            return Reply{200, QStringLiteral("image/jpeg"), *jpeg};
        }
        cover.keptFor = library.snapshot;
    }
    for (const VividuTrack* song : catalog.songsOf(*album)) {
        // A converted copy lies in the cache, apart from its folder: its song's own file is looked at.
        if (cover.songFiles.size() < 3 && (!song->converted || song->original)) {
            cover.songFiles.push_back(song->converted ? (*song->original).str() : song->location.str());
        }
        if (cover.playerImage.empty() && !library.snapshot->playerCovers.empty()) {
            if (const auto chosen = library.snapshot->playerCovers.find(song->id.str());
                chosen != library.snapshot->playerCovers.end()) {
                cover.playerImage = chosen->second;
            }
        }
    }
    if (cover.songFiles.empty()) {
        return notFound();
    }
    return cover;
}

void Router::notePlayed(const ParsedRequest& request) {
    const std::string id = request.params.value(QStringLiteral("id")).toStdString();
    const TrackRef track = index_->read()->findTrack(id);
    if (!track) {
        return;
    }
    // "submission=false" is a song that starts playing, not one played: shown while it plays.
    if (request.params.value(QStringLiteral("submission"), QStringLiteral("true")) == u"false") {
        if (activity_) {
            // The app's name as it gave it, on one line and short enough for a popover.
            QString client = request.params.value(QStringLiteral("c")).simplified().left(40);
            client.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
            activity_->notePlaying(NowPlaying{client, QString::fromUtf8(track->title.c_str()),
                                              track->artist ? std::optional(QString::fromUtf8((*track->artist).c_str()))
                                                            : std::nullopt,
                                              track->durationSeconds});
        }
        return;
    }
    if (!plays_) {
        return;
    }
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    // "time" (milliseconds since 1970) is when it was played, for a queue of scrobbles sent later.
    const int64_t at = SubsonicCalls::number(request.params, "time", now * 1000, 0, now * 1000) / 1000;
    plays_->played(id, at > 0 ? at : now);
}

RouteResult Router::watchPing() {
    static const QByteArray pong = SubsonicJson::envelope({}, 0, std::nullopt);
    return Replies::subsonic(pong);
}

RouteResult Router::watchPlaylists() {
    const SnapshotRef snapshot = index_->read();
    return Replies::subsonic(cached(snapshot, std::string(), [&] {
                    return SubsonicJson::envelope(
                        QJsonObject{{QStringLiteral("playlists"), SubsonicJson::playlistList(snapshot->playlists)}}, 0,
                        std::nullopt);
                }));
}

RouteResult Router::watchPlaylist(const ParsedRequest& request) {
    const SnapshotRef snapshot = index_->read();
    const auto id = request.params.constFind(QStringLiteral("id"));
    const VividuPlaylist* playlist =
        id != request.params.constEnd() ? snapshot->findPlaylist(id->toStdString()) : nullptr;
    if (!playlist) {
        return Replies::subsonicError(Code::notFound, QStringLiteral("Playlist not found"));
    }
    return Replies::subsonic(cached(snapshot, "playlist:" + playlist->id, [&] {
                    return SubsonicJson::envelope(
                        QJsonObject{{QStringLiteral("playlist"), SubsonicJson::playlistDetail(*playlist)}}, 0,
                        std::nullopt);
                }));
}

RouteResult Router::streamTrack(const ParsedRequest& request, const ClientDialect& dialect, bool mayConvert) {
    const SnapshotRef snapshot = index_->read();
    const auto id = request.params.constFind(QStringLiteral("id"));
    const TrackRef track = id != request.params.constEnd() ? snapshot->findTrack(id->toStdString()) : nullptr;
    if (!track) {
        return failure(dialect, static_cast<int>(Code::notFound), QStringLiteral("The requested data was not found"));
    }
    const auto bt = request.params.constFind(QStringLiteral("bt"));
    StreamTrack stream;
    stream.track = track;
    stream.bt = bt == request.params.constEnd() ? std::nullopt : std::optional(*bt);
    stream.unreadable = failure(dialect, static_cast<int>(Code::notFound), QStringLiteral("File unreadable"));
    stream.range = request.range;
    // The watch asks for neither; `download` is the file as it is, whatever is asked.
    if (mayConvert) {
        stream.transcode = StreamFormat::of(request.params, *track);
    }
    return stream;
}
