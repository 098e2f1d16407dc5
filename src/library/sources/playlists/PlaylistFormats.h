#pragma once

#include "library/sources/playlists/PlaylistFile.h"

#include <QByteArray>
#include <QString>
#include <string>

// The playlist file formats a music folder may hold (M3U/M3U8, XSPF, PLS), told apart by their
// suffix. Each format is a reader of its own with one function, `read(content, playlistFolder)`,
// that returns a PlaylistFile; a new format is a new reader and a row in this file's table.
namespace PlaylistFormats {

// Whether a file name is a playlist file of a kind this reads (by its suffix).
bool isPlaylistName(const std::string& name);
// Reads `content` as the kind its file name says (M3U when the suffix names no other); relative
// entries are resolved against `playlistFolder`.
PlaylistFile parse(const QString& fileName, const QByteArray& content, const QString& playlistFolder);

} // namespace PlaylistFormats
