#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The words of an exported library file that the parser acts on, and how its values read: the
// keys by name, the property list's elements, numbers, file URLs and a song's kind.
namespace PlistVocabulary {

// The keys the parser acts on; every other key's value is skipped without being copied.
// `NotASong` stands for every key whose presence makes an entry a video, a podcast or a book.
enum class Key {
    Other, MusicFolder, Tracks, Playlists, TrackID, PersistentID, Name, Artist, Album, AlbumArtist, Genre,
    Year, TrackNumber, DiscNumber, BitRate, DateAdded, TotalTime,
    Size, Location, Kind, Protected, NotASong, PlaylistPersistentID, Master, Visible, Folder,
    DistinguishedKind, PlaylistItems
};
// Element names by their first letters: only the property-list vocabulary matters.
enum class Element { Key, Text, True, False, Dict, Array, Plist, Other };

Key keyOf(const std::string& text);
Element elementOf(const char* name);

// A number as property-list readers take an <integer> or a <real>: blanks around it, a sign, and
// decimal digits, or a real in any form ("1.5", "2.4e5"), which counts by its whole part. Text
// that is neither counts by the digits it starts with (0 without any).
int64_t parseNumber(const std::string& text);
// A persistent ID: sixteen hexadecimal digits.
uint64_t parseHex(const std::string& text);
// The file-system path of a "file://" URL ("file://localhost/..." or "file:///..."), or nothing.
std::optional<std::string> pathOfFileURL(const std::string& url);
// A property list's <date> ("2019-04-01T10:20:30Z") in seconds since 1970; 0 when it is none.
int64_t parseDate(const std::string& text);
// Whether a song's kind says "book" in any letter case ("AAC audio book file", "Audiobook").
bool kindNamesABook(const std::string& kind);

} // namespace PlistVocabulary
