#pragma once

#include "server/subsonic/SubsonicCalls.h"

// Browsing: the one music folder, its artists, their albums and the albums' songs, by folder
// (getIndexes, getMusicDirectory) and by tags (getArtists, getArtist, getAlbum, getSong); genres;
// the licence, the user and what a client asks at start-up.
namespace BrowseCalls {

using SubsonicCalls::Library;
using SubsonicCalls::Params;

SubsonicAnswer getMusicFolders(const Library& library, const Params& params);
SubsonicAnswer getIndexes(const Library& library, const Params& params);
SubsonicAnswer getMusicDirectory(const Library& library, const Params& params);
SubsonicAnswer getArtists(const Library& library, const Params& params);
SubsonicAnswer getArtist(const Library& library, const Params& params);
SubsonicAnswer getAlbum(const Library& library, const Params& params);
SubsonicAnswer getSong(const Library& library, const Params& params);
SubsonicAnswer getGenres(const Library& library, const Params& params);
SubsonicAnswer getPlaylists(const Library& library, const Params& params);
SubsonicAnswer getPlaylist(const Library& library, const Params& params);
SubsonicAnswer ping(const Library& library, const Params& params);
SubsonicAnswer getLicense(const Library& library, const Params& params);
SubsonicAnswer getUser(const Library& library, const Params& params);
SubsonicAnswer getScanStatus(const Library& library, const Params& params);
SubsonicAnswer getOpenSubsonicExtensions(const Library& library, const Params& params);
SubsonicAnswer getPlayQueue(const Library& library, const Params& params);

} // namespace BrowseCalls
