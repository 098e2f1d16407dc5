#pragma once

#include "library/sources/rhythmbox/RhythmboxQuery.h"

#include <functional>
#include <string>
#include <string_view>

// A song entry of Rhythmbox's rhythmdb.xml as the file spells it (texts UTF-8, entities decoded).
struct RhythmdbEntry {
    std::string title, artist, album, genre, albumArtist, composer, comment, uri;
    std::string artistSortname, albumSortname, albumArtistSortname, composerSortname;
    RhythmboxQuery::Numbers numbers;

    // The member that holds the text of the field `name` (an element of an <entry>); null for the
    // numeric fields and unknown ones.
    std::string* textField(std::string_view name);
    // Takes the text of the field `name`; unknown fields are skipped.
    void set(std::string_view name, std::string&& text);
    // Empty again, keeping the texts' room for the next entry.
    void clear();
};

// Reads rhythmdb.xml the way Rhythmbox writes it (an <entry> per line group, each field an element
// holding text, entities and character references), without an XML parser, on all cores: the file
// is cut at entry boundaries. Anything else it might hold (comments, CDATA, a document type,
// another encoding, a carriage return, nested elements, text that is not UTF-8) makes it give up,
// and the caller reads the file with a full XML parser, which agrees with it wherever both read.
namespace RhythmdbScanner {

// What a scan hands over: `onCount(n)` once, before any song, with a bound on the number of song
// entries; then `onSong(slot, entry)` for each song entry (type "song") whose location is a file
// URI, on the thread that reads its part of the file. Slots are below n and rise with the file's
// order; some are left out. The entry is the scanner's again once `onSong` returns.
struct Sink {
    std::function<void(size_t count)> onCount;
    std::function<void(size_t slot, RhythmdbEntry& entry)> onSong;
};

// False when the file holds anything this does not read; what went to `sink` until then is to be
// dropped.
bool scan(std::string_view document, const Sink& sink);

} // namespace RhythmdbScanner
