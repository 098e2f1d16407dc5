#pragma once

#include "library/snapshot/CatalogId.h"
#include "library/snapshot/TrackTable.h"
#include "library/snapshot/TrackText.h"
#include "library/snapshot/VividuTrack.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An album: the songs that share an album artist (or, without one, an artist) and an album title.
// Its name is the snapshot's, kept by its tracks; a library of a hundred thousand albums keeps
// forty bytes for each.
struct CatalogAlbum {
    uint64_t key = 0;        // of its names: its id
    TrackText name;          // the album title, or "[Unknown Album]"
    uint32_t addedAt = 0;    // the earliest of its songs', in seconds since 1970
    uint32_t artistIndex = 0; // artists()[artistIndex]: the album artist, else the artist, or "[Unknown Artist]"
    uint32_t firstSong = 0;  // its songs are songs()[firstSong, firstSong + songCount), by disc, track, title
    uint32_t songCount = 0;
    int32_t durationSeconds = 0;
    int16_t year = 0;
    uint16_t genreIndex = 0; // genres()[genreIndex - 1], the first song's that has one; 0 for none

    CatalogId id() const { return CatalogId::of("al-", key); }
};

// An artist of albums, as the album lists name them.
struct CatalogArtist {
    uint64_t key = 0;
    TrackText name;
    const char* searchText = ""; // folded (as `sortText`), for searches
    const char* sortText = "";   // the same without a leading article ("The", "Les", ...)
    char indexName[2] = {};      // the letter it is listed under: "A" to "Z", or "#"
    std::vector<uint32_t> albums; // by year, then name

    CatalogId id() const { return CatalogId::of("ar-", key); }
};

struct CatalogGenre {
    TrackText name;
    int64_t songCount = 0;
    int64_t albumCount = 0;
};

// What a Subsonic client browses: the snapshot's songs as albums, artists and genres, and what
// searches and album lists look through. Built once with the snapshot, from all its servable
// songs, then only read; it points into the snapshot's tracks, which it never outlives. Names are
// compared and searched folded (lower case, no accents); a name of ASCII alone is its own folded
// form read without letter case, so only the others keep a folded copy.
class LibraryCatalog {
public:
    static constexpr const char* ignoredArticles = "The El La Los Las Le Les";
    enum class Order { byName, newest, byArtist, byYear };

    static std::shared_ptr<const LibraryCatalog> build(const TrackTable& tracks);

    const std::vector<CatalogAlbum>& albums() const { return albums_; }   // by name
    const std::vector<CatalogArtist>& artists() const { return artists_; } // under their letters, articles aside
    const std::vector<CatalogGenre>& genres() const { return genres_; }    // by name
    // Every song once, album by album in the order of `albums()`.
    const std::vector<const VividuTrack*>& songs() const { return songs_; }
    std::span<const VividuTrack* const> songsOf(const CatalogAlbum& album) const {
        return std::span<const VividuTrack* const>(songs_).subspan(album.firstSong, album.songCount);
    }
    // The albums' indexes in an order of the album lists: newest first, by artist (then year and
    // name), by year (then name), by name (`albums()` itself).
    std::vector<uint32_t> albumsBy(Order order) const;
    const CatalogArtist& artistOf(const CatalogAlbum& album) const { return artists_[album.artistIndex]; }
    OptionalTrackText genreOf(const CatalogAlbum& album) const {
        return album.genreIndex ? OptionalTrackText(genres_[album.genreIndex - 1].name.c_str()) : std::nullopt;
    }
    // The album's name folded where it is more than ASCII, else the name itself.
    std::string_view sortTextOf(const CatalogAlbum& album) const;

    const CatalogAlbum* findAlbum(std::string_view id) const;
    const CatalogArtist* findArtist(std::string_view id) const;
    // The album `track` belongs to (null for a track not in this catalog's snapshot).
    const CatalogAlbum* albumOf(const VividuTrack& track) const;
    // The artist of that name, when it has albums of its own.
    const CatalogArtist* artistNamed(std::string_view name) const;
    // The genre a client names: as written, else with its pluses read as blanks (a form's way).
    std::string genreNamed(std::string_view asked) const;

    // Whether every word appears in the song's title, artist or album, and so on. `cursor` walks
    // the songs kept folded: start it at 0 and pass the songs in order.
    bool songMatches(size_t songIndex, const std::vector<std::string>& words, size_t& cursor) const;
    bool albumMatches(size_t albumIndex, const std::vector<std::string>& words) const;
    bool artistMatches(size_t artistIndex, const std::vector<std::string>& words) const;

private:
    struct Keyed;
    struct Draft;
    // Of each album, in the catalog's order: its artist and its genre, until those are gathered.
    struct AlbumFacts {
        std::vector<TrackText> artists;
        std::vector<OptionalTrackText> genres;
    };
    // The phases of `build`, in their order.
    static std::vector<Keyed> keyByAlbum(const TrackTable& tracks);
    std::vector<Draft> draftAlbums(const std::vector<Keyed>& keyed);
    AlbumFacts placeAlbums(std::vector<Keyed> keyed, std::vector<Draft> drafts);
    void gatherArtists(const std::vector<TrackText>& albumArtists);
    void orderAlbumLists();
    void gatherGenres(const std::vector<OptionalTrackText>& albumGenres);
    void foldSongs();

    const char* keptFolded(std::string_view text);

    std::vector<CatalogAlbum> albums_;
    std::vector<CatalogArtist> artists_;
    std::vector<CatalogGenre> genres_;
    std::vector<const VividuTrack*> songs_;
    std::vector<uint32_t> newest_, byYear_;
    // The albums' and the artists' indexes by their keys: how an id finds its album or artist.
    std::vector<uint32_t> albumByKey_;
    std::vector<uint32_t> artistByKey_;
    // The folded copies of names that are more than ASCII, and of the albums' names and the songs'
    // "title artist album" that are, by index in order.
    std::deque<std::string> folded_;
    std::vector<std::pair<uint32_t, const char*>> foldedAlbums_;
    std::vector<std::pair<uint32_t, const char*>> foldedSongs_;
};
