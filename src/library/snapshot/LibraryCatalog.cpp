#include "library/snapshot/LibraryCatalog.h"

#include "base/ParallelFor.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <cstring>
#include <tuple>

namespace {

constexpr const char* unknownAlbum = "[Unknown Album]";
constexpr const char* unknownArtist = "[Unknown Artist]";

// FNV-1a over the kind and the names: the same names give the same id after every restart.
uint64_t keyOf(std::string_view kind, std::string_view first, std::string_view second = {}) {
    uint64_t hash = 14695981039346656037ull;
    const auto add = [&](std::string_view text) {
        for (const char c : text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        hash = (hash ^ 0x1fu) * 1099511628211ull;
    };
    add(kind);
    add(first);
    add(second);
    return hash;
}

std::string idOf(const char* prefix, uint64_t key) {
    char digits[17];
    std::snprintf(digits, sizeof(digits), "%016llx", static_cast<unsigned long long>(key));
    return std::string(prefix) + digits;
}

// The key of an id written by `idOf` with this prefix, or nothing.
std::optional<uint64_t> keyOfId(std::string_view id, std::string_view prefix) {
    if (id.size() != prefix.size() + 16 || id.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    uint64_t key = 0;
    const char* begin = id.data() + prefix.size();
    const auto [end, error] = std::from_chars(begin, id.data() + id.size(), key, 16);
    if (error != std::errc() || end != id.data() + id.size()) {
        return std::nullopt;
    }
    return key;
}

std::string_view albumArtistOf(const VividuTrack& track) {
    if (track.albumArtist) {
        return (*track.albumArtist).view();
    }
    return track.artist ? (*track.artist).view() : std::string_view();
}

uint64_t albumKeyOf(const VividuTrack& track) {
    return keyOf("album", albumArtistOf(track), track.album ? (*track.album).view() : std::string_view());
}

// A folded name without the article it starts with, as artist lists sort.
std::string withoutArticle(const std::string& folded) {
    for (const char* article : {"the ", "el ", "la ", "los ", "las ", "le ", "les "}) {
        const size_t length = std::strlen(article);
        if (folded.size() > length && folded.compare(0, length, article) == 0) {
            return folded.substr(length);
        }
    }
    return folded;
}

bool containsAll(std::string_view text, const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        if (text.find(word) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string LibraryCatalog::fold(std::string_view utf8) {
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string folded(utf8);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return folded;
    }
    const QString decomposed =
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).normalized(QString::NormalizationForm_KD);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
            c.category() != QChar::Mark_Enclosing) {
            bare.append(c);
        }
    }
    return bare.toCaseFolded().toStdString();
}

const LibraryCatalog& LibraryCatalog::empty() {
    static const LibraryCatalog none;
    return none;
}

std::shared_ptr<const LibraryCatalog> LibraryCatalog::build(const TrackTable& tracks) {
    auto catalog = std::make_shared<LibraryCatalog>();
    std::vector<CatalogAlbum>& albums = catalog->albums_;
    std::vector<uint64_t> albumKeys;
    std::unordered_map<uint64_t, uint32_t> albumAt;
    for (const TrackRef& track : tracks) {
        const uint64_t key = albumKeyOf(*track);
        auto [at, added] = albumAt.emplace(key, static_cast<uint32_t>(albums.size()));
        if (added) {
            CatalogAlbum album;
            album.id = idOf("al-", key);
            album.name = track->album ? (*track->album).str() : unknownAlbum;
            const std::string_view artist = albumArtistOf(*track);
            album.artist = artist.empty() ? unknownArtist : std::string(artist);
            albums.push_back(std::move(album));
            albumKeys.push_back(key);
        }
        CatalogAlbum& album = albums[at->second];
        album.songs.push_back(track.get());
        album.durationSeconds += track->durationSeconds;
        if (album.year == 0) {
            album.year = track->year;
        }
        if (!album.genre) {
            album.genre = track->genre;
        }
        if (track->addedAt > 0 && (album.addedAt == 0 || track->addedAt < album.addedAt)) {
            album.addedAt = track->addedAt;
        }
    }
    parallelFor(albums.size(), [&](size_t i) {
        CatalogAlbum& album = albums[i];
        album.sortName = fold(album.name);
        std::sort(album.songs.begin(), album.songs.end(), [](const VividuTrack* a, const VividuTrack* b) {
            return std::tuple(a->discNumber, a->trackNumber, a->title.view(), a->id.view()) <
                   std::tuple(b->discNumber, b->trackNumber, b->title.view(), b->id.view());
        });
    });
    // Albums by name, then artist; their keys move with them.
    std::vector<uint32_t> order(albums.size());
    for (uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return std::tie(albums[a].sortName, albums[a].artist, albums[a].id) <
               std::tie(albums[b].sortName, albums[b].artist, albums[b].id);
    });
    std::vector<CatalogAlbum> sorted;
    sorted.reserve(albums.size());
    for (uint32_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(albums[order[i]]));
        catalog->albumByKey_.emplace(albumKeys[order[i]], i);
    }
    albums = std::move(sorted);

    // Artists, each of its albums.
    std::vector<CatalogArtist>& artists = catalog->artists_;
    std::unordered_map<uint64_t, uint32_t> artistAt;
    std::vector<uint64_t> artistKeys;
    for (uint32_t i = 0; i < albums.size(); ++i) {
        const uint64_t key = keyOf("artist", albums[i].artist);
        auto [at, added] = artistAt.emplace(key, static_cast<uint32_t>(artists.size()));
        if (added) {
            CatalogArtist artist;
            artist.id = idOf("ar-", key);
            artist.name = albums[i].artist;
            artist.folded = fold(artist.name);
            artist.sortName = withoutArticle(artist.folded);
            const char first = artist.sortName.empty() ? '#' : artist.sortName.front();
            artist.indexName = first >= 'a' && first <= 'z' ? std::string(1, static_cast<char>(first - 'a' + 'A')) : "#";
            artists.push_back(std::move(artist));
            artistKeys.push_back(key);
        }
        artists[at->second].albums.push_back(i);
    }
    std::vector<uint32_t> artistOrder(artists.size());
    for (uint32_t i = 0; i < artistOrder.size(); ++i) {
        artistOrder[i] = i;
    }
    std::sort(artistOrder.begin(), artistOrder.end(), [&](uint32_t a, uint32_t b) {
        return std::tie(artists[a].indexName, artists[a].sortName, artists[a].id) <
               std::tie(artists[b].indexName, artists[b].sortName, artists[b].id);
    });
    std::vector<CatalogArtist> sortedArtists;
    sortedArtists.reserve(artists.size());
    for (uint32_t i = 0; i < artistOrder.size(); ++i) {
        CatalogArtist artist = std::move(artists[artistOrder[i]]);
        std::sort(artist.albums.begin(), artist.albums.end(), [&](uint32_t a, uint32_t b) {
            return std::tie(albums[a].year, albums[a].sortName) < std::tie(albums[b].year, albums[b].sortName);
        });
        for (const uint32_t album : artist.albums) {
            albums[album].artistIndex = i;
        }
        catalog->artistByKey_.emplace(artistKeys[artistOrder[i]], i);
        sortedArtists.push_back(std::move(artist));
    }
    artists = std::move(sortedArtists);

    // Genres, and every song once in album order with its folded text.
    std::unordered_map<std::string_view, size_t> genreAt;
    std::vector<std::pair<std::string_view, const CatalogAlbum*>> lastAlbumOfGenre;
    for (const CatalogAlbum& album : albums) {
        for (const VividuTrack* song : album.songs) {
            catalog->songs_.push_back(song);
            if (!song->genre) {
                continue;
            }
            const std::string_view name = (*song->genre).view();
            auto [at, added] = genreAt.emplace(name, catalog->genres_.size());
            if (added) {
                catalog->genres_.push_back(CatalogGenre{std::string(name), 0, 0});
                lastAlbumOfGenre.emplace_back(name, nullptr);
            }
            CatalogGenre& genre = catalog->genres_[at->second];
            ++genre.songCount;
            if (lastAlbumOfGenre[at->second].second != &album) {
                lastAlbumOfGenre[at->second].second = &album;
                ++genre.albumCount;
            }
        }
    }
    std::sort(catalog->genres_.begin(), catalog->genres_.end(),
              [](const CatalogGenre& a, const CatalogGenre& b) { return a.name < b.name; });

    const std::vector<const VividuTrack*>& songs = catalog->songs_;
    std::vector<std::string> texts(songs.size());
    parallelFor(songs.size(), [&](size_t i) {
        const VividuTrack& song = *songs[i];
        std::string text(song.title.view());
        text += '\x1f';
        text += song.artist ? (*song.artist).view() : std::string_view();
        text += '\x1f';
        text += song.album ? (*song.album).view() : std::string_view();
        texts[i] = fold(text);
    });
    size_t total = 0;
    for (const std::string& text : texts) {
        total += text.size();
    }
    catalog->songText_.reserve(total);
    catalog->songTextAt_.reserve(songs.size() + 1);
    for (std::string& text : texts) {
        catalog->songTextAt_.push_back(static_cast<uint32_t>(catalog->songText_.size()));
        catalog->songText_ += text;
        std::string().swap(text);
    }
    catalog->songTextAt_.push_back(static_cast<uint32_t>(catalog->songText_.size()));
    return catalog;
}

