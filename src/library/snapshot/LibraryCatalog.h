#pragma once

#include "library/snapshot/TrackTable.h"
#include "library/snapshot/TrackText.h"
#include "library/snapshot/VividuTrack.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// An album: the songs that share an album artist (or, without one, an artist) and an album title.
struct CatalogAlbum {
    std::string id;        // "al-" and sixteen hexadecimal digits: the same for the same names, always
    std::string name;      // the album title, or "[Unknown Album]"
    std::string artist;    // the album artist, else the artist, or "[Unknown Artist]"
    uint32_t artistIndex = 0;
    std::vector<const VividuTrack*> songs; // by disc, track number, title
    int64_t durationSeconds = 0;
    int year = 0;
    OptionalTrackText genre; // the first song's that has one
    int64_t addedAt = 0;     // the earliest of its songs'
    std::string sortName;    // folded, for the alphabetical lists
};

// An artist of albums, as the album lists name them.
struct CatalogArtist {
    std::string id;         // "ar-" and sixteen hexadecimal digits
    std::string name;
    std::string folded;     // the name folded, for searches
    std::string sortName;   // folded, without a leading article ("The", "Les", ...)
    std::string indexName;  // the letter it is listed under: "A" to "Z", or "#"
    std::vector<uint32_t> albums; // by year, then name
};

struct CatalogGenre {
    std::string name;
    int64_t songCount = 0;
    int64_t albumCount = 0;
};

// What a Subsonic client browses: the snapshot's songs as albums, artists and genres, and the
// folded text that searches look through. Built once with the snapshot, from all its servable
// songs, then only read; it points into the snapshot's tracks, which it never outlives.
class LibraryCatalog {
public:
    static constexpr const char* ignoredArticles = "The El La Los Las Le Les";

    static std::shared_ptr<const LibraryCatalog> build(const TrackTable& tracks);
    static const LibraryCatalog& empty();

    const std::vector<CatalogAlbum>& albums() const { return albums_; }   // by name
    const std::vector<CatalogArtist>& artists() const { return artists_; } // by name, articles aside
    const std::vector<CatalogGenre>& genres() const { return genres_; }    // by name
    // The genre a client names: as written, else with its pluses read as blanks (a form's way).
    std::string genreNamed(std::string_view asked) const;
    // Every song once, album by album in the order of `albums()`.
    const std::vector<const VividuTrack*>& songs() const { return songs_; }

    const CatalogAlbum* findAlbum(std::string_view id) const;
    const CatalogArtist* findArtist(std::string_view id) const;
    // The album `track` belongs to (null for a track not in this catalog's snapshot).
    const CatalogAlbum* albumOf(const VividuTrack& track) const;
    // The artist of that name, when it has albums of its own.
    const CatalogArtist* artistNamed(std::string_view name) const;

    // A search text as words, each folded: quotes, "*" and "+" separate words as blanks do, and
    // an empty text or `""` has no words, which every song, album and artist matches.
    static std::vector<std::string> searchWords(std::string_view query);
    // Whether every word appears in the song's title, artist or album (folded), and so on.
    bool songMatches(size_t songIndex, const std::vector<std::string>& words) const;
    bool albumMatches(size_t albumIndex, const std::vector<std::string>& words) const;
    bool artistMatches(size_t artistIndex, const std::vector<std::string>& words) const;

    // Lower case, without accents: how names compare and are searched.
    static std::string fold(std::string_view utf8);

private:
    std::vector<CatalogAlbum> albums_;
    std::vector<CatalogArtist> artists_;
    std::vector<CatalogGenre> genres_;
    std::vector<const VividuTrack*> songs_;
    std::unordered_map<uint64_t, uint32_t> albumByKey_;
    std::unordered_map<uint64_t, uint32_t> artistByKey_;
    // The folded "title artist album" of each song of `songs_`, one after another, and where each starts.
    std::string songText_;
    std::vector<uint32_t> songTextAt_;
};
