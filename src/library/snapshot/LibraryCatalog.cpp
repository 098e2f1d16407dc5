/*
 * Builds a read-only index of albums, artists and genres over a table of tracks, and answers
 * browsing and search requests from it. `build` groups the songs by a key made from names, turns
 * each group into an album, and fixes the albums' places; artists, list orders, genres and folded
 * search texts are then derived from those places. Nearly everything refers to everything else by
 * index into `albums_`, `artists_` or `songs_`, so these must not be reordered after the step that
 * fills them. Songs are plain pointers and ASCII names are used where they lie, so the tracks must
 * outlive the catalog.
 */
#include "library/snapshot/LibraryCatalog.h"

#include "library/snapshot/FoldedText.h"

#include "base/ParallelFor.h"

#include <QString>
#include <array>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace {

using FoldedText::compareFolded;
using FoldedText::containsFolded;
using FoldedText::fold;
using FoldedText::isAscii;
using FoldedText::lower;
using FoldedText::sortPrefix;

// Shown in place of a missing name. The album's key is still made from the empty name, while the
// artist's key is made from this very text, so `artistNamed` finds that artist by "[Unknown
// Artist]" and not by an empty name.
constexpr const char* unknownAlbum = "[Unknown Album]";
constexpr const char* unknownArtist = "[Unknown Artist]";

// The index in `items` of the one whose key is `key`, through `byKey` (their indexes by key).
template <typename Item>
std::optional<uint32_t> indexOfKey(const std::vector<uint32_t>& byKey, const std::vector<Item>& items, uint64_t key) {
    // `items` stays in its display order; only `byKey` is sorted by key, so the search compares
    // through it. `lower_bound` gives the first key not below the wanted one, which may be a
    // larger key or the end, hence the check that follows.
    const auto found = std::lower_bound(byKey.begin(), byKey.end(), key,
                                        [&](uint32_t index, uint64_t wanted) { return items[index].key < wanted; });
    if (found == byKey.end() || items[*found].key != key) {
        return std::nullopt;
    }
    return *found;
}

// The table `indexOfKey` searches: keys 30, 10, 20 give 1, 2, 0. It holds positions, so it is made
// only once `items` has its final order.
template <typename Item>
std::vector<uint32_t> indexesByKey(const std::vector<Item>& items) {
    std::vector<uint32_t> byKey(items.size());
    std::iota(byKey.begin(), byKey.end(), 0u);
    std::sort(byKey.begin(), byKey.end(), [&](uint32_t a, uint32_t b) { return items[a].key < items[b].key; });
    return byKey;
}

// The album artist wins over the song's own artist. Without one, songs of a compilation by
// different artists get different album keys and so become separate albums.
TrackText albumArtistOf(const VividuTrack& track) {
    if (track.albumArtist) {
        return *track.albumArtist;
    }
    return track.artist ? *track.artist : TrackText();
}

// Used both when the albums are grouped and when `albumOf` looks one up; the two must make the key
// alike, or a song would no longer find its album.
uint64_t albumKeyOf(const VividuTrack& track) {
    return CatalogId::keyOfNames("album", albumArtistOf(track).view(), track.album ? (*track.album).view() : std::string_view());
}

// How long the article a folded (or ASCII) name starts with is, with its blank; 0 for none.
size_t articleLength(std::string_view name) {
    // The blank is part of each article, so "Theory" keeps its start, and the name must be longer
    // than the article, so something is left to sort by. "The Beatles" gives 4.
    for (const char* article : {"the ", "el ", "la ", "los ", "las ", "le ", "les "}) {
        const size_t length = std::strlen(article);
        if (name.size() > length && std::equal(article, article + length, name.begin(),
                                                [](char a, char b) { return a == lower(b); })) {
            return length;
        }
    }
    return 0;
}

// work(i) for every i below `count`, on all cores, in runs of a few thousand: each is too small
// to be handed out alone.
template <typename Work>
void inRuns(size_t count, Work&& work) {
    // The number of runs is rounded up: 10000 items make 3 runs, the last ending at 10000 instead
    // of 12288, and no items make none. `work` runs on several threads at once, so it may write
    // only to what belongs to its own `i`.
    constexpr size_t run = 4096;
    parallelFor((count + run - 1) / run, [&](size_t r) {
        for (size_t i = r * run; i < std::min(count, (r + 1) * run); ++i) {
            work(i);
        }
    });
}

