#include "server/subsonic/SubsonicApi.h"

#include "library/art/CoverArt.h"
#include "server/http/Replies.h"
#include "server/subsonic/SubsonicAuth.h"
#include "server/subsonic/SubsonicRoutes.h"
#include "server/subsonic/SubsonicWriter.h"
#include "server/subsonic/WatchJson.h"

#include <QJsonObject>
#include <chrono>

namespace {

// What an answer kept for a snapshot is kept under: the call, the format and every parameter but
// those of the login and the client's name.
std::string answerKey(QStringView endpoint, const ClientDialect& dialect, const QHash<QString, QString>& params) {
    QStringList parts;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        static const QStringList ignored = {"u", "t", "s", "p", "c", "v", "f", "callback", "_"};
        if (!ignored.contains(it.key())) {
            parts.append(it.key() + u'=' + it.value());
        }
    }
    parts.sort();
    return (endpoint.toString() + u'|' + QString::number(static_cast<int>(dialect.format)) + u'|' +
            dialect.jsonpCallback + u'|' + parts.join(u'&'))
        .toStdString();
}

int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

SubsonicApi::SubsonicApi(QString password, std::shared_ptr<PublishedSnapshot> library,
                         std::shared_ptr<ActivityEvents> activity, std::shared_ptr<PlayCounts> plays,
                         QString coverCacheFolder)
    : password_(std::move(password)), published_(std::move(library)), activity_(std::move(activity)),
      plays_(std::move(plays)), covers_(std::move(coverCacheFolder)) {}

Reply SubsonicApi::failure(const ClientDialect& dialect, SubsonicCode code, const QString& message) {
    if (dialect.watchShape) {
        return WatchJson::error(code, message);
    }
    return written(dialect, SubsonicAnswer::failure(code, message));
}

Reply SubsonicApi::written(const ClientDialect& dialect, const SubsonicAnswer& answer) {
    return Reply{200, SubsonicWriter::contentType(dialect), SubsonicWriter::write(answer, dialect)};
}

RouteResult SubsonicApi::answer(const ParsedRequest& request, QStringView endpoint, bool appsAddress) {
    const SubsonicRoutes::Route* route = SubsonicRoutes::find(endpoint);
    const ClientDialect dialect = ClientDialect::of(request.params, route, appsAddress);
    if (!route || route->needsToken) {
        if (!SubsonicAuth::isAuthorized(request.params, password_)) {
            return failure(dialect, SubsonicCode::wrongCredentials, QStringLiteral("Wrong username or password"));
        }
        // The watch's last contact is the watch's: an app's call is not it.
        if (activity_ && dialect.watchShape) {
            activity_->noteWatchRequest();
        }
    }
    if (!route) {
        return failure(dialect, SubsonicCode::generic, QStringLiteral("Endpoint not implemented: ") + endpoint.toString());
    }
    if (route->source != SubsonicRoutes::Source::snapshot) {
        return (this->*route->handler)(request, dialect);
    }
    if (dialect.watchShape) { // only a watch call is answered as before
        return (this->*route->handler)(request, dialect);
    }
    if (route->effect) {
        (this->*route->effect)(request);
    }
    auto library = std::make_shared<SubsonicCalls::Served>(
        SubsonicCalls::Served{published_->read(), published_->readCatalogued(), nullptr});
    if (endpoint == u"getNowPlaying") {
        library->now = secondsNow();
        // A song is played until it has had time to end, and a minute more.
        std::erase_if(playing_, [&](const SubsonicCalls::Playing& playing) {
            const TrackRef track = library->snapshot->findTrack(playing.songId);
            return !track || playing.startedAt + track->durationSeconds + 60 < library->now;
        });
        library->playing = playing_;
    }
    // Kept only once the catalog is the snapshot's own: until then the answer changes with it.
    const bool keep = route->sameForSnapshot && library->catalogued.snapshot == library->snapshot;
    const std::string key = keep ? answerKey(endpoint, dialect, request.params) : std::string();
    if (keep) {
        if (const QByteArray* body = answers_.find(library->snapshot, key)) {
            return Reply{200, SubsonicWriter::contentType(dialect), *body};
        }
    }
    // Made off the server thread (a search through a large library, a long list): no client's
    // call holds up the watch's, which the server thread answers meanwhile. The snapshot and the
    // catalog are immutable and shared; what is kept is kept here, on the server thread.
    auto body = std::make_shared<QByteArray>();
    auto make = [library, body, answer = route->answer, params = request.params, dialect, plays = plays_] {
        library->plays = plays ? plays->read() : nullptr;
        *body = SubsonicWriter::write(answer(*library, params), dialect);
    };
    auto reply = [this, library, body, keep, key, type = SubsonicWriter::contentType(dialect)] {
        if (keep) {
            answers_.keep(library->snapshot, key, *body);
        }
        return Reply{200, type, *body};
    };
    return DeferredReply{std::move(make), std::move(reply), QStringLiteral("subsonic answers").toStdString(),
                         FileWork::Kind::song};
}

RouteResult SubsonicApi::watchPing(const ParsedRequest&, const ClientDialect&) {
    static const QByteArray pong = WatchJson::envelope({}, 0, std::nullopt);
    return WatchJson::reply(pong);
}

RouteResult SubsonicApi::watchPlaylists(const ParsedRequest&, const ClientDialect&) {
    const SnapshotRef snapshot = published_->read();
    const std::string key = "watch|playlists";
    if (const QByteArray* body = answers_.find(snapshot, key)) {
        return WatchJson::reply(*body);
    }
    return WatchJson::reply(answers_.keep(
        snapshot, key,
        WatchJson::envelope(QJsonObject{{QStringLiteral("playlists"), WatchJson::playlistList(snapshot->playlists)}}, 0,
                            std::nullopt)));
}

