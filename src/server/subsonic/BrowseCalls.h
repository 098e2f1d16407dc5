#pragma once

#include "server/subsonic/SubsonicCalls.h"

// Browsing: the one music folder, its artists, their albums and the albums' songs, by folder
// (getIndexes, getMusicDirectory) and by tags (getArtists, getArtist, getAlbum, getSong); genres;
// the licence, the user and what a client asks at start-up.
namespace BrowseCalls {

using SubsonicCalls::Served;
using SubsonicCalls::Params;

SubsonicAnswer getMusicFolders(const Served& library, const Params& params);
SubsonicAnswer getIndexes(const Served& library, const Params& params);
SubsonicAnswer getMusicDirectory(const Served& library, const Params& params);
SubsonicAnswer getArtists(const Served& library, const Params& params);
SubsonicAnswer getArtist(const Served& library, const Params& params);
SubsonicAnswer getAlbum(const Served& library, const Params& params);
SubsonicAnswer getSong(const Served& library, const Params& params);
SubsonicAnswer getGenres(const Served& library, const Params& params);
SubsonicAnswer getPlaylists(const Served& library, const Params& params);
SubsonicAnswer getPlaylist(const Served& library, const Params& params);
SubsonicAnswer ping(const Served& library, const Params& params);
SubsonicAnswer getLicense(const Served& library, const Params& params);
SubsonicAnswer getUser(const Served& library, const Params& params);
SubsonicAnswer getScanStatus(const Served& library, const Params& params);
SubsonicAnswer getOpenSubsonicExtensions(const Served& library, const Params& params);
SubsonicAnswer getPlayQueue(const Served& library, const Params& params);

} // namespace BrowseCalls
