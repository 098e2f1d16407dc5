/*
 * Reads rhythmdb.xml in place, without a general XML parser, and gives up with false on any form
 * it does not expect. scan checks the root element and what surrounds it, cuts the body into parts
 * between entries, counts the entries to number their slots, then has scanEntries read the parts
 * in parallel. Songs reach the sink with their slot, so document order survives whatever part
 * finishes first. RhythmdbEntry maps element names to fields for this scanner and for
 * RhythmdbParser alike.
 */
#include "library/sources/rhythmbox/RhythmdbScanner.h"

#include "base/ParallelFor.h"
#include "library/sources/files/XmlText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <vector>

// The field itself is handed out so that scanEntries can decode straight into it. Null means a
// number, the media type or an unknown name, which set deals with.
std::string* RhythmdbEntry::textField(std::string_view name) {
    if (name == "title") return &title;
    if (name == "artist") return &artist;
    if (name == "album") return &album;
    if (name == "genre") return &genre;
    if (name == "album-artist") return &albumArtist;
    if (name == "composer") return &composer;
    if (name == "comment") return &comment;
    if (name == "location") return &uri;
    if (name == "mb-artistsortname") return &artistSortname;
    if (name == "album-sortname") return &albumSortname;
    if (name == "album-artist-sortname") return &albumArtistSortname;
    if (name == "composer-sortname") return &composerSortname;
    return nullptr;
}

void RhythmdbEntry::set(std::string_view name, std::string&& text) {
    if (std::string* field = textField(name)) {
        *field = std::move(text);
        return;
    }
    // Text that does not start with a number gives 0, and whatever follows the digits is ignored:
    // "12x" is 12.
    const auto number = [&] { return std::strtoll(text.c_str(), nullptr, 10); };
    // As g_ascii_strtod reads it: a point, whatever the locale says.
    const auto real = [&] {
        double value = 0;
        const char* begin = text.data();
        // std::from_chars does not skip leading space, unlike strtoll above. When it fails, value
        // stays 0.
        while (begin < text.data() + text.size() && XmlText::isSpace(*begin)) {
            ++begin;
        }
        std::from_chars(begin, text.data() + text.size(), value);
        return value;
    };
    RhythmboxQuery::Numbers& n = numbers;
    if (name == "duration") n.durationSeconds = number();
    else if (name == "file-size") n.fileSize = number();
    else if (name == "track-number") n.trackNumber = number();
    else if (name == "disc-number") n.discNumber = number();
    else if (name == "date") n.julianDate = number();
    else if (name == "rating") n.rating = real();
    else if (name == "play-count") n.playCount = number();
    else if (name == "first-seen") n.firstSeen = number();
    else if (name == "last-played") n.lastPlayed = number();
    else if (name == "last-seen") n.lastSeen = number();
    else if (name == "bitrate") n.bitrate = number();
    else if (name == "beats-per-minute") n.bpm = real();
    else if (name == "hidden") n.hidden = number() != 0;
    else if (name == "media-type") {
        // rb_gst_media_type_is_lossless (Rhythmbox's backends/gstreamer/rb-gst-media-types.c)
        n.losslessType = text == "audio/x-flac" || text == "audio/x-alac" || text == "audio/x-shorten" ||
                         text == "audio/x-wavpack";
    }
}

// Lets one entry serve for a whole part. A field added to textField belongs in this list too, or a
// song without it would take over the value of the song before.
void RhythmdbEntry::clear() {
    for (std::string* text : {&title, &artist, &album, &genre, &albumArtist, &composer, &comment, &uri, &artistSortname,
                              &albumSortname, &albumArtistSortname, &composerSortname}) {
        text->clear();
    }
    numbers = {};
}

