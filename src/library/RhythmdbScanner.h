#pragma once

#include "library/RhythmboxQuery.h"

#include <string>
#include <string_view>
#include <vector>

// A song entry of Rhythmbox's rhythmdb.xml as the file spells it (texts UTF-8, entities decoded).
struct RhythmdbEntry {
    std::string title, artist, album, genre, albumArtist, composer, comment, uri;
    RhythmboxQuery::Song numbers; // the numeric fields only

    // Takes the text of the field `name` (an element of an <entry>); unknown fields are skipped.
    void set(std::string_view name, std::string&& text);
};

// Reads rhythmdb.xml the way Rhythmbox writes it (an <entry> per line group, each field an element
// holding text, entities and character references), without an XML parser, on all cores: the file
// is cut at entry boundaries. Anything else it might hold (comments, CDATA, a document type,
// another encoding, a carriage return, nested elements, text that is not UTF-8) makes it give up,
// and the caller reads the file with a full XML parser, which agrees with it wherever both read.
namespace RhythmdbScanner {

// The song entries (type "song") whose location is a file URI, in the file's order; false when
// the file holds anything this does not read.
bool scan(std::string_view document, std::vector<RhythmdbEntry>* songs);

} // namespace RhythmdbScanner