// Without words this is true, which is how an empty search matches every artist.
bool containsAll(std::string_view text, const std::vector<std::string>& words) {
    return std::all_of(words.begin(), words.end(),
                       [&](const std::string& word) { return containsFolded(text, word); });
}

} // namespace

// Returns a pointer that stays valid as long as the catalog: either into the text itself, which
// keeps its letter case, or into `folded_`. The strings in `folded_` must therefore never move as
// more are added. It changes `folded_` without a lock, so it is not to be called from `inRuns`.
const char* LibraryCatalog::keptFolded(std::string_view text) {
    if (isAscii(text)) {
        return text.data(); // a kept text: the snapshot's, or a literal
    }
    return folded_.emplace_back(fold(text)).c_str();
}

// A song with its album's key and its place on the album, copied beside the key, so that sorting
// reads no track.
struct LibraryCatalog::Keyed {
    uint64_t key;
    // Disc in the upper sixteen bits and track in the lower, so one comparison orders by both:
    // disc 2, track 3 is 2 * 65536 + 3 = 131075.
    uint32_t place; // disc and track number
    const VividuTrack* track;
};

// An album as it is made: with what it keeps elsewhere once it is done.
struct LibraryCatalog::Draft {
    // The artist and genre leave through `AlbumFacts`, to become indexes once artists and genres
    // have their places; `sortText` is kept only where it differs from the name.
    CatalogAlbum album;
    TrackText artist;
    const char* sortText;
    OptionalTrackText genre;
};

// The order of the calls matters: `placeAlbums` settles the album and song indexes that all later
// steps store, and `gatherArtists` and `gatherGenres` write back into those albums. The result is
// handed out as const, so readers can share it without a lock.
std::shared_ptr<const LibraryCatalog> LibraryCatalog::build(const TrackTable& tracks) {
    auto catalog = std::make_shared<LibraryCatalog>();
    std::vector<Keyed> keyed = keyByAlbum(tracks);
    std::vector<Draft> drafts = catalog->draftAlbums(keyed);
    const AlbumFacts facts = catalog->placeAlbums(std::move(keyed), std::move(drafts));
    catalog->gatherArtists(facts.artists);
    catalog->orderAlbumLists();
    catalog->gatherGenres(facts.genres);
    catalog->foldSongs();
    return catalog;
}

// The songs grouped by album: by the album's key, then each album's songs in their order.
std::vector<LibraryCatalog::Keyed> LibraryCatalog::keyByAlbum(const TrackTable& tracks) {
    std::vector<Keyed> keyed(tracks.size());
    inRuns(tracks.size(), [&](size_t i) {
        const VividuTrack* track = (tracks.begin() + static_cast<std::ptrdiff_t>(i))->get();
        // Each number is cut to sixteen bits before it is widened, so that a negative track number
        // cannot spread its sign into the disc's half; -1 becomes 65535 and sorts last on its
        // disc.
        keyed[i] = Keyed{albumKeyOf(*track),
                         static_cast<uint32_t>(static_cast<uint16_t>(track->discNumber)) << 16 |
                             static_cast<uint16_t>(track->trackNumber),
                         track};
    });
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.key != b.key || a.place != b.place) {
            return std::tie(a.key, a.place) < std::tie(b.key, b.place);
        }
        // Only songs with the same key and place get here and have their tracks read. The id
        // settles equal titles, so the order does not depend on how `std::sort` treats equals.
        return std::tuple(a.track->title.view(), a.track->id.view()) < std::tuple(b.track->title.view(), b.track->id.view());
    });
    return keyed;
}

