#pragma once

#include "library/converted/SongSegment.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What every source hands the snapshot builder: a library's songs and playlists, with exactly the
// properties the builder reads. A source (src/library/sources/<kind>/) is given a location and a
// LoadRequest, and returns one of these or a LibraryLoadError; a song's id comes from
// TrackRules::persistentID (or the library's own), a playlist names its songs by those ids.
struct SourceSong {
    static constexpr int kindSong = 2;
    static constexpr int kindOther = 0; // movies, podcasts, audiobooks, videos, ...

    int mediaKind = kindSong;
    bool drmProtected = false;
    std::optional<std::string> location; // absolute file-system path (UTF-8)
    uint64_t persistentID = 0;
    std::string title;
    std::optional<std::string> artistName; // absent: no artist, or an artist without a name
    std::optional<std::string> albumTitle;
    // From the tags (or the player's record of them), 0 or empty when none: the albums of a music
    // folder as playlists, and what other Subsonic clients browse by.
    std::optional<std::string> albumArtistName;
    std::optional<std::string> genre;
    int discNumber = 0;
    int trackNumber = 0;
    int year = 0;
    int bitRate = 0;       // kbit/s
    int64_t addedAt = 0;   // when the library first had the song, in seconds since 1970
    int64_t totalTimeMs = 0;
    uint64_t fileSize = 0;
    // The container is one the watch plays but its codec is not (an MP4 file holding FLAC or
    // Opus, say): offered only through a converted copy.
    bool needsConversion = false;
    // A part of the file (a track of a CUE sheet): offered only as a copy cut from the file.
    std::optional<SongSegment> segment;
    // The picture the player shows for the song's album (one the user chose first): a local file.
    std::optional<std::string> coverFile;

    bool operator==(const SourceSong&) const = default;
};

struct SourcePlaylist {
    static constexpr int kindFolder = 3;
    static constexpr int kindRegular = 2;

    bool visible = true;
    int kind = kindRegular;
    int distinguishedKind = 0; // 0: an ordinary playlist; anything else: a built-in list
    bool primary = false;      // the library's own list of everything
    uint64_t persistentID = 0;
    std::string name;
    std::vector<uint64_t> items; // persistent IDs of its media items, in order, repeats kept

    bool operator==(const SourcePlaylist&) const = default;
};

struct SourceLibrary {
    std::vector<SourceSong> songs;
    std::vector<SourcePlaylist> playlists;
    // Of a music folder: links left out because they lead to a folder that holds it, as (the
    // link's path in the folder, where it leads).
    std::vector<std::pair<std::string, std::string>> linksLeftOut;
    // What the reader left out and the user may want to know, one line each, for the log.
    std::vector<std::string> notes;
    // Of a music folder without playlist files: its playlists are its albums.
    bool playlistsAreAlbums = false;
};
