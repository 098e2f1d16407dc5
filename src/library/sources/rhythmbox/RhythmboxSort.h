#pragma once

#include "library/sources/rhythmbox/RhythmboxQuery.h"

#include <QString>
#include <vector>

// The orders Rhythmbox sorts a song list by, for an automatic playlist's sort key: each key is a
// column of Rhythmbox's song list (widgets/rb-entry-view.c) and sorts with that column's function
// of rhythmdb/rhythmdb-query-model.c, secondary keys included. Texts compare by their sort keys,
// the case-folded text in the locale's collation with numbers by their value, as
// g_utf8_collate_key_for_filename makes them (lib/rb-refstring.c).
namespace RhythmboxSort {

// Whether Rhythmbox sorts by `key`: Title, Artist, Composer, Album, AlbumArtist, Genre, Comment,
// Track, Time, Year, Quality, Rating, PlayCount, LastPlayed, FirstSeen, LastSeen, Location, BPM.
bool knows(const QString& key);

// Sorts `chosen` (indexes into `songs`) by `key`, which `knows`; `descending` reverses the whole
// comparison, its ties included, as Rhythmbox's reversed sort does.
void sort(std::vector<size_t>& chosen, const std::vector<RhythmboxQuery::Song>& songs, const QString& key,
          bool descending);

} // namespace RhythmboxSort