namespace {

using XmlText::attributeList;
using XmlText::decode;
using XmlText::isSpace;
using XmlText::nameAt;
using XmlText::plainText;

// The entries in `part` (which starts and ends between entries), to `sink` in the slots from
// `slot` up to `end`.
bool scanEntries(std::string_view part, size_t slot, size_t end, const RhythmdbScanner::Sink& sink) {
    size_t at = 0;
    std::string text;
    RhythmdbEntry entry;
    for (;;) {
        while (at < part.size() && isSpace(part[at])) {
            ++at;
        }
        if (at == part.size()) {
            return true;
        }
        // Running past `end` would hand out slots that belong to the next part. The character
        // after the name is checked so that a longer name such as <entryset> is refused.
        if (slot == end || part.compare(at, 6, "<entry") != 0 || at + 6 >= part.size() || !(isSpace(part[at + 6]) || part[at + 6] == '>')) {
            return false;
        }
        // Its attributes: only type="..." matters; any well-formed list is accepted.
        const size_t close = part.find('>', at);
        if (close == std::string_view::npos) {
            return false;
        }
        std::string_view attributes = part.substr(at + 6, close - at - 6);
        const bool empty = !attributes.empty() && attributes.back() == '/';
        if (empty) {
            attributes.remove_suffix(1);
        }
        std::string_view type;
        if (!attributeList(attributes, &type)) {
            return false;
        }
        const bool song = type == "song";
        at = close + 1;
        if (empty) {
            // The count in scan included this start tag, so the entry uses up a slot although it
            // holds no song.
            slot += 1;
            continue;
        }
        entry.clear();
        for (;;) {
            while (at < part.size() && isSpace(part[at])) {
                ++at;
            }
            if (at >= part.size() || part[at] != '<') {
                return false; // text between fields, or the part ends inside the entry
            }
            if (part.compare(at, 8, "</entry>") == 0) {
                at += 8;
                break;
            }
            const std::string_view name = nameAt(part, at + 1);
            const size_t afterName = at + 1 + name.size();
            if (name.empty() || afterName >= part.size()) {
                return false;
            }
            if (part.compare(afterName, 2, "/>") == 0) { // an empty field
                // <title/> leaves an empty text, and an empty number field is set to 0, the same
                // as the full parser does with them.
                if (std::string* field = song ? entry.textField(name) : nullptr) {
                    field->clear();
                } else if (song) {
                    entry.set(name, std::string());
                }
                at = afterName + 2;
                continue;
            }
            if (part[afterName] != '>') {
                return false; // attributes on a field
            }
            const size_t textStart = afterName + 1;
            const size_t lt = part.find('<', textStart);
            // The next tag has to be this field's own end tag, written exactly: for <title> that
            // is </title>, and </title > is refused.
            if (lt == std::string_view::npos || part.compare(lt, 2, "</") != 0 ||
                part.compare(lt + 2, name.size(), name) != 0 || lt + 2 + name.size() >= part.size() ||
                part[lt + 2 + name.size()] != '>') {
                return false; // nested elements, a comment, CDATA
            }
            std::string* field = song ? entry.textField(name) : nullptr;
            // Fields of other entry types, and those without a text field, are decoded into the
            // spare string, so text that cannot be decoded fails the scan there as well.
            if (!decode(part.substr(textStart, lt - textStart), field ? field : &text)) {
                return false;
            }
            if (song && !field) {
                entry.set(name, std::move(text));
            }
            at = lt + 3 + name.size();
        }
        // Other entries leave their slot unused: with a radio station in slot 5 between two local
        // songs, the sink gets slots 4 and 6.
        if (song && entry.uri.compare(0, 5, "file:") == 0) {
            sink.onSong(slot, entry);
        }
        slot += 1;
    }
}

} // namespace

namespace RhythmdbScanner {

// The sink gets onCount once, before any onSong, and neither if the checks up to there fail. A
// false result can still come after some songs were delivered, which are then not the whole
// library.
bool scan(std::string_view document, const Sink& sink) {

    // Only the declarations Rhythmbox and its kin write; any other is the full parser's.
    size_t at = XmlText::afterDeclaration(document);
    if (at == std::string_view::npos) {
        return false;
    }
    while (at < document.size() && isSpace(document[at])) {
        ++at;
    }
    if (document.compare(at, 9, "<rhythmdb") != 0 || at + 9 >= document.size() ||
        !(isSpace(document[at + 9]) || document[at + 9] == '>')) {
        return false; // a comment, a document type, or not Rhythmbox's file
    }
    const size_t rootClose = document.find('>', at);
    if (rootClose == std::string_view::npos || document[rootClose - 1] == '/' ||
        !attributeList(document.substr(at + 9, rootClose - at - 9))) {
        return false;
    }
    size_t end = document.rfind("</rhythmdb>");
    if (end == std::string_view::npos || end < rootClose) {
        return false;
    }
    for (size_t after = end + 11; after < document.size(); ++after) {
        if (!isSpace(document[after])) {
            return false;
        }
    }
    // Just the text around the body is checked here; each part of the body is checked by the
    // thread that scans it.
    if (!plainText(document.substr(0, rootClose + 1)) || !plainText(document.substr(end))) {
        return false;
    }
    const std::string_view body = document.substr(rootClose + 1, end - rootClose - 1);
    // Cut where an entry ends, one part per core; each part holds whole entries only.
    constexpr size_t parts = 8;
    std::vector<size_t> cuts{0};
    for (size_t p = 1; p < parts; ++p) {
        // An entry can reach over several cutting points. In a body of 800 bytes whose first entry
        // ends at 250, the search for the second cut starts at 250 and not at 200, where it would
        // find the same end tag again.
        const size_t from = std::max(cuts.back(), body.size() * p / parts);
        const size_t next = body.find("</entry>", from);
        if (next == std::string_view::npos) {
            break;
        }
        cuts.push_back(next + 8);
    }
    cuts.push_back(body.size());
    // Each part's entries, counted by their start tags, give the part's first slot.
    const size_t partCount = cuts.size() - 1;
    // Counts go in one place further on, so that summing them gives the starts: parts with 3, 2
    // and 4 entries make 0, 3, 5, 9. The second part then has slots 3 and 4, and the last value is
    // the total.
    std::vector<size_t> firstSlot(partCount + 1, 0);
    parallelFor(partCount, [&](size_t i) {
        const std::string_view part = body.substr(cuts[i], cuts[i + 1] - cuts[i]);
        for (size_t at = part.find("<entry"); at != std::string_view::npos; at = part.find("<entry", at + 6)) {
            ++firstSlot[i + 1];
        }
    });
    for (size_t i = 0; i < partCount; ++i) {
        firstSlot[i + 1] += firstSlot[i];
    }
    sink.onCount(firstSlot.back());
    // Elements of char and not bool, because std::vector<bool> packs its bits and parts writing
    // next to each other would race.
    std::vector<char> ok(partCount, 0);
    parallelFor(partCount, [&](size_t i) {
        const std::string_view part = body.substr(cuts[i], cuts[i + 1] - cuts[i]);
        ok[i] = plainText(part) && scanEntries(part, firstSlot[i], firstSlot[i + 1], sink);
    });
    return std::all_of(ok.begin(), ok.end(), [](char good) { return good != 0; });
}

} // namespace RhythmdbScanner
