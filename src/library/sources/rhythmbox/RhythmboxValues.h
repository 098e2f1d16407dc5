#pragma once

#include <QString>
#include <cstdint>
#include <utility>

// Values as Rhythmbox makes them for its queries: folded text and a year's days.
namespace RhythmboxValues {

// rb_search_fold (Rhythmbox's lib/rb-util.c): decomposed, marks and punctuation dropped, letters
// lower-cased; digits, symbols and spaces stay.
QString fold(const QString& text);

// The first and last day of the year of `julianDay` (GLib's day numbers: 1 January of year 1 is
// day 1), as rhythmdb_query_preprocess makes a year criterion's range; both 0 for day 0 ("no year").
std::pair<int64_t, int64_t> yearRange(int64_t julianDay);
// The year of `julianDay`; 0 for day 0.
int yearOf(int64_t julianDay);

} // namespace RhythmboxValues
