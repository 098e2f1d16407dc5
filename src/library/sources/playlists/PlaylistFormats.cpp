/*
 * Picks the reader for a playlist file by looking up its lowercased suffix in a static table, then
 * calls it through a function pointer. The name check and the parse share that lookup, so they
 * agree on which suffixes are known; an unknown one is refused by the check but still read as M3U
 * by the parse.
 */
#include "library/sources/playlists/PlaylistFormats.h"

#include "library/snapshot/TrackRules.h"
#include "library/sources/playlists/M3uReader.h"
#include "library/sources/playlists/PlsReader.h"
#include "library/sources/playlists/XspfReader.h"

#include <array>
#include <initializer_list>
#include <string_view>

namespace PlaylistFormats {
namespace {

struct Format {
    std::initializer_list<std::string_view> suffixes; // lowercase, without the dot
    PlaylistFile (*read)(const QByteArray& content, const QString& playlistFolder);
};

// M3U first: it reads whatever another row does not claim.
const std::array<Format, 3> formats = {{
    {{"m3u", "m3u8"}, &M3uReader::read},
    {{"xspf"}, &XspfReader::read},
    {{"pls"}, &PlsReader::read},
}};

const Format* formatOf(const std::string& name) {
    const std::string suffix = TrackRules::lowercaseExtension(name);
    for (const Format& format : formats) {
        for (std::string_view candidate : format.suffixes) {
            if (suffix == candidate) {
                // Points into the static table, so it stays valid after the return.
                return &format;
            }
        }
    }
    return nullptr;
}

} // namespace

bool isPlaylistName(const std::string& name) { return formatOf(name) != nullptr; }

PlaylistFile parse(const QString& fileName, const QByteArray& content, const QString& playlistFolder) {
    const Format* format = formatOf(fileName.toStdString());
    return (format != nullptr ? format->read : formats.front().read)(content, playlistFolder);
}

} // namespace PlaylistFormats
