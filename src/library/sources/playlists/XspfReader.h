#pragma once

#include "library/sources/playlists/PlaylistFile.h"

#include <QByteArray>
#include <QString>

// Reads an XSPF playlist (the freedesktop XML playlist Audacious, VLC and others save): the
// playlist's `title`, and each track's first `location` that is a local file (a file URI, or a
// URI reference relative to the playlist's folder).
namespace XspfReader {

PlaylistFile read(const QByteArray& content, const QString& playlistFolder);

} // namespace XspfReader
