#pragma once

#include "server/VividuServer.h"
#include "support/RecordingActivity.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// A running server on a free loopback port, with a library of real files in a temporary folder.
class BridgeFixture {
public:
    static constexpr const char* password = "k7m2xq9vtp";

    // `transcoding`: the program that makes the copies clients ask for, into a cache of the
    // fixture's folder; none: no copies.
    explicit BridgeFixture(const QString& password = QString::fromLatin1(BridgeFixture::password),
                           std::shared_ptr<PairingEndpoint> pairService = nullptr,
                           std::optional<QString> transcoding = std::nullopt,
                           VividuServer::Options options = VividuServer::Options{0});

    // Writes `bytes` to a file and adds it as a track (id, title) to the next snapshot.
    TrackRef addTrack(const std::string& id, const std::string& title, const QByteArray& bytes,
                      const std::string& suffix = "mp3");
    // Adds a track whose file is `location`, as it is (nothing is written there).
    TrackRef addTrackAt(const std::string& id, const std::string& location, const std::string& suffix = "mp3");
    void addPlaylist(const std::string& id, const std::string& name,
                     const std::vector<TrackRef>& tracks);
    // Publishes the tracks and playlists added so far.
    void publish();

    // "/rest/<endpoint>?u=quillmore&t=...&s=...&<extra>"
    QByteArray authorizedTarget(const QString& endpoint, const QString& extra = QString()) const;
    QByteArray get(const QByteArray& target) const;
    // The "subsonic-response" object of a GET, or an empty object.
    QJsonObject subsonic(const QByteArray& target) const;

    QString filePath(const std::string& name) const;

    QTemporaryDir dir;
    QString pass;
    std::shared_ptr<PublishedSnapshot> index = std::make_shared<PublishedSnapshot>();
    std::shared_ptr<RecordingActivity> activity = std::make_shared<RecordingActivity>();
    std::unique_ptr<VividuServer> server;
    uint16_t port = 0;

private:
    std::shared_ptr<LibrarySnapshot> building_ = std::make_shared<LibrarySnapshot>();
};
