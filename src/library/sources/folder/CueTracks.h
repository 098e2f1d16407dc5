#pragma once

#include "library/snapshot/SourceLibrary.h"

#include <string>
#include <vector>

// The CUE sheets of a music folder applied to its songs: a song whose file a sheet cuts into
// tracks becomes those tracks, each a song of its own (its title, artist, number, and the part
// of the file it is), named by the file and where the track starts. A sheet may name the file
// with another audio suffix than it has now (a WAV rip compressed to FLAC later).
namespace CueTracks {

// `root`: the music folder (bytes); `sheets`: the sheets' paths relative to it; `songs`: the
// folder's songs, sorted by location. Names of files that are not there go to `notes`.
void apply(const std::string& root, const std::vector<std::string>& sheets, std::vector<SourceSong>* songs,
           std::vector<std::string>* notes);

} // namespace CueTracks