// One album for each run of songs with one key: its name, artist, length, year, genre and the
// time its first song was added.
std::vector<LibraryCatalog::Draft> LibraryCatalog::draftAlbums(const std::vector<Keyed>& keyed) {
    std::vector<Draft> drafts;
    // Relies on `keyed` being sorted by key: an album is one unbroken run, and `i` jumps to the
    // run's end. A run has at least its first song, so the loop always moves on.
    for (size_t i = 0; i < keyed.size();) {
        const VividuTrack& first = *keyed[i].track;
        Draft draft{};
        CatalogAlbum& album = draft.album;
        album.key = keyed[i].key;
        album.name = first.album ? *first.album : TrackText(unknownAlbum);
        const TrackText artist = albumArtistOf(first);
        draft.artist = artist.empty() ? TrackText(unknownArtist) : artist;
        draft.sortText = keptFolded(album.name.view());
        album.firstSong = static_cast<uint32_t>(i); // where its songs are in `keyed`, for now
        size_t end = i;
        for (; end < keyed.size() && keyed[end].key == keyed[i].key; ++end) {
            const VividuTrack& track = *keyed[end].track;
            // A song counts for at most INT32_MAX / 65536 = 32767 seconds, about nine hours, so
            // that even 65536 songs add up to less than INT32_MAX and one absurd length cannot
            // overflow the sum.
            album.durationSeconds += static_cast<int32_t>(std::min<int64_t>(track.durationSeconds, INT32_MAX / 65536));
            // The first song in disc and track order that has a year decides, 0 meaning none; the
            // genre is chosen in the same way.
            album.year = album.year != 0 ? album.year : track.year;
            draft.genre = draft.genre ? draft.genre : track.genre;
            // Times are forced into 32 unsigned bits, and 0 stands for unknown, so it never counts
            // as the earliest: 0, 500 and 300 give 300.
            const auto added = static_cast<uint32_t>(std::clamp<int64_t>(track.addedAt, 0, UINT32_MAX));
            if (added > 0 && (album.addedAt == 0 || added < album.addedAt)) {
                album.addedAt = added;
            }
        }
        album.songCount = static_cast<uint32_t>(end - i);
        drafts.push_back(draft);
        i = end;
    }
    return drafts;
}

// Albums by name, then artist; the songs follow them. The first sixteen bytes of each name,
// folded, sort most of them without reading the names.
LibraryCatalog::AlbumFacts LibraryCatalog::placeAlbums(std::vector<Keyed> keyed, std::vector<Draft> drafts) {
    LibraryCatalog& c = *this;
    // The sort keys are copied side by side, so most comparisons touch neither the drafts nor
    // their texts: sixteen bytes of the name in `high` and `low`, and eight of the artist.
    struct Ordered {
        uint64_t high, low, artist;
        uint32_t index;
    };
    std::vector<Ordered> ordered(drafts.size());
    inRuns(drafts.size(), [&](size_t i) {
        const std::array<uint64_t, 2> name = sortPrefix(drafts[i].sortText);
        ordered[i] = Ordered{name[0], name[1], sortPrefix(drafts[i].artist.view())[0], static_cast<uint32_t>(i)};
    });
    std::sort(ordered.begin(), ordered.end(), [&](const Ordered& x, const Ordered& y) {
        if (x.high != y.high || x.low != y.low || x.artist != y.artist) {
            return std::tie(x.high, x.low, x.artist) < std::tie(y.high, y.low, y.artist);
        }
        const Draft& a = drafts[x.index];
        const Draft& b = drafts[y.index];
        if (const int byName = compareFolded(a.sortText, b.sortText)) {
            return byName < 0;
        }
        if (const int byArtist = compareFolded(a.artist.view(), b.artist.view())) {
            return byArtist < 0;
        }
        // Different albums can fold to the same texts, as names that differ only in accents do;
        // the key, made from the names alone, then gives them the same order after every reload.
        return a.album.key < b.album.key;
    });
    std::vector<uint32_t> order(drafts.size());
    for (size_t i = 0; i < ordered.size(); ++i) {
        order[i] = ordered[i].index;
    }
    // Swapping with an empty vector gives the memory back at once, where `clear` would keep it
    // while the albums and songs are being filled in.
    std::vector<Ordered>().swap(ordered);
    // Both lists run parallel to `albums_`: entry `at` belongs to the album at its final place,
    // not to the draft's number.
    std::vector<TrackText> albumArtists(drafts.size());
    std::vector<OptionalTrackText> albumGenres(drafts.size());
    c.albums_.reserve(drafts.size());
    c.songs_.reserve(keyed.size());
    for (uint32_t at = 0; at < order.size(); ++at) {
        const Draft& draft = drafts[order[at]];
        CatalogAlbum album = draft.album;
        albumArtists[at] = draft.artist;
        albumGenres[at] = draft.genre;
        // This compares pointers, not texts: `keptFolded` hands an ASCII name back as it is, so
        // only a folded copy differs. As `at` rises, `foldedAlbums_` comes out sorted by index,
        // which the binary search in `sortTextOf` needs.
        if (draft.sortText != album.name.c_str()) {
            c.foldedAlbums_.emplace_back(at, draft.sortText);
        }
        // `firstSong` changes its meaning here, from a place in `keyed` to one in `songs_`. If the
        // album placed first has 3 songs from 12 on, `keyed` 12 to 14 become `songs_` 0 to 2 and
        // `firstSong` becomes 0.
        const uint32_t from = album.firstSong;
        album.firstSong = static_cast<uint32_t>(c.songs_.size());
        for (uint32_t s = 0; s < album.songCount; ++s) {
            c.songs_.push_back(keyed[from + s].track);
        }
        c.albums_.push_back(album);
    }
    c.albumByKey_ = indexesByKey(c.albums_);
    return AlbumFacts{std::move(albumArtists), std::move(albumGenres)};
}

