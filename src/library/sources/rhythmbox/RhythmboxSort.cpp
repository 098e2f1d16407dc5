#include "library/sources/rhythmbox/RhythmboxSort.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace {

using Song = RhythmboxQuery::Song;

enum class Order {
    title, artist, composer, album, albumArtist, genre, comment, track, time, year, quality, rating, playCount,
    lastPlayed, firstSeen, lastSeen, location, bpm
};

// The column keys of widgets/rb-entry-view.c; "AlbumArtist" is the key the playlist editor
// (widgets/rb-query-creator-properties.c) writes for the album artist.
constexpr std::pair<const char*, Order> orders[] = {
    {"Title", Order::title},         {"Artist", Order::artist},       {"Composer", Order::composer},
    {"Album", Order::album},         {"AlbumArtist", Order::albumArtist}, {"Genre", Order::genre},
    {"Comment", Order::comment},     {"Track", Order::track},         {"Time", Order::time},
    {"Year", Order::year},           {"Quality", Order::quality},     {"Rating", Order::rating},
    {"PlayCount", Order::playCount}, {"LastPlayed", Order::lastPlayed}, {"FirstSeen", Order::firstSeen},
    {"LastSeen", Order::lastSeen},   {"Location", Order::location},   {"BPM", Order::bpm},
};

std::optional<Order> orderOf(const QString& key) {
    for (const auto& [name, order] : orders) {
        if (key == QLatin1String(name)) {
            return order;
        }
    }
    return std::nullopt;
}

int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

template <typename T>
int compareValues(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// One text field of the songs being sorted, as Rhythmbox's sort keys of it: the case-folded text
// collated with numbers by their value. `sortname`, where a song has one, stands for the field.
class SortKeys {
public:
    SortKeys(const QCollator& collator, const std::vector<const Song*>& songs, QString Song::*field,
             QString Song::*sortname = nullptr) {
        keys_.reserve(songs.size());
        for (const Song* song : songs) {
            const QString& text = sortname && !(song->*sortname).isEmpty() ? song->*sortname : song->*field;
            keys_.push_back(collator.sortKey(text.toCaseFolded()));
        }
    }
    int compare(size_t a, size_t b) const { return sign(keys_[a].compare(keys_[b])); }

private:
    std::vector<QCollatorSortKey> keys_;
};

// Rhythmbox counts a song as lossless by its media type and a bit rate of 0 (rhythmdb.c).
bool lossless(const Song& song) { return song.losslessType && song.bitrate == 0; }

} // namespace

