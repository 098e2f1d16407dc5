#pragma once

#include "server/subsonic/SubsonicCalls.h"

// Lists and search: albums by kind (getAlbumList, getAlbumList2: "frequent" and "recent" by what
// the apps played), random songs, songs of a genre, an artist's most played songs,
// and search2/search3, where an empty query (or `""`) is every artist, album and song, paged.
namespace ListCalls {

using SubsonicCalls::Served;
using SubsonicCalls::Params;

SubsonicAnswer getAlbumList(const Served& library, const Params& params);
SubsonicAnswer getAlbumList2(const Served& library, const Params& params);
SubsonicAnswer getRandomSongs(const Served& library, const Params& params);
SubsonicAnswer getSongsByGenre(const Served& library, const Params& params);
// The artist's (`artist`, by name) songs the apps played, most played first.
SubsonicAnswer getTopSongs(const Served& library, const Params& params);
// What each app plays now, as the apps said when they began a song.
SubsonicAnswer getNowPlaying(const Served& library, const Params& params);
SubsonicAnswer search2(const Served& library, const Params& params);
SubsonicAnswer search3(const Served& library, const Params& params);

} // namespace ListCalls
