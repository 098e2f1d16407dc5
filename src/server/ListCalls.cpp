/*
 * Answers the Subsonic calls that pick from the library: album lists, random songs, a genre's
 * songs and searches. Each reads its paging and limits through `number`, gathers pointers to
 * matching entries of the snapshot's catalog and writes those into a SubsonicAnswer. The album
 * list calls share albumList and the searches share `search`, differing in the name of the result
 * and the form of its entries. The pointers are borrowed from the snapshot, which has to live
 * until the answer is written. Only the random engine outlasts a call.
 */
#include "server/ListCalls.h"

#include "server/SubsonicObjects.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <tuple>
#include <variant>
#include <cstdint>

namespace ListCalls {

namespace {

using SubsonicCalls::Code;
using SubsonicCalls::number;

// The most a client gets in one page, however many it asks for: a page is written whole in memory.
constexpr int64_t pageLimit = 10000;

// One engine for each thread, seeded at its first use, so that requests on different threads need
// no lock. The reference is for use on the calling thread only.
std::mt19937_64& randomness() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

// The albums a getAlbumList call asks for, in its order, or an error.
std::variant<std::vector<const CatalogAlbum*>, SubsonicAnswer> albumList(const LibrarySnapshot& snapshot,
                                                                         const Params& params) {
    const LibraryCatalog& catalog = snapshot.catalog();
    const QString type = params.value(QStringLiteral("type"));
    const int64_t size = number(params, "size", 10, 0, 500);
    const int64_t offset = number(params, "offset", 0, 0, INT64_MAX);
    std::vector<const CatalogAlbum*> albums;
    albums.reserve(catalog.albums().size());
    for (const CatalogAlbum& album : catalog.albums()) {
        // Pointers are sorted and filtered below, which leaves the catalog itself untouched and
        // copies no album.
        albums.push_back(&album);
    }
    if (type.isEmpty()) {
        return SubsonicAnswer::failure(Code::missingParameter, QStringLiteral("Required parameter is missing: type"));
    }
    if (type == u"random") {
        std::shuffle(albums.begin(), albums.end(), randomness());
    } else if (type == u"newest") {
        // Stable, so albums added at the same moment keep the catalog's order, and a client that
        // pages through the same snapshot meets each album once.
        std::stable_sort(albums.begin(), albums.end(),
                         [](const CatalogAlbum* a, const CatalogAlbum* b) { return a->addedAt > b->addedAt; });
    } else if (type == u"alphabeticalByName") {
        // the catalog's own order
    } else if (type == u"alphabeticalByArtist") {
        std::stable_sort(albums.begin(), albums.end(), [&](const CatalogAlbum* a, const CatalogAlbum* b) {
            const CatalogArtist& x = catalog.artists()[a->artistIndex];
            const CatalogArtist& y = catalog.artists()[b->artistIndex];
            // Compares the artist first, then the year, then the title: an artist's "B" of 1999
            // comes before the same artist's "A" of 2003.
            return std::tie(x.sortName, a->year, a->sortName) < std::tie(y.sortName, b->year, b->sortName);
        });
    } else if (type == u"byYear") {
        const int64_t from = number(params, "fromYear", 0, 0, 32767);
        const int64_t to = number(params, "toYear", 32767, 0, 32767);
        // The years may come in either order, and both ends count: from 2010 to 2000 keeps the
        // albums of 2000 through 2010.
        std::erase_if(albums, [&](const CatalogAlbum* album) {
            return album->year < std::min(from, to) || album->year > std::max(from, to);
        });
        // From a later year to an earlier one: the newest first.
        std::stable_sort(albums.begin(), albums.end(), [&](const CatalogAlbum* a, const CatalogAlbum* b) {
            return from <= to ? a->year < b->year : a->year > b->year;
        });
    } else if (type == u"byGenre") {
        const std::string genre = catalog.genreNamed(params.value(QStringLiteral("genre")).toStdString());
        // The comparison is exact, so the name asked for goes through genreNamed first. Albums
        // without a genre are dropped.
        std::erase_if(albums, [&](const CatalogAlbum* album) { return !album->genre || *album->genre != genre; });
    } else if (type == u"frequent" || type == u"recent" || type == u"highest" || type == u"starred") {
        // These types are known, so the client gets an empty list and not the error for an unknown
        // type.
        albums.clear(); // nothing played, rated or starred is kept
    } else {
        return SubsonicAnswer::failure(Code::generic, QStringLiteral("Unknown list type: ") + type);
    }
    // Both ends are held to the list: of 25 albums, offset 20 and size 10 give the last five, and
    // offset 400 gives an empty page. Cutting `begin` first also keeps the sum in the next line
    // from overflowing with a huge offset.
    const auto begin = std::min<size_t>(static_cast<size_t>(offset), albums.size());
    const auto end = std::min<size_t>(begin + static_cast<size_t>(size), albums.size());
    return std::vector<const CatalogAlbum*>(albums.begin() + static_cast<std::ptrdiff_t>(begin),
                                            albums.begin() + static_cast<std::ptrdiff_t>(end));
}

// Songs that pass `keep`, at most `count` after skipping `offset` of them.
template <typename Keep>
std::vector<const VividuTrack*> songPage(const LibraryCatalog& catalog, int64_t offset, int64_t count, Keep keep) {
    std::vector<const VividuTrack*> page;
    const std::vector<const VividuTrack*>& songs = catalog.songs();
    // `keep` gets the index as well as the song, because the search matches by index. The loop
    // stops as soon as the page is full, and at once for a count of 0.
    for (size_t i = 0; i < songs.size() && static_cast<int64_t>(page.size()) < count; ++i) {
        // The offset is counted down only for songs that pass `keep`, as && stops before it
        // otherwise. With an offset of 2 the first two matches bring it to 0 and the third is
        // taken.
        if (keep(i, *songs[i]) && offset-- <= 0) {
            page.push_back(songs[i]);
        }
    }
    return page;
}

// `tags` chooses between the two forms of the answer: the fuller artist and album objects of
// search3, or the short entries of search2. The matching is the same for both.
SubsonicAnswer search(const LibrarySnapshot& snapshot, const Params& params, bool tags) {
    const LibraryCatalog& catalog = snapshot.catalog();
    const std::vector<std::string> words = LibraryCatalog::searchWords(params.value(QStringLiteral("query")).toStdString());
    SubsonicAnswer answer;
    SubsonicNode& result = answer.payload.child(tags ? "searchResult3" : "searchResult2");
    // The three lists are named before the matching starts, so this happens for a search without a
    // hit too.
    result.list("artist");
    result.list("album");
    result.list("song");

    int64_t skip = number(params, "artistOffset", 0, 0, INT64_MAX);
    int64_t left = number(params, "artistCount", 20, 0, pageLimit);
    for (size_t i = 0; i < catalog.artists().size() && left > 0; ++i) {
        // Counts down like songPage, for matching artists only: artistOffset 20 and artistCount 20
        // give the 21st to the 40th match.
        if (catalog.artistMatches(i, words) && skip-- <= 0) {
            const CatalogArtist& artist = catalog.artists()[i];
            if (tags) {
                SubsonicObjects::artist(result.item("artist"), artist);
            } else {
                result.item("artist").text("id", artist.id).text("name", artist.name);
            }
            --left;
        }
    }
    // Both counters are set anew, since the artist loop has used them up; each kind of result has
    // its own page.
    skip = number(params, "albumOffset", 0, 0, INT64_MAX);
    left = number(params, "albumCount", 20, 0, pageLimit);
    for (size_t i = 0; i < catalog.albums().size() && left > 0; ++i) {
        if (catalog.albumMatches(i, words) && skip-- <= 0) {
            if (tags) {
                SubsonicObjects::album(result.item("album"), catalog.albums()[i], catalog);
            } else {
                SubsonicObjects::albumEntry(result.item("album"), catalog.albums()[i], catalog);
            }
            --left;
        }
    }
    // The index handed on is the song's place in `catalog.songs()`, which is what songMatches is
    // asked about.
    const auto songs = songPage(catalog, number(params, "songOffset", 0, 0, INT64_MAX),
                                number(params, "songCount", 20, 0, pageLimit),
                                [&](size_t i, const VividuTrack&) { return catalog.songMatches(i, words); });
    for (const VividuTrack* song : songs) {
        SubsonicObjects::song(result.item("song"), *song, catalog);
    }
    return answer;
}

} // namespace

SubsonicAnswer getAlbumList(const LibrarySnapshot& snapshot, const Params& params) {
    auto albums = albumList(snapshot, params);
    if (auto* failed = std::get_if<SubsonicAnswer>(&albums)) {
        // The variant is local and done with, so the error is moved out instead of copied.
        return std::move(*failed);
    }
    SubsonicAnswer answer;
    SubsonicNode& list = answer.payload.child("albumList");
    list.list("album");
    for (const CatalogAlbum* album : std::get<std::vector<const CatalogAlbum*>>(albums)) {
        // The short album form, where getAlbumList2 writes the fuller one; the choice and order of
        // albums are the same.
        SubsonicObjects::albumEntry(list.item("album"), *album, snapshot.catalog());
    }
    return answer;
}

SubsonicAnswer getAlbumList2(const LibrarySnapshot& snapshot, const Params& params) {
    auto albums = albumList(snapshot, params);
    if (auto* failed = std::get_if<SubsonicAnswer>(&albums)) {
        return std::move(*failed);
    }
    SubsonicAnswer answer;
    SubsonicNode& list = answer.payload.child("albumList2");
    list.list("album");
    for (const CatalogAlbum* album : std::get<std::vector<const CatalogAlbum*>>(albums)) {
        SubsonicObjects::album(list.item("album"), *album, snapshot.catalog());
    }
    return answer;
}

SubsonicAnswer getRandomSongs(const LibrarySnapshot& snapshot, const Params& params) {
    const LibraryCatalog& catalog = snapshot.catalog();
    const int64_t size = number(params, "size", 10, 0, 500);
    const std::string genre = catalog.genreNamed(params.value(QStringLiteral("genre")).toStdString());
    const int64_t from = number(params, "fromYear", 0, 0, 32767);
    const int64_t to = number(params, "toYear", 32767, 0, 32767);
    std::vector<const VividuTrack*> candidates;
    for (const VividuTrack* song : catalog.songs()) {
        // A filter that was not given lets every song through, and fromYear alone sets no upper
        // limit. The years are not swapped as they are for byYear: from 2010 to 2000 matches no
        // song.
        if ((genre.empty() || (song->genre && *song->genre == genre)) &&
            (!params.contains(QStringLiteral("fromYear")) || song->year >= from) &&
            (!params.contains(QStringLiteral("toYear")) || song->year <= to)) {
            candidates.push_back(song);
        }
    }
    std::vector<const VividuTrack*> picked;
    // Draws without repeating a song, and takes all the candidates when there are fewer than
    // `size`.
    std::sample(candidates.begin(), candidates.end(), std::back_inserter(picked), static_cast<size_t>(size),
                randomness());
    // std::sample keeps the candidates' order here, so without this step the random songs would
    // come in the catalog's order.
    std::shuffle(picked.begin(), picked.end(), randomness());
    SubsonicAnswer answer;
    SubsonicNode& list = answer.payload.child("randomSongs");
    list.list("song");
    for (const VividuTrack* song : picked) {
        SubsonicObjects::song(list.item("song"), *song, catalog);
    }
    return answer;
}

SubsonicAnswer getSongsByGenre(const LibrarySnapshot& snapshot, const Params& params) {
    const LibraryCatalog& catalog = snapshot.catalog();
    const std::string genre = catalog.genreNamed(params.value(QStringLiteral("genre")).toStdString());
    // Songs without a genre never match, and the offset counts the genre's songs, not the whole
    // library's.
    const auto songs = songPage(catalog, number(params, "offset", 0, 0, INT64_MAX), number(params, "count", 10, 0, 500),
                                [&](size_t, const VividuTrack& song) { return song.genre && *song.genre == genre; });
    SubsonicAnswer answer;
    SubsonicNode& list = answer.payload.child("songsByGenre");
    list.list("song");
    for (const VividuTrack* song : songs) {
        SubsonicObjects::song(list.item("song"), *song, catalog);
    }
    return answer;
}

SubsonicAnswer search2(const LibrarySnapshot& snapshot, const Params& params) { return search(snapshot, params, false); }

SubsonicAnswer search3(const LibrarySnapshot& snapshot, const Params& params) { return search(snapshot, params, true); }

} // namespace ListCalls
