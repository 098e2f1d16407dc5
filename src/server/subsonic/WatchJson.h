#pragma once

#include "library/snapshot/LibrarySnapshot.h"
#include "server/http/Reply.h"
#include "server/subsonic/SubsonicCode.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The watch's answers, in the JSON every version of the bridge has sent it: the envelope and the
// song and playlist objects built from the snapshot. The apps' answers are SubsonicWriter's.
namespace WatchJson {

// The body of a Subsonic answer: "ok" with `payload` when `message` is absent, else "failed" with
// the error object.
QByteArray envelope(const QJsonObject& payload, int code, const std::optional<QString>& message);

// `envelope` as a whole reply: status 200, JSON.
Reply reply(QByteArray envelope);
// A failure in the watch's JSON: status 200 and the error envelope.
Reply error(SubsonicCode code, const QString& message);

QJsonObject songJSON(const VividuTrack& track);
QJsonObject playlistSummary(const VividuPlaylist& playlist);
QJsonObject playlistDetail(const VividuPlaylist& playlist);
// {"playlist": [summary, ...]}, an empty array when there are none.
QJsonObject playlistList(const std::vector<VividuPlaylist>& playlists);

} // namespace WatchJson
