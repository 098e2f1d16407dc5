#pragma once

#include "library/snapshot/SourceLibrary.h"

#include <vector>

// A music folder's albums as playlists, for the many folders that hold albums and no playlist
// file: one per album, by the album tag with its album artist (else its artist), and by the folder
// for songs without an album tag; named "Album — Artist"; songs in disc and track order.
namespace AlbumPlaylists {

// The playlists, sorted by name; `items` must have their locations.
std::vector<SourcePlaylist> make(const std::vector<SourceSong>& items);

} // namespace AlbumPlaylists