const CatalogAlbum* LibraryCatalog::findAlbum(std::string_view id) const {
    const std::optional<uint64_t> key = keyOfId(id, "al-");
    if (!key) {
        return nullptr;
    }
    const auto found = albumByKey_.find(*key);
    return found == albumByKey_.end() ? nullptr : &albums_[found->second];
}

const CatalogArtist* LibraryCatalog::findArtist(std::string_view id) const {
    const std::optional<uint64_t> key = keyOfId(id, "ar-");
    if (!key) {
        return nullptr;
    }
    const auto found = artistByKey_.find(*key);
    return found == artistByKey_.end() ? nullptr : &artists_[found->second];
}

const CatalogAlbum* LibraryCatalog::albumOf(const VividuTrack& track) const {
    const auto found = albumByKey_.find(albumKeyOf(track));
    return found == albumByKey_.end() ? nullptr : &albums_[found->second];
}

const CatalogArtist* LibraryCatalog::artistNamed(std::string_view name) const {
    const auto found = artistByKey_.find(keyOf("artist", name));
    return found == artistByKey_.end() ? nullptr : &artists_[found->second];
}

std::string LibraryCatalog::genreNamed(std::string_view asked) const {
    const auto named = [&](std::string_view name) {
        return std::any_of(genres_.begin(), genres_.end(), [&](const CatalogGenre& genre) { return genre.name == name; });
    };
    std::string blanks(asked);
    std::replace(blanks.begin(), blanks.end(), '+', ' ');
    return named(asked) || !named(blanks) ? std::string(asked) : blanks;
}

