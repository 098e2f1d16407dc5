#include "support/BridgeFixture.h"

#include "library/snapshot/TrackStore.h"
#include "server/subsonic/SubsonicAuth.h"
#include "support/TestClient.h"

#include <QFile>
#include <QJsonDocument>

BridgeFixture::BridgeFixture(const QString& password, std::shared_ptr<PairingEndpoint> pairService,
                             std::optional<QString> transcoding, VividuServer::Options options)
    : pass(password) {
    VividuServer::Collaborators collaborators{VividuConfig{password, std::nullopt, {}}, index, std::move(pairService),
                                              activity, {}};
    if (transcoding) {
        collaborators.copies = ConvertedCache(dir.filePath(QStringLiteral("cache/converted")));
        collaborators.transcoding.program = *transcoding;
    }
    server = std::make_unique<VividuServer>(std::move(collaborators), options);
    if (!server->start()) {
        port = server->port();
    }
}

QString BridgeFixture::filePath(const std::string& name) const {
    return dir.filePath(QString::fromStdString(name));
}

TrackRef BridgeFixture::addTrack(const std::string& id, const std::string& title,
                                 const QByteArray& bytes, const std::string& suffix) {
    const QString path = filePath(id + "." + suffix);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    const std::string location = path.toStdString();
    const TrackRef track = TrackStore::keep(VividuTrack{
        id.c_str(), title.c_str(), std::nullopt, std::nullopt, 1, static_cast<int64_t>(bytes.size()), suffix.c_str(),
        location.c_str()});
    // A set's insert keeps an equal entry already there, so the old one is erased first and adding
    // an id again replaces its track. The count is then taken from the set, so a replaced track
    // isn't counted twice.
    building_->trackByID.erase(track);
    building_->trackByID.insert(track);
    building_->servableTrackCount = static_cast<int64_t>(building_->trackByID.size());
    return track;
}

TrackRef BridgeFixture::addTrackAt(const std::string& id, const std::string& location, const std::string& suffix) {
    const TrackRef track = TrackStore::keep(
        VividuTrack{id.c_str(), id.c_str(), std::nullopt, std::nullopt, 1, 1000, suffix.c_str(), location.c_str()});
    building_->trackByID.erase(track);
    building_->trackByID.insert(track);
    building_->servableTrackCount = static_cast<int64_t>(building_->trackByID.size());
    return track;
}

void BridgeFixture::addPlaylist(const std::string& id, const std::string& name,
                                const std::vector<TrackRef>& tracks) {
    building_->playlists.push_back(VividuPlaylist{id, name, tracks});
}

// Publishes a copy, so tracks added later don't alter the snapshot in use and need another
// publish().
void BridgeFixture::publish() {
    index->replace(std::make_shared<const LibrarySnapshot>(*building_));
}

// The token is the MD5 of password and salt joined, and the salt travels beside it so the server
// can repeat the sum. `extra` is appended as it stands, so its values must already be URL-encoded.
QByteArray BridgeFixture::authorizedTarget(const QString& endpoint, const QString& extra) const {
    const QString salt = QStringLiteral("c0ffee");
    QByteArray target = "/rest/" + endpoint.toUtf8() + "?u=quillmore&t=" +
                        SubsonicAuth::md5Hex((pass + salt).toUtf8()) + "&s=" + salt.toUtf8();
    if (!extra.isEmpty()) {
        target += "&" + extra.toUtf8();
    }
    return target;
}

QByteArray BridgeFixture::get(const QByteArray& target) const {
    return exchange(port, "GET " + target + " HTTP/1.1\r\nHost: bridge\r\n\r\n");
}

// A body that isn't JSON, or lacks the key, falls through Qt's empty defaults to an empty object
// instead of throwing.
QJsonObject BridgeFixture::subsonic(const QByteArray& target) const {
    const HttpResponse response = splitResponse(get(target));
    return QJsonDocument::fromJson(response.body)
        .object()
        .value(QStringLiteral("subsonic-response"))
        .toObject();
}
