#pragma once

#include "library/sources/playlists/PlaylistFile.h"

#include <QByteArray>
#include <QString>

// Reads an .m3u / .m3u8 playlist: one path or file URL per line; "#" lines ("#EXTM3U",
// "#EXTINF", ...) and blank lines are skipped; "#PLAYLIST:" names the playlist.
namespace M3uReader {

// Relative entries are resolved against `playlistFolder`. Text that is not UTF-8 is read as
// Latin-1, the classic M3U encoding.
PlaylistFile read(const QByteArray& content, const QString& playlistFolder);

} // namespace M3uReader
