#pragma once

#include "library/snapshot/LibrarySnapshot.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// The Subsonic JSON envelope and the objects built from the snapshot.
namespace SubsonicJson {

// The body of a Subsonic answer: "ok" with `payload` when `message` is absent, else "failed" with
// the error object.
QByteArray envelope(const QJsonObject& payload, int code, const std::optional<QString>& message);

QJsonObject songJSON(const VividuTrack& track);
QJsonObject playlistSummary(const VividuPlaylist& playlist);
QJsonObject playlistDetail(const VividuPlaylist& playlist);
// {"playlist": [summary, ...]}, an empty array when there are none.
QJsonObject playlistList(const std::vector<VividuPlaylist>& playlists);

} // namespace SubsonicJson
