#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// The small rules every source and the snapshot share: a song's stable identity, its identifier's
// text, which file suffixes are audio (those the watch plays, those it gets converted, and the
// protected ones), and how a file's existence is checked.
namespace TrackRules {

// The stable identifier of a name a source gives a song or playlist (a path relative to the music
// folder, "file:" and an absolute path, "album:" and an album's key, ...): the first eight bytes
// of the SHA-256 of its UTF-8, so it survives restarts and rescans.
uint64_t persistentID(const QString& name);
// The stable identifier of the part of a song's file that starts at `startNs` (a track of an
// album ripped as one file): the name of the file and where the part starts.
uint64_t persistentID(const QString& fileName, int64_t startNs);

// "%llx": lowercase hexadecimal, no prefix, no leading zeros.
std::string identifier(uint64_t persistentID);

// A name from the file system (a file's or a folder's) as text: as it is where it is UTF-8, else
// read as Latin-1, never passed on as raw bytes.
std::string nameText(std::string_view bytes);

// The lowercase extension of the last path component, without the dot; empty when none.
std::string lowercaseExtension(const std::string& path);

// An audio file's suffix (lowercase, without the dot) and what the bridge does with it.
struct AudioSuffix {
    enum class Handling {
        servable,       // the watch plays it as it is
        convertible,    // FFmpeg decodes it and the watch cannot play it: offered through a copy
        protectedAudio, // protected AAC: read as a song and left out as protected
    };
    const char* suffix;
    Handling handling;
    const char* contentType; // what clients are told it is
};
// The one table of audio suffixes, and a suffix's row (null for no audio suffix).
std::span<const AudioSuffix> allAudioSuffixes();
const AudioSuffix* audioSuffix(std::string_view suffix);
// "audio/mpeg", ...; "application/octet-stream" for a suffix the table does not name.
const char* contentType(std::string_view suffix);

bool isServableSuffix(const std::string& suffix);
// Formats FFmpeg decodes and the watch cannot play: offered through a converted copy.
bool isConvertibleSuffix(const std::string& suffix);
// Whether a file name looks like audio: the servable and convertible kinds, and protected AAC
// (.m4p), which is read as a song and left out as protected.
bool isAudioName(const std::string& name);
// Whether a file name is a CUE sheet's (.cue), which cuts an album's one file into its tracks.
bool isCueSheetName(const std::string& name);

// True when a file or folder exists at `path`.
using ExistsCheck = std::function<bool(const std::string& path)>;
bool fileExists(const std::string& path);

} // namespace TrackRules
