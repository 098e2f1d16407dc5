#pragma once

#include "library/LibraryLoadResult.h"
#include "library/MusicLibrary.h"

#include <functional>
#include <string>

// Builds the snapshot the watch is offered from a music library: which songs may be downloaded,
// which playlists may be browsed, and counts of what had to be left out.
namespace LibraryLoader {

// "%llx": lowercase hexadecimal, no prefix, no leading zeros.
std::string identifier(uint64_t persistentID);

// The lowercase extension of the last path component, without the dot; empty when none.
std::string lowercaseExtension(const std::string& path);

bool isServableSuffix(const std::string& suffix);

// True when a file or folder exists at `path`.
using ExistsCheck = std::function<bool(const std::string& path)>;
bool fileExists(const std::string& path);

SnapshotRef loadLibrarySnapshot(const MusicLibrary& library, const ExistsCheck& exists = fileExists);

} // namespace LibraryLoader