RouteResult SubsonicApi::watchPlaylist(const ParsedRequest& request, const ClientDialect&) {
    const SnapshotRef snapshot = published_->read();
    const auto id = request.params.constFind(QStringLiteral("id"));
    const VividuPlaylist* playlist =
        id != request.params.constEnd() ? snapshot->findPlaylist(id->toStdString()) : nullptr;
    if (!playlist) {
        return WatchJson::error(SubsonicCode::notFound, QStringLiteral("Playlist not found"));
    }
    const std::string key = "watch|playlist:" + playlist->id;
    if (const QByteArray* body = answers_.find(snapshot, key)) {
        return WatchJson::reply(*body);
    }
    return WatchJson::reply(answers_.keep(
        snapshot, key,
        WatchJson::envelope(QJsonObject{{QStringLiteral("playlist"), WatchJson::playlistDetail(*playlist)}}, 0,
                            std::nullopt)));
}

RouteResult SubsonicApi::stream(const ParsedRequest& request, const ClientDialect& dialect) {
    return track(request, dialect, true);
}

RouteResult SubsonicApi::download(const ParsedRequest& request, const ClientDialect& dialect) {
    return track(request, dialect, false);
}

RouteResult SubsonicApi::track(const ParsedRequest& request, const ClientDialect& dialect, bool mayConvert) {
    const SnapshotRef snapshot = published_->read();
    const auto id = request.params.constFind(QStringLiteral("id"));
    const TrackRef track = id != request.params.constEnd() ? snapshot->findTrack(id->toStdString()) : nullptr;
    if (!track) {
        return failure(dialect, SubsonicCode::notFound, QStringLiteral("The requested data was not found"));
    }
    const auto bt = request.params.constFind(QStringLiteral("bt"));
    StreamTrack stream;
    stream.track = track;
    stream.bt = bt == request.params.constEnd() ? std::nullopt : std::optional(*bt);
    stream.unreadable = failure(dialect, SubsonicCode::notFound, QStringLiteral("File unreadable"));
    stream.range = request.range;
    // The watch asks for neither; `download` is the file as it is, whatever is asked.
    if (mayConvert) {
        stream.transcode = StreamFormat::of(request.params, *track);
    }
    return stream;
}

RouteResult SubsonicApi::coverArt(const ParsedRequest& request, const ClientDialect& dialect) {
    const SubsonicCalls::Served library{published_->read(), published_->readCatalogued(), nullptr};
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
        return failure(dialect, SubsonicCode::notFound, QStringLiteral("Cover art not found"));
    }
    CoverArtRequest cover;
    cover.albumKey = std::string(album->id().view());
    cover.size = CoverArt::sizeStep(static_cast<int>(SubsonicCalls::number(request.params, "size", 0, 0, 4096)));
    // A thumbnail asked for again is answered from memory, without the disk.
    if (std::optional<Reply> kept = covers_.kept(library.snapshot, cover.albumKey, cover.size)) {
        return *kept;
    }
    if (cover.size > 0) {
        cover.keptFor = library.snapshot;
    }
    for (const VividuTrack* song : catalog.songsOf(*album)) {
        // A converted copy lies in the cache, apart from its folder: its song's own file is looked at.
        if (cover.songFiles.size() < 3 && (!song->converted || song->original)) {
            cover.songFiles.push_back(song->sourceFile().str());
        }
        if (cover.playerImage.empty() && !library.snapshot->playerCovers.empty()) {
            if (const auto chosen = library.snapshot->playerCovers.find(song->id.str());
                chosen != library.snapshot->playerCovers.end()) {
                cover.playerImage = chosen->second;
            }
        }
    }
    if (cover.songFiles.empty()) {
        return CoverDelivery::placeholder(cover.size);
    }
    return covers_.deliver(std::move(cover));
}

void SubsonicApi::notePlayed(const ParsedRequest& request) {
    const std::string id = request.params.value(QStringLiteral("id")).toStdString();
    const TrackRef track = published_->read()->findTrack(id);
    if (!track) {
        return;
    }
    // "submission=false" is a song that starts playing, not one played: shown while it plays.
    if (request.params.value(QStringLiteral("submission"), QStringLiteral("true")) == u"false") {
        // The app's name as it gave it, on one line and short enough for a popover.
        QString client = request.params.value(QStringLiteral("c")).simplified().left(40);
        client.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
        if (activity_) {
            activity_->notePlaying(NowPlaying{client, QString::fromUtf8(track->title.c_str()),
                                              track->artist ? std::optional(QString::fromUtf8((*track->artist).c_str()))
                                                            : std::nullopt,
                                              track->durationSeconds});
        }
        // getNowPlaying's: one song an app, the latest first.
        std::erase_if(playing_, [&](const SubsonicCalls::Playing& playing) { return playing.client == client; });
        playing_.insert(playing_.begin(), SubsonicCalls::Playing{id, client, secondsNow()});
        if (playing_.size() > 32) {
            playing_.pop_back();
        }
        return;
    }
    if (!plays_) {
        return;
    }
    const int64_t now = secondsNow();
    // "time" (milliseconds since 1970) is when it was played, for a queue of scrobbles sent later.
    const int64_t at = SubsonicCalls::number(request.params, "time", now * 1000, 0, now * 1000) / 1000;
    plays_->played(id, at > 0 ? at : now);
}
