/*
 * Chooses the reader for a playlist by its file name's extension alone; the content has no say in
 * it.
 */
#include "library/PlaylistFile.h"

#include "library/M3uReader.h"
#include "library/PlsReader.h"
#include "library/TrackRules.h"
#include "library/XspfReader.h"

bool PlaylistFile::isPlaylistName(const std::string& name) {
    const std::string suffix = TrackRules::lowercaseExtension(name);
    return suffix == "m3u" || suffix == "m3u8" || suffix == "xspf" || suffix == "pls";
}

PlaylistFile PlaylistFile::parse(const QString& fileName, const QByteArray& content, const QString& playlistFolder) {
    const std::string suffix = TrackRules::lowercaseExtension(fileName.toStdString());
    if (suffix == "xspf") {
        return XspfReader::read(content, playlistFolder);
    }
    if (suffix == "pls") {
        return PlsReader::read(content, playlistFolder);
    }
    // Besides "m3u" and "m3u8", any suffix that isPlaylistName() refuses also ends up here, as
    // parse() does not check for one.
    return M3uReader::read(content, playlistFolder);
}