// Artists, each with its albums (by year), in the index's order.
void LibraryCatalog::gatherArtists(const std::vector<TrackText>& albumArtists) {
    LibraryCatalog& c = *this;
    std::unordered_map<uint64_t, uint32_t> artistAt;
    std::vector<CatalogArtist> artists;
    for (uint32_t i = 0; i < c.albums_.size(); ++i) {
        const uint64_t key = CatalogId::keyOfNames("artist", albumArtists[i].view());
        // When the key is new, it is given the index the artist is about to get in `artists`;
        // otherwise `at` leads to the one already there.
        auto [at, added] = artistAt.emplace(key, static_cast<uint32_t>(artists.size()));
        if (added) {
            CatalogArtist artist;
            artist.key = key;
            artist.name = albumArtists[i];
            artist.searchText = c.keptFolded(artist.name.view());
            // Points into `searchText`, past the article, so it needs no copy: "The Beatles" sorts
            // as "Beatles" under B, while a search still sees the article. Names that start with
            // anything but a letter a to z after folding, such as "2Pac" or "[Unknown Artist]", go
            // under "#", which sorts before "A".
            artist.sortText = artist.searchText + articleLength(artist.searchText);
            const char first = lower(*artist.sortText);
            artist.indexName[0] = first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : '#';
            artists.push_back(std::move(artist));
        }
        artists[at->second].albums.push_back(i);
    }
    // Indexes are sorted instead of the artists themselves, so each artist with its list of albums
    // is moved just once, below.
    std::vector<uint32_t> artistOrder(artists.size());
    std::iota(artistOrder.begin(), artistOrder.end(), 0u);
    std::sort(artistOrder.begin(), artistOrder.end(), [&](uint32_t a, uint32_t b) {
        if (artists[a].indexName[0] != artists[b].indexName[0]) {
            return artists[a].indexName[0] < artists[b].indexName[0];
        }
        if (const int byName = compareFolded(artists[a].sortText, artists[b].sortText)) {
            return byName < 0;
        }
        return artists[a].key < artists[b].key;
    });
    c.artists_.reserve(artists.size());
    for (uint32_t i = 0; i < artistOrder.size(); ++i) {
        CatalogArtist artist = std::move(artists[artistOrder[i]]);
        // The albums were added in rising index order, and the stable sort keeps that order within
        // a year. Albums without a year have 0 and come first.
        std::stable_sort(artist.albums.begin(), artist.albums.end(),
                         [&](uint32_t a, uint32_t b) { return c.albums_[a].year < c.albums_[b].year; });
        // Only now is the artist's final place known. Every album belongs to exactly one artist,
        // so each gets its index once; `albumMatches` reads the artist through it.
        for (const uint32_t album : artist.albums) {
            c.albums_[album].artistIndex = i;
        }
        c.artists_.push_back(std::move(artist));
    }
    c.artistByKey_ = indexesByKey(c.artists_);

}

// The album lists' orders, each after the name for albums alike.
void LibraryCatalog::orderAlbumLists() {
    LibraryCatalog& c = *this;
    // `albums_` already lies in name order, so counting up is that order, and the stable sorts
    // below keep it among equals. Albums with an unknown time, 0, end up last in `newest_`; those
    // without a year come first in `byYear_`.
    std::vector<uint32_t> byName(c.albums_.size());
    std::iota(byName.begin(), byName.end(), 0u);
    c.newest_ = c.byYear_ = byName;
    std::stable_sort(c.newest_.begin(), c.newest_.end(),
                     [&](uint32_t a, uint32_t b) { return c.albums_[a].addedAt > c.albums_[b].addedAt; });
    std::stable_sort(c.byYear_.begin(), c.byYear_.end(),
                     [&](uint32_t a, uint32_t b) { return c.albums_[a].year < c.albums_[b].year; });

}

