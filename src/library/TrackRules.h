#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The small rules a track of the snapshot follows: its identifier's text, which file suffixes the
// watch can play, and how a file's existence is checked.
namespace TrackRules {

// "%llx": lowercase hexadecimal, no prefix, no leading zeros.
std::string identifier(uint64_t persistentID);

// The lowercase extension of the last path component, without the dot; empty when none.
std::string lowercaseExtension(const std::string& path);

bool isServableSuffix(const std::string& suffix);
// Formats FFmpeg decodes and the watch cannot play: offered through a converted copy.
bool isConvertibleSuffix(const std::string& suffix);

// True when a file or folder exists at `path`.
using ExistsCheck = std::function<bool(const std::string& path)>;
bool fileExists(const std::string& path);

} // namespace TrackRules
