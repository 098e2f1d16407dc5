#pragma once

#include "library/sources/playlists/PlaylistFile.h"

#include <QByteArray>
#include <QString>

// Reads a PLS playlist: "FileN=" entries in the order of N (paths, relative or absolute, or file
// URIs); "X-GNOME-Title=" (as Totem writes) names the playlist.
namespace PlsReader {

PlaylistFile read(const QByteArray& content, const QString& playlistFolder);

} // namespace PlsReader