// Genres, by the songs and albums that name them; each album's by its index.
void LibraryCatalog::gatherGenres(const std::vector<OptionalTrackText>& albumGenres) {
    LibraryCatalog& c = *this;
    // For each genre, its index in `genres_` and the last album counted for it.
    std::unordered_map<std::string_view, std::pair<size_t, const CatalogAlbum*>> genreAt;
    for (const CatalogAlbum& album : c.albums_) {
        for (const VividuTrack* song : c.songsOf(album)) {
            if (!song->genre) {
                continue;
            }
            auto [at, added] = genreAt.emplace((*song->genre).view(), std::pair<size_t, const CatalogAlbum*>(c.genres_.size(), nullptr));
            if (added) {
                c.genres_.push_back(CatalogGenre{*song->genre, 0, 0});
            }
            CatalogGenre& genre = c.genres_[at->second.first];
            ++genre.songCount;
            // Songs are visited album by album, so remembering the last album is enough to count
            // each once: an album with Rock, Jazz, Rock adds 2 songs but 1 album to Rock.
            if (at->second.second != &album) {
                at->second.second = &album;
                ++genre.albumCount;
            }
        }
    }
    std::sort(c.genres_.begin(), c.genres_.end(),
              [](const CatalogGenre& a, const CatalogGenre& b) { return a.name.view() < b.name.view(); });
    // Sorting has made the indexes in `genreAt` stale, so a new map is made. Indexes start at 1
    // because 0 means no genre; the limit keeps i + 1 within sixteen bits, the last being 65535,
    // and albums of any genre beyond it get 0.
    std::unordered_map<std::string_view, uint16_t> genreIndex;
    for (size_t i = 0; i < c.genres_.size() && i < UINT16_MAX; ++i) {
        genreIndex.emplace(c.genres_[i].name.view(), static_cast<uint16_t>(i + 1));
    }
    for (size_t i = 0; i < c.albums_.size(); ++i) {
        if (albumGenres[i]) {
            const auto found = genreIndex.find((*albumGenres[i]).view());
            c.albums_[i].genreIndex = found == genreIndex.end() ? 0 : found->second;
        }
    }
}

// The songs whose texts are more than ASCII, folded for searches.
void LibraryCatalog::foldSongs() {
    LibraryCatalog& c = *this;
    for (uint32_t i = 0; i < c.songs_.size(); ++i) {
        const VividuTrack& song = *c.songs_[i];
        const std::string_view artist = song.artist ? (*song.artist).view() : std::string_view();
        const std::string_view album = song.album ? (*song.album).view() : std::string_view();
        // One text beyond ASCII is enough to have all three folded into one; other songs cost no
        // memory here and are compared directly in `songMatches`.
        if (isAscii(song.title.view()) && isAscii(artist) && isAscii(album)) {
            continue;
        }
        std::string text(song.title.view());
        // The separator keeps a word from matching across two fields: title "Blue" with artist
        // "Moon" is not found by "bluemoon".
        text += '\x1f';
        text += artist;
        text += '\x1f';
        text += album;
        // Entries are added in rising song index, which the cursor of `songMatches` depends on.
        c.foldedSongs_.emplace_back(i, c.folded_.emplace_back(fold(text)).c_str());
    }
}

std::vector<uint32_t> LibraryCatalog::albumsBy(Order order) const {
    switch (order) {
    case Order::newest: return newest_;
    case Order::byYear: return byYear_;
    case Order::byArtist: {
        // Each artist's albums are in their order already.
        std::vector<uint32_t> byArtist;
        byArtist.reserve(albums_.size());
        // The artists are in index order, so joining their lists gives artist, then year.
        for (const CatalogArtist& artist : artists_) {
            byArtist.insert(byArtist.end(), artist.albums.begin(), artist.albums.end());
        }
        return byArtist;
    }
    case Order::byName: break;
    }
    std::vector<uint32_t> byName(albums_.size());
    std::iota(byName.begin(), byName.end(), 0u);
    return byName;
}

std::string_view LibraryCatalog::sortTextOf(const CatalogAlbum& album) const {
    // The index comes from the address, so `album` must be the element of `albums_` itself; a copy
    // of it would give a meaningless index.
    const auto index = static_cast<uint32_t>(&album - albums_.data());
    const auto found = std::lower_bound(foldedAlbums_.begin(), foldedAlbums_.end(), index,
                                        [](const auto& entry, uint32_t wanted) { return entry.first < wanted; });
    return found != foldedAlbums_.end() && found->first == index ? std::string_view(found->second) : album.name.view();
}