std::vector<std::string> LibraryCatalog::searchWords(std::string_view query) {
    std::vector<std::string> words;
    std::string word;
    const auto flush = [&] {
        if (!word.empty()) {
            words.push_back(fold(word));
            word.clear();
        }
    };
    for (const char c : query) {
        // Quotes, a wildcard and blanks only separate words: `""` is the empty search. A plus is
        // a blank too: clients that write their query as a form write the blanks so.
        if (c == '"' || c == '*' || c == '+' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            flush();
        } else {
            word += c;
        }
    }
    flush();
    return words;
}

bool LibraryCatalog::songMatches(size_t songIndex, const std::vector<std::string>& words) const {
    if (words.empty()) {
        return true;
    }
    const std::string_view text(songText_.data() + songTextAt_[songIndex],
                                songTextAt_[songIndex + 1] - songTextAt_[songIndex]);
    return containsAll(text, words);
}

bool LibraryCatalog::albumMatches(size_t albumIndex, const std::vector<std::string>& words) const {
    if (words.empty()) {
        return true;
    }
    const CatalogAlbum& album = albums_[albumIndex];
    return containsAll(album.sortName + '\x1f' + artists_[album.artistIndex].folded, words);
}

bool LibraryCatalog::artistMatches(size_t artistIndex, const std::vector<std::string>& words) const {
    return words.empty() || containsAll(artists_[artistIndex].folded, words);
}
