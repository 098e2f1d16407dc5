/*
 * Turns a persistent id into its text and sorts files by suffix into playable, convertible or
 * neither. The two suffix tests compare exact lowercase text, so a path goes through
 * `lowercaseExtension` first; no suffix is in both lists, and an empty one is in neither.
 */
#include "library/TrackRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <unistd.h>

namespace TrackRules {

std::string identifier(uint64_t persistentID) {
    // Sixteen hexadecimal digits are the most 64 bits need. `to_chars` writes no NUL, so `end`
    // gives the length: 255 becomes "ff", 0 becomes "0".
    char text[17];
    const auto end = std::to_chars(text, text + sizeof(text), persistentID, 16).ptr;
    return std::string(text, end);
}

std::string lowercaseExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // The dot must belong to the file name: "/a.b/song" and "/a/.song" both give an empty text,
    // "/a/Song.MP3" gives "mp3".
    if (dot == std::string::npos || dot < nameStart || dot == nameStart) {
        return std::string(); // no dot in the file name, or a hidden file without extension
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

bool isServableSuffix(const std::string& suffix) {
    static const std::array<std::string_view, 9> servable = {"mp3", "m4a", "aac",  "m4b", "wav",
                                                             "aif", "aiff", "caf", "alac"};
    for (std::string_view candidate : servable) {
        if (suffix == candidate) {
            return true;
        }
    }
    return false;
}

bool isConvertibleSuffix(const std::string& suffix) {
    static const std::array<std::string_view, 17> convertible = {
        "flac", "ogg", "oga", "opus", "spx", "wma", "asf", "ape", "wv",
        "mpc",  "mka", "webm", "tta", "mp2", "aifc", "dsf", "dff"};
    for (std::string_view candidate : convertible) {
        if (suffix == candidate) {
            return true;
        }
    }
    return false;
}

// Follows symbolic links, so a link whose target is gone counts as missing.
bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }


} // namespace TrackRules
