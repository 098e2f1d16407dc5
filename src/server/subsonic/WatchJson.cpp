/*
 * Builds the watch's JSON replies with Qt's JSON classes, apart from the node writer that serves
 * the other clients. Songs go into playlist objects, those become the payload, `envelope` wraps it
 * with the status fields, and `reply` makes an HTTP answer of the bytes.
 */
#include "server/subsonic/WatchJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace WatchJson {

namespace {
QString text(const std::string& utf8) { return QString::fromStdString(utf8); }
QString text(TrackText utf8) { return QString::fromUtf8(utf8.c_str()); }
} // namespace

// A set `message` is what makes the answer a failure; without one, `code` is ignored and the
// status is "ok".
QByteArray envelope(const QJsonObject& payload, int code, const std::optional<QString>& message) {
    QJsonObject response{
        {QStringLiteral("status"), message ? QStringLiteral("failed") : QStringLiteral("ok")},
        {QStringLiteral("version"), QStringLiteral("1.16.1")},
        {QStringLiteral("type"), QStringLiteral("orvella-bridge")},
    };
    if (message) {
        response.insert(QStringLiteral("error"),
                        QJsonObject{{QStringLiteral("code"), code},
                                    {QStringLiteral("message"), *message}});
    }
    // Payload members land beside the status fields, not under a key of their own. `insert`
    // replaces an existing key, so a payload must not use "status", "version", "type" or "error".
    for (auto member = payload.begin(); member != payload.end(); ++member) {
        response.insert(member.key(), member.value());
    }
    const QJsonObject outer{{QStringLiteral("subsonic-response"), response}};
    // Qt keeps object keys sorted, so the order of the inserts above does not show in the bytes.
    return QJsonDocument(outer).toJson(QJsonDocument::Compact);
}

Reply reply(QByteArray envelope) { return Reply{200, QStringLiteral("application/json"), std::move(envelope)}; }

// Goes through `reply`, so a failed call still has HTTP status 200 and the client learns of it
// from the body.
Reply error(SubsonicCode code, const QString& message) {
    return reply(envelope({}, static_cast<int>(code), message));
}

QJsonObject songJSON(const VividuTrack& track) {
    QJsonObject song{
        {QStringLiteral("id"), text(track.id)},
        {QStringLiteral("title"), text(track.title)},
        {QStringLiteral("duration"), static_cast<qint64>(track.durationSeconds)},
        {QStringLiteral("size"), static_cast<qint64>(track.sizeBytes)},
        {QStringLiteral("suffix"), text(track.suffix)},
    };
    // A song without an artist or album lacks the key altogether; it is not sent as null or "".
    if (track.artist) {
        song.insert(QStringLiteral("artist"), text(*track.artist));
    }
    if (track.album) {
        song.insert(QStringLiteral("album"), text(*track.album));
    }
    return song;
}

QJsonObject playlistSummary(const VividuPlaylist& playlist) {
    // Summed in 64 bits from the tracks at each call; an empty playlist gives 0.
    int64_t duration = 0;
    for (const TrackRef& track : playlist.tracks) {
        duration += track->durationSeconds;
    }
    return QJsonObject{
        {QStringLiteral("id"), text(playlist.id)},
        {QStringLiteral("name"), text(playlist.name)},
        {QStringLiteral("songCount"), static_cast<qint64>(playlist.tracks.size())},
        {QStringLiteral("duration"), static_cast<qint64>(duration)},
    };
}

QJsonObject playlistDetail(const VividuPlaylist& playlist) {
    QJsonObject detail = playlistSummary(playlist);
    QJsonArray entries;
    for (const TrackRef& track : playlist.tracks) {
        entries.append(songJSON(*track));
    }
    // Inserted after the loop because the object takes the array by value: songs appended later
    // would not reach it.
    detail.insert(QStringLiteral("entry"), entries);
    return detail;
}

QJsonObject playlistList(const std::vector<VividuPlaylist>& playlists) {
    QJsonArray list;
    for (const VividuPlaylist& playlist : playlists) {
        list.append(playlistSummary(playlist));
    }
    // The key is present even without playlists, and its value is then an empty array.
    return QJsonObject{{QStringLiteral("playlist"), list}};
}

} // namespace WatchJson