namespace RhythmboxSort {

bool knows(const QString& key) { return orderOf(key).has_value(); }

void sort(std::vector<size_t>& chosen, const std::vector<Song>& songs, const QString& key, bool descending) {
    const std::optional<Order> order = orderOf(key);
    if (!order || chosen.size() < 2) {
        return;
    }
    std::vector<const Song*> list;
    list.reserve(chosen.size());
    for (const size_t i : chosen) {
        list.push_back(&songs[i]);
    }
    // The locale's collation, as GLib's collation keys follow LC_COLLATE. Qt's collator of the C
    // locale compares code points and ignores numbers, which GLib's filename keys order by value
    // in every locale: there, English collation stands for it.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseSensitive); // the texts are case-folded already
    std::optional<SortKeys> title, artist, album, composer, albumArtist, genre;
    const auto keys = [&](std::optional<SortKeys>& slot, QString Song::*field, QString Song::*sortname = nullptr) {
        if (!slot) {
            slot.emplace(collator, list, field, sortname);
        }
    };

    // The functions of rhythmdb/rhythmdb-query-model.c, by position in `list`.
    using Compare = std::function<int(size_t, size_t)>;
    const Compare location = [&](size_t a, size_t b) { return sign(list[a]->uri.compare(list[b]->uri)); };
    // Album, then disc (1 for none), then track; songs of one track number go by location, as
    // rhythmdb_query_model_album_sort_func goes on to the location when both have a title.
    const Compare byAlbum = [&](size_t a, size_t b) {
        if (const int c = album->compare(a, b)) {
            return c;
        }
        const auto disc = [](const Song* s) { return s->discNumber ? s->discNumber : 1; };
        if (const int c = compareValues(disc(list[a]), disc(list[b]))) {
            return c;
        }
        if (const int c = compareValues(list[a]->trackNumber, list[b]->trackNumber)) {
            return c;
        }
        return location(a, b);
    };
    const auto then = [](const std::optional<SortKeys>& first, const Compare& next) -> Compare {
        return [&first, next](size_t a, size_t b) {
            const int c = first->compare(a, b);
            return c ? c : next(a, b);
        };
    };
    const auto number = [&](auto value) -> Compare {
        return [&list, &location, value](size_t a, size_t b) {
            const int c = compareValues(value(*list[a]), value(*list[b]));
            return c ? c : location(a, b);
        };
    };
    const auto ceiling = [](double value) { return std::ceil(value); };

    Compare compare;
    switch (*order) {
    case Order::title:
        keys(title, &Song::title);
        compare = then(title, location);
        break;
    case Order::artist:
    case Order::genre:
        keys(album, &Song::album, &Song::albumSortname);
        keys(artist, &Song::artist, &Song::artistSortname);
        compare = then(artist, byAlbum);
        if (*order == Order::genre) {
            keys(genre, &Song::genre);
            compare = then(genre, Compare(compare));
        }
        break;
    case Order::composer:
        keys(album, &Song::album, &Song::albumSortname);
        keys(composer, &Song::composer, &Song::composerSortname);
        compare = then(composer, byAlbum);
        break;
    case Order::albumArtist:
        keys(album, &Song::album, &Song::albumSortname);
        keys(albumArtist, &Song::albumArtist, &Song::albumArtistSortname);
        compare = then(albumArtist, byAlbum);
        break;
    case Order::album:
    case Order::track: // rhythmdb_query_model_track_sort_func is the album's order
        keys(album, &Song::album, &Song::albumSortname);
        compare = byAlbum;
        break;
    case Order::year:
        keys(album, &Song::album, &Song::albumSortname);
        compare = [&](size_t a, size_t b) {
            const int c = compareValues(list[a]->julianDate, list[b]->julianDate);
            return c ? c : byAlbum(a, b);
        };
        break;
    case Order::comment: // the text itself, not its sort key
        compare = [&](size_t a, size_t b) {
            const int c = sign(list[a]->comment.compare(list[b]->comment));
            return c ? c : location(a, b);
        };
        break;
    case Order::quality: // lossless files above any bit rate
        compare = [&](size_t a, size_t b) {
            const bool x = lossless(*list[a]);
            const bool y = lossless(*list[b]);
            if (x != y) {
                return x ? 1 : -1;
            }
            const int c = x ? 0 : compareValues(list[a]->bitrate, list[b]->bitrate);
            return c ? c : location(a, b);
        };
        break;
    case Order::time: compare = number([](const Song& s) { return s.durationSeconds; }); break;
    case Order::rating: compare = number([&](const Song& s) { return ceiling(s.rating); }); break;
    case Order::bpm: compare = number([&](const Song& s) { return ceiling(s.bpm); }); break;
    case Order::playCount: compare = number([](const Song& s) { return s.playCount; }); break;
    case Order::lastPlayed: compare = number([](const Song& s) { return s.lastPlayed; }); break;
    case Order::firstSeen: compare = number([](const Song& s) { return s.firstSeen; }); break;
    case Order::lastSeen: compare = number([](const Song& s) { return s.lastSeen; }); break;
    case Order::location: compare = location; break;
    }

    std::vector<size_t> positions(list.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        positions[i] = i;
    }
    const int direction = descending ? -1 : 1;
    std::stable_sort(positions.begin(), positions.end(),
                     [&](size_t a, size_t b) { return direction * compare(a, b) < 0; });
    std::vector<size_t> sorted;
    sorted.reserve(chosen.size());
    for (const size_t p : positions) {
        sorted.push_back(chosen[p]);
    }
    chosen = std::move(sorted);
}

} // namespace RhythmboxSort
