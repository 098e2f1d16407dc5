#pragma once

#include "server/SubsonicCalls.h"

// Browsing: the one music folder, its artists, their albums and the albums' songs, by folder
// (getIndexes, getMusicDirectory) and by tags (getArtists, getArtist, getAlbum, getSong); genres;
// the licence, the user and what a client asks at start-up.
namespace BrowseCalls {

using SubsonicCalls::Params;

SubsonicAnswer getMusicFolders(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer getIndexes(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer getMusicDirectory(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer getArtists(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer getArtist(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer getAlbum(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer getSong(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer getGenres(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer getPlaylists(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer getPlaylist(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer ping(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer getLicense(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer getUser(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer getScanStatus(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer getOpenSubsonicExtensions(const LibrarySnapshot& snapshot, const Params& params);
SubsonicAnswer getPlayQueue(const LibrarySnapshot& snapshot, const Params& params);

} // namespace BrowseCalls
