/*
 * Answers the calls that pick, rank or search albums and songs, and the one that tells what is
 * playing. The album and song lists first collect pointers into the catalog and then write them to
 * the payload, so order and paging are settled before any entry is written. Those pointers are
 * good only while the served library is held, which spans the call. Offsets count the entries that
 * pass a filter, not positions in the catalog, so consecutive pages of a filtered list join
 * without gaps. The random engine, one for each thread, is the only state that outlives a call.
 */
#include "server/subsonic/ListCalls.h"

#include "library/snapshot/FoldedText.h"
#include "server/subsonic/SubsonicObjects.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <cstdint>

namespace ListCalls {

namespace {

using Code = SubsonicCode;
using SubsonicCalls::number;

// The most a client gets in one page, however many it asks for: a page is written whole in memory.
constexpr int64_t pageLimit = 10000;

// One engine for each thread needs no lock. It is seeded once, on the thread's first use, and then
// carries on, so later calls do not repeat earlier draws.
std::mt19937_64& randomness() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

// `count` distinct indexes below `size`, in a random order.
std::vector<size_t> randomIndexes(size_t size, size_t count) {
    // Without this cap the drawing loop below could never end, since there are no more than `size`
    // distinct indexes to find.
    count = std::min(count, size);
    std::vector<size_t> picked;
    picked.reserve(count);
    // Above half, drawing at random would hit too many repeats, so all indexes are shuffled and
    // the front is kept. With size 10, a count of 6 is shuffled (12 > 10) and a count of 5 is
    // drawn.
    if (count * 2 > size) {
        picked.resize(size);
        std::iota(picked.begin(), picked.end(), size_t{0});
        std::shuffle(picked.begin(), picked.end(), randomness());
        picked.resize(count);
        return picked;
    }
    std::unordered_set<size_t> seen;
    // For size 0 the upper bound wraps to the largest size_t, which is still a valid range, and
    // the loop below draws nothing because count is 0.
    std::uniform_int_distribution<size_t> any(0, size - 1);
    while (picked.size() < count) {
        const size_t index = any(randomness());
        // insert reports false for an index already drawn, and the loop simply draws again. At
        // most half of the indexes are ever taken, so a draw is new at least every second time on
        // average.
        if (seen.insert(index).second) {
            picked.push_back(index);
        }
    }
    return picked;
}

// The albums a getAlbumList call asks for, in its order, or an error.
std::variant<std::vector<const CatalogAlbum*>, SubsonicAnswer> albumList(const Served& library,
                                                                         const Params& params) {
    using Order = LibraryCatalog::Order;
    const LibraryCatalog& catalog = library.catalog();
    const std::vector<CatalogAlbum>& all = catalog.albums();
    const QString type = params.value(QStringLiteral("type"));
    // Ten albums by default; the bounds passed are 0 and 500.
    const auto size = static_cast<size_t>(number(params, "size", 10, 0, 500));
    const auto offset = static_cast<size_t>(number(params, "offset", 0, 0, INT64_MAX));
    std::vector<const CatalogAlbum*> page;
    // A page of the albums `keep` lets through, in the order `at` gives them.
    const auto take = [&](size_t count, auto at, auto keep) {
        size_t skipped = 0;
        for (size_t i = 0; i < count && page.size() < size; ++i) {
            const CatalogAlbum& album = all[at(i)];
            // `skipped` advances only for albums that pass `keep`, since && stops before it
            // otherwise. With offset 2 the first two matches compare 0 and 1 and are passed over;
            // the third compares 2 and is taken.
            if (keep(album) && skipped++ >= offset) {
                page.push_back(&album);
            }
        }
    };
    const auto everyAlbum = [](const CatalogAlbum&) { return true; };
    std::vector<uint32_t> indexes;
    // The order is stored in `indexes`, outside this lambda, because the function it returns reads
    // it after inOrder has ended; a local vector would be gone by then. `take` runs up to
    // all.size(), so albumsBy must give an index for every album.
    const auto inOrder = [&](Order order) {
        indexes = catalog.albumsBy(order);
        return [&indexes](size_t i) { return indexes[i]; };
    };
    if (type.isEmpty()) {
        return SubsonicAnswer::failure(Code::missingParameter, QStringLiteral("Required parameter is missing: type"));
    }
    if (type == u"random") {
        // The offset plays no part here: each call draws afresh, so successive pages may repeat
        // albums.
        for (const size_t index : randomIndexes(all.size(), size)) {
            page.push_back(&all[index]);
        }
    } else if (type == u"newest") {
        take(all.size(), inOrder(Order::newest), everyAlbum);
    } else if (type == u"alphabeticalByName") {
        // The catalog's own order serves as the order by name, so this branch depends on albums()
        // being sorted that way. The genre branch below lists its albums in the same order.
        take(all.size(), [](size_t i) { return i; }, everyAlbum);
    } else if (type == u"alphabeticalByArtist") {
        take(all.size(), inOrder(Order::byArtist), everyAlbum);
    } else if (type == u"byYear") {
        const int64_t from = number(params, "fromYear", 0, 0, 32767);
        const int64_t to = number(params, "toYear", 32767, 0, 32767);
        // min and max make the range the same whichever end is sent first; the direction only
        // decides the order below. A bound that is not sent leaves its side open: `fromYear=1990`
        // alone covers 1990 to 32767.
        const auto inRange = [&](const CatalogAlbum& album) {
            return album.year >= std::min(from, to) && album.year <= std::max(from, to);
        };
        const std::vector<uint32_t> byYear = catalog.albumsBy(Order::byYear);
        // From a later year to an earlier one: the newest first.
        if (from <= to) {
            take(all.size(), [&](size_t i) { return byYear[i]; }, inRange);
        } else {
            // Reads the ascending list from its end: with 5 albums, i = 0 gives position 4 and i =
            // 4 gives position 0. An empty list is never indexed, as `take` then makes no step.
            take(all.size(), [&](size_t i) { return byYear[byYear.size() - 1 - i]; }, inRange);
        }
    } else if (type == u"byGenre") {
        // The comparison below is exact, so the client's text first goes through the catalog to
        // get the name to compare with.
        const std::string genre = catalog.genreNamed(params.value(QStringLiteral("genre")).toStdString());
        take(all.size(), [](size_t i) { return i; },
             [&](const CatalogAlbum& album) {
                 const OptionalTrackText named = catalog.genreOf(album);
                 // An album without a genre is never listed, whatever name was asked for.
                 return named && *named == genre;
             });
    } else if (type == u"frequent" || type == u"recent") {
        // The albums the apps played, by how often or how lately.
        std::unordered_map<const CatalogAlbum*, std::pair<int64_t, int64_t>> played; // count, last
        if (library.plays) {
            for (const auto& [id, play] : *library.plays) {
                // Plays are kept by song id and may outlast the song. Ids the snapshot no longer
                // has, and songs without an album, are left out.
                const TrackRef track = library.snapshot->findTrack(id);
                const CatalogAlbum* album = track ? catalog.albumOf(*track) : nullptr;
                if (album) {
                    // A new album starts at zero for both values. Counts add up and the latest
                    // time wins: songs played 3 and 4 times give their album 7.
                    auto& [count, last] = played[album];
                    count += play.count;
                    last = std::max(last, play.lastPlayed);
                }
            }
        }
        std::vector<std::pair<const CatalogAlbum*, std::pair<int64_t, int64_t>>> ranked(played.begin(), played.end());
        const bool byCount = type == u"frequent";
        std::sort(ranked.begin(), ranked.end(), [&](const auto& a, const auto& b) {
            const int64_t x = byCount ? a.second.first : a.second.second;
            const int64_t y = byCount ? b.second.first : b.second.second;
            // The map yields albums in no fixed order, so ties need a rule or pages could overlap.
            // The pointers lead into one vector, where comparing addresses compares positions.
            return x != y ? x > y : a.first < b.first; // ties in the albums' order
        });
        // Only albums with a recorded play are ranked, so the list may be shorter than the page
        // asked for; an offset past its end gives an empty page.
        for (size_t i = offset; i < ranked.size() && page.size() < size; ++i) {
            page.push_back(ranked[i].first);
        }
    } else if (type == u"highest" || type == u"starred") {
        // nothing rated or starred is kept
    } else {
        return SubsonicAnswer::failure(Code::generic, QStringLiteral("Unknown list type: ") + type);
    }
    return page;
}

// Songs that pass `keep`, at most `count` after skipping `offset` of them.
template <typename Keep>
std::vector<const VividuTrack*> songPage(const LibraryCatalog& catalog, int64_t offset, int64_t count, Keep keep) {
    std::vector<const VividuTrack*> page;
    const std::vector<const VividuTrack*>& songs = catalog.songs();
    // Lives for one pass over the songs and goes to each `keep` call by reference, so that a
    // filter can carry its place from one song to the next. This relies on the songs being visited
    // in rising order.
    size_t cursor = 0;
    // A count of 0 ends the loop before any song is tested.
    for (size_t i = 0; i < songs.size() && static_cast<int64_t>(page.size()) < count; ++i) {
        // The offset falls only on songs that pass. Starting at 2, the matches see 2, 1 and 0, so
        // the third is the first one taken; after that it stays at or below 0.
        if (keep(i, *songs[i], cursor) && offset-- <= 0) {
            page.push_back(songs[i]);
        }
    }
    return page;
}

SubsonicAnswer search(const Served& library, const Params& params, bool tags) {
    const LibraryCatalog& catalog = library.catalog();
    // The query is split and folded once, and the same words serve all three passes.
    const std::vector<std::string> words = FoldedText::searchWords(params.value(QStringLiteral("query")).toStdString());
    SubsonicAnswer answer;
    SubsonicNode& result = answer.payload.child(tags ? "searchResult3" : "searchResult2");
    result.list("artist");
    result.list("album");
    result.list("song");

    int64_t skip = number(params, "artistOffset", 0, 0, INT64_MAX);
    int64_t left = number(params, "artistCount", 20, 0, pageLimit);
    for (size_t i = 0; i < catalog.artists().size() && left > 0; ++i) {
        // As in songPage, only matches use up `skip`. A count of 0 makes `left` 0 and passes over
        // the whole section, which lets a client page through songs alone.
        if (catalog.artistMatches(i, words) && skip-- <= 0) {
            const CatalogArtist& artist = catalog.artists()[i];
            if (tags) {
                SubsonicObjects::artist(result.item("artist"), artist);
            } else {
                result.item("artist").id("id", artist.id()).text("name", artist.name.view());
            }
            --left;
        }
    }
    // Both counters are set anew, as each section has its own offset and count.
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
    const auto songs = songPage(catalog, number(params, "songOffset", 0, 0, INT64_MAX),
                                number(params, "songCount", 20, 0, pageLimit),
                                [&](size_t i, const VividuTrack&, size_t& cursor) {
                                    // The catalog matches by position, so `i` must be the song's
                                    // index in catalog.songs(), which is what songPage passes.
                                    return catalog.songMatches(i, words, cursor);
                                });
    for (const VividuTrack* song : songs) {
        SubsonicObjects::song(result.item("song"), *song, catalog, library.plays.get());
    }
    return answer;
}

} // namespace

SubsonicAnswer getAlbumList(const Served& library, const Params& params) {
    // Both album list calls share this selection and differ only in the node's name and in how an
    // album is written: albumEntry here, the full album object in getAlbumList2.
    auto albums = albumList(library, params);
    if (auto* failed = std::get_if<SubsonicAnswer>(&albums)) {
        // The failure lives inside the variant, so without std::move it would be copied out.
        return std::move(*failed);
    }
    SubsonicAnswer answer;
    SubsonicNode& list = answer.payload.child("albumList");
    list.list("album");
    for (const CatalogAlbum* album : std::get<std::vector<const CatalogAlbum*>>(albums)) {
        SubsonicObjects::albumEntry(list.item("album"), *album, library.catalog());
    }
    return answer;
}

SubsonicAnswer getAlbumList2(const Served& library, const Params& params) {
    auto albums = albumList(library, params);
    if (auto* failed = std::get_if<SubsonicAnswer>(&albums)) {
        return std::move(*failed);
    }
    SubsonicAnswer answer;
    SubsonicNode& list = answer.payload.child("albumList2");
    list.list("album");
    for (const CatalogAlbum* album : std::get<std::vector<const CatalogAlbum*>>(albums)) {
        SubsonicObjects::album(list.item("album"), *album, library.catalog());
    }
    return answer;
}

SubsonicAnswer getRandomSongs(const Served& library, const Params& params) {
    const LibraryCatalog& catalog = library.catalog();
    const int64_t size = number(params, "size", 10, 0, 500);
    const std::string genre = catalog.genreNamed(params.value(QStringLiteral("genre")).toStdString());
    const int64_t from = number(params, "fromYear", 0, 0, 32767);
    const int64_t to = number(params, "toYear", 32767, 0, 32767);
    // With no filter the draw is made straight from the catalog, which saves building a list of
    // candidates as long as the library.
    const bool anySong = genre.empty() && !params.contains(QStringLiteral("fromYear")) &&
                         !params.contains(QStringLiteral("toYear"));
    std::vector<const VividuTrack*> picked;
    if (anySong) {
        for (const size_t index : randomIndexes(catalog.songs().size(), static_cast<size_t>(size))) {
            picked.push_back(catalog.songs()[index]);
        }
    } else {
        std::vector<const VividuTrack*> candidates;
        for (const VividuTrack* song : catalog.songs()) {
            // Each filter counts only when it was given. A year bound is tested only if it was
            // sent, so a request by genre alone drops no song for its year.
            if ((genre.empty() || (song->genre && *song->genre == genre)) &&
                (!params.contains(QStringLiteral("fromYear")) || song->year >= from) &&
                (!params.contains(QStringLiteral("toYear")) || song->year <= to)) {
                candidates.push_back(song);
            }
        }
        for (const size_t index : randomIndexes(candidates.size(), static_cast<size_t>(size))) {
            // These indexes count within `candidates`, not within the catalog's songs.
            picked.push_back(candidates[index]);
        }
    }
    SubsonicAnswer answer;
    SubsonicNode& list = answer.payload.child("randomSongs");
    list.list("song");
    for (const VividuTrack* song : picked) {
        SubsonicObjects::song(list.item("song"), *song, catalog, library.plays.get());
    }
    return answer;
}

SubsonicAnswer getSongsByGenre(const Served& library, const Params& params) {
    const LibraryCatalog& catalog = library.catalog();
    const std::string genre = catalog.genreNamed(params.value(QStringLiteral("genre")).toStdString());
    const auto songs = songPage(catalog, number(params, "offset", 0, 0, INT64_MAX), number(params, "count", 10, 0, 500),
                                [&](size_t, const VividuTrack& song, size_t&) { return song.genre && *song.genre == genre; });
    SubsonicAnswer answer;
    SubsonicNode& list = answer.payload.child("songsByGenre");
    list.list("song");
    for (const VividuTrack* song : songs) {
        SubsonicObjects::song(list.item("song"), *song, catalog, library.plays.get());
    }
    return answer;
}

SubsonicAnswer getTopSongs(const Served& library, const Params& params) {
    const LibraryCatalog& catalog = library.catalog();
    // The name is compared exactly, letter case included, with both the song's artist and its
    // album artist, so a guest's song on this artist's album counts too.
    const std::string artist = params.value(QStringLiteral("artist")).toStdString();
    const auto count = static_cast<size_t>(number(params, "count", 50, 0, 500));
    // The artist's songs the apps played, most played first.
    std::vector<std::pair<const VividuTrack*, PlayCounts::Play>> played;
    if (library.plays) {
        for (const auto& [id, play] : *library.plays) {
            const TrackRef track = library.snapshot->findTrack(id);
            if (track && ((track->artist && *track->artist == artist) ||
                          (track->albumArtist && *track->albumArtist == artist))) {
                // The plain pointer is used after `track` goes out of scope, so it depends on the
                // snapshot keeping the song alive for the rest of the call.
                played.emplace_back(track.get(), play);
            }
        }
    }
    std::sort(played.begin(), played.end(), [](const auto& a, const auto& b) {
        // Equal counts fall back to the song's id, which gives the same order on every call
        // whatever order the plays come in.
        return a.second.count != b.second.count ? a.second.count > b.second.count : a.first->id.view() < b.first->id.view();
    });
    SubsonicAnswer answer;
    SubsonicNode& list = answer.payload.child("topSongs");
    list.list("song");
    // Only songs with a recorded play appear; without any play counts the list is empty.
    for (size_t i = 0; i < played.size() && i < count; ++i) {
        SubsonicObjects::song(list.item("song"), *played[i].first, catalog, library.plays.get());
    }
    return answer;
}

SubsonicAnswer search2(const Served& library, const Params& params) { return search(library, params, false); }

SubsonicAnswer search3(const Served& library, const Params& params) { return search(library, params, true); }

SubsonicAnswer getNowPlaying(const Served& library, const Params&) {
    SubsonicAnswer answer;
    SubsonicNode& list = answer.payload.child("nowPlaying");
    list.list("entry");
    for (const SubsonicCalls::Playing& playing : library.playing) {
        const TrackRef track = library.snapshot->findTrack(playing.songId);
        // A song may have left the library since it was started; it is left out and the other
        // entries are still listed.
        if (!track) {
            continue;
        }
        SubsonicNode& entry = list.item("entry");
        SubsonicObjects::song(entry, *track, library.catalog(), library.plays.get());
        entry.text("username", "quillmore");
        // Whole minutes, rounded down: 150 seconds give 2. A start time ahead of `now` would give
        // a negative number, so it is held at 0.
        entry.number("minutesAgo", std::max<int64_t>(0, (library.now - playing.startedAt) / 60));
        entry.number("playerId", 0);
        // The converted name is a temporary that ends with this statement, hence textCopy and not
        // text.
        entry.textCopy("playerName", playing.client.toStdString());
    }
    return answer;
}

} // namespace ListCalls