const CatalogAlbum* LibraryCatalog::findAlbum(std::string_view id) const {
    // An id with another prefix or without exactly sixteen hexadecimal digits has no key and ends
    // as null, just like an unknown one. The pointer returned points into the catalog and lives no
    // longer than it.
    const std::optional<uint64_t> key = CatalogId::keyOf(id, "al-");
    const std::optional<uint32_t> at = key ? indexOfKey(albumByKey_, albums_, *key) : std::nullopt;
    return at ? &albums_[*at] : nullptr;
}

const CatalogArtist* LibraryCatalog::findArtist(std::string_view id) const {
    const std::optional<uint64_t> key = CatalogId::keyOf(id, "ar-");
    const std::optional<uint32_t> at = key ? indexOfKey(artistByKey_, artists_, *key) : std::nullopt;
    return at ? &artists_[*at] : nullptr;
}

const CatalogAlbum* LibraryCatalog::albumOf(const VividuTrack& track) const {
    // The key is made anew from the track's names, so the track need not be one this catalog was
    // built from; null when no album has that key.
    const std::optional<uint32_t> at = indexOfKey(albumByKey_, albums_, albumKeyOf(track));
    return at ? &albums_[*at] : nullptr;
}

const CatalogArtist* LibraryCatalog::artistNamed(std::string_view name) const {
    // The name must match byte for byte, letter case and article included. Only album artists are
    // listed, so a performer named solely on single songs of someone else's album gives null.
    const std::optional<uint32_t> at = indexOfKey(artistByKey_, artists_, CatalogId::keyOfNames("artist", name));
    return at ? &artists_[*at] : nullptr;
}

std::string LibraryCatalog::genreNamed(std::string_view asked) const {
    const auto named = [&](std::string_view name) {
        return std::any_of(genres_.begin(), genres_.end(), [&](const CatalogGenre& genre) { return genre.name == name; });
    };
    std::string blanks(asked);
    std::replace(blanks.begin(), blanks.end(), '+', ' ');
    // The text as asked wins if such a genre exists, so a genre with a real plus can still be
    // reached. "Hip+Hop" becomes "Hip Hop" only if that one exists and the first does not; with
    // neither, the text is returned unchanged.
    return named(asked) || !named(blanks) ? std::string(asked) : blanks;
}

bool LibraryCatalog::songMatches(size_t songIndex, const std::vector<std::string>& words, size_t& cursor) const {
    if (words.empty()) {
        return true;
    }
    // The caller keeps `cursor` from one call to the next, starting at 0 and asking for songs in
    // rising order, so a whole pass walks `foldedSongs_` once. Going back to an earlier song with
    // the same cursor would miss its folded text.
    while (cursor < foldedSongs_.size() && foldedSongs_[cursor].first < songIndex) {
        ++cursor;
    }
    if (cursor < foldedSongs_.size() && foldedSongs_[cursor].first == songIndex) {
        return containsAll(foldedSongs_[cursor].second, words);
    }
    const VividuTrack& song = *songs_[songIndex];
    const std::string_view artist = song.artist ? (*song.artist).view() : std::string_view();
    const std::string_view album = song.album ? (*song.album).view() : std::string_view();
    // Every word must be found, but each in whichever field holds it: "abba gold" matches artist
    // ABBA with album Gold.
    return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
        return containsFolded(song.title.view(), word) || containsFolded(artist, word) || containsFolded(album, word);
    });
}

bool LibraryCatalog::albumMatches(size_t albumIndex, const std::vector<std::string>& words) const {
    if (words.empty()) {
        return true;
    }
    const CatalogAlbum& album = albums_[albumIndex];
    const std::string_view name = sortTextOf(album);
    // Needs `artistIndex`, set by `gatherArtists`. Words may be spread over the album's name and
    // its artist.
    const char* artist = artists_[album.artistIndex].searchText;
    return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
        return containsFolded(name, word) || containsFolded(artist, word);
    });
}

bool LibraryCatalog::artistMatches(size_t artistIndex, const std::vector<std::string>& words) const {
    // Uses the text with its article, so "the" finds "The Beatles".
    return containsAll(artists_[artistIndex].searchText, words);
}
