#include "library/RhythmdbScanner.h"

#include "library/ParallelFor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

void RhythmdbEntry::set(std::string_view name, std::string&& text) {
    const auto number = [&] { return std::strtoll(text.c_str(), nullptr, 10); };
    RhythmboxQuery::Song& n = numbers;
    if (name == "title") title = std::move(text);
    else if (name == "artist") artist = std::move(text);
    else if (name == "album") album = std::move(text);
    else if (name == "genre") genre = std::move(text);
    else if (name == "album-artist") albumArtist = std::move(text);
    else if (name == "composer") composer = std::move(text);
    else if (name == "comment") comment = std::move(text);
    else if (name == "location") uri = std::move(text);
    else if (name == "duration") n.durationSeconds = number();
    else if (name == "file-size") n.fileSize = number();
    else if (name == "track-number") n.trackNumber = number();
    else if (name == "disc-number") n.discNumber = number();
    else if (name == "date") n.julianDate = number();
    else if (name == "rating") n.rating = std::strtod(text.c_str(), nullptr);
    else if (name == "play-count") n.playCount = number();
    else if (name == "first-seen") n.firstSeen = number();
    else if (name == "last-played") n.lastPlayed = number();
    else if (name == "last-seen") n.lastSeen = number();
    else if (name == "bitrate") n.bitrate = number();
}

namespace {

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t'; }

void appendUtf8(uint32_t code, std::string* out) {
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (code >> 6)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (code >> 12)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (code >> 18)));
        out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// A character XML allows in a document.
bool xmlChar(uint32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Text with its entities and character references decoded; false for one XML would refuse.
bool decode(std::string_view text, std::string* out) {
    if (text.find("]]>") != std::string_view::npos) {
        return false; // not allowed in text
    }
    out->clear();
    out->reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t amp = text.find('&', i);
        out->append(text.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i));
        if (amp == std::string_view::npos) {
            break;
        }
        const size_t semicolon = text.find(';', amp);
        if (semicolon == std::string_view::npos) {
            return false;
        }
        const std::string_view entity = text.substr(amp + 1, semicolon - amp - 1);
        if (entity == "amp") out->push_back('&');
        else if (entity == "lt") out->push_back('<');
        else if (entity == "gt") out->push_back('>');
        else if (entity == "quot") out->push_back('"');
        else if (entity == "apos") out->push_back('\'');
        else if (entity.size() >= 2 && entity[0] == '#') {
            const bool hex = entity[1] == 'x';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            if (digits.empty() || digits.size() > 8) {
                return false;
            }
            uint32_t code = 0;
            for (const char c : digits) {
                int value;
                if (c >= '0' && c <= '9') value = c - '0';
                else if (hex && c >= 'a' && c <= 'f') value = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') value = c - 'A' + 10;
                else return false;
                code = code * (hex ? 16 : 10) + static_cast<uint32_t>(value);
            }
            if (!xmlChar(code)) {
                return false;
            }
            appendUtf8(code, out);
        } else {
            return false; // an entity of a document type, which this does not read
        }
        i = semicolon + 1;
    }
    return true;
}

// An element name: up to a space, '>' or "/>".
std::string_view nameAt(std::string_view s, size_t at) {
    // Names of ASCII letters, digits, '-', '_', '.' and ':' that start with a letter or '_': all
    // Rhythmbox writes. Anything else is left to the full parser.
    if (at >= s.size() || !((s[at] >= 'a' && s[at] <= 'z') || (s[at] >= 'A' && s[at] <= 'Z') || s[at] == '_')) {
        return {};
    }
    size_t end = at;
    while (end < s.size() && ((s[end] >= 'a' && s[end] <= 'z') || (s[end] >= 'A' && s[end] <= 'Z') ||
                              (s[end] >= '0' && s[end] <= '9') || s[end] == '-' || s[end] == '_' || s[end] == '.' ||
                              s[end] == ':')) {
        ++end;
    }
    if (end < s.size() && !(isSpace(s[end]) || s[end] == '>' || s[end] == '/' || s[end] == '=')) {
        return {}; // a character this does not take in a name
    }
    return s.substr(at, end - at);
}

// Whether `attributes` is a list of name="value" (or name='value') pairs apart by spaces, values
// without markup or entities; `song` tells whether one is type="song".
bool attributeList(std::string_view attributes, bool* song) {
    std::vector<std::string_view> names;
    for (size_t a = 0; a < attributes.size();) {
        while (a < attributes.size() && isSpace(attributes[a])) {
            ++a;
        }
        if (a == attributes.size()) {
            break;
        }
        if (a == 0) {
            return false; // a name must follow a space
        }
        const std::string_view name = nameAt(attributes, a);
        a += name.size();
        if (name.empty() || a + 1 >= attributes.size() || attributes[a] != '=' ||
            (attributes[a + 1] != '"' && attributes[a + 1] != '\'')) {
            return false;
        }
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            return false; // given twice
        }
        names.push_back(name);
        const char quote = attributes[a + 1];
        const size_t end = attributes.find(quote, a + 2);
        if (end == std::string_view::npos) {
            return false;
        }
        const std::string_view value = attributes.substr(a + 2, end - a - 2);
        if (value.find_first_of("<&\t\n") != std::string_view::npos) {
            return false; // markup, entities, and whitespace a parser would normalize
        }
        *song = *song || (name == "type" && value == "song");
        a = end + 1;
        if (a < attributes.size() && !isSpace(attributes[a])) {
            return false;
        }
    }
    return true;
}

// The entries in `part` (which starts and ends between entries), appended to `songs`.
bool scanEntries(std::string_view part, std::vector<RhythmdbEntry>* songs) {
    size_t at = 0;
    std::string text;
    for (;;) {
        while (at < part.size() && isSpace(part[at])) {
            ++at;
        }
        if (at == part.size()) {
            return true;
        }
        if (part.compare(at, 6, "<entry") != 0 || at + 6 >= part.size() || !(isSpace(part[at + 6]) || part[at + 6] == '>')) {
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
        bool song = false;
        if (!attributeList(attributes, &song)) {
            return false;
        }
        at = close + 1;
        if (empty) {
            continue;
        }
        RhythmdbEntry entry;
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
                if (song) {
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
            if (lt == std::string_view::npos || part.compare(lt, 2, "</") != 0 ||
                part.compare(lt + 2, name.size(), name) != 0 || lt + 2 + name.size() >= part.size() ||
                part[lt + 2 + name.size()] != '>') {
                return false; // nested elements, a comment, CDATA
            }
            if (song) {
                if (!decode(part.substr(textStart, lt - textStart), &text)) {
                    return false;
                }
                entry.set(name, std::move(text));
                text = std::string();
            } else if (std::string scratch; !decode(part.substr(textStart, lt - textStart), &scratch)) {
                return false;
            }
            at = lt + 3 + name.size();
        }
        if (song && entry.uri.compare(0, 5, "file:") == 0) {
            songs->push_back(std::move(entry));
        }
    }
}

} // namespace

// The length of the well-formed UTF-8 sequence at `p` that does not start with an ASCII byte (no
// overlong forms, no surrogates, at most U+10FFFF, no U+FFFE/U+FFFF); 0 when it is not one.
int sequenceLength(const unsigned char* p, const unsigned char* end) {
    int more = 0;
    uint32_t code = 0;
    if ((*p & 0xE0) == 0xC0) {
        more = 1;
        code = *p & 0x1F;
    } else if ((*p & 0xF0) == 0xE0) {
        more = 2;
        code = *p & 0x0F;
    } else if ((*p & 0xF8) == 0xF0) {
        more = 3;
        code = *p & 0x07;
    } else {
        return 0;
    }
    if (end - p <= more) {
        return 0;
    }
    for (int i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (p[i] & 0x3F);
    }
    static constexpr uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
        code == 0xFFFF) {
        return 0;
    }
    return more + 1;
}

// Control characters other than tab and line feed (a carriage return among them, which a parser
// would turn into a line feed), and bytes that are not UTF-8, are left to the full parser.
bool plainText(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    while (p < end) {
        // Eight bytes at a time while they are printable ASCII, as nearly all of such a file is.
        if (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if (((word | (word - 0x20 * ones)) & highs) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x20) {
            if (*p != '\n' && *p != '\t') {
                return false;
            }
            ++p;
        } else if (*p < 0x80) {
            ++p;
        } else if (const int length = sequenceLength(p, end)) {
            p += length;
        } else {
            return false;
        }
    }
    return true;
}

namespace RhythmdbScanner {

bool scan(std::string_view document, std::vector<RhythmdbEntry>* songs) {

    size_t at = 0;
    if (document.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        at = 3;
    }
    if (document.compare(at, 5, "<?xml") == 0) {
        // Only the declarations Rhythmbox and its kin write; any other is the full parser's.
        const size_t end = document.find("?>", at);
        if (end == std::string_view::npos) {
            return false;
        }
        std::string_view declaration = document.substr(at, end - at);
        const auto take = [&](std::string_view part) {
            if (declaration.substr(0, part.size()) != part) {
                return false;
            }
            declaration.remove_prefix(part.size());
            return true;
        };
        if (!take("<?xml version=\"1.0\"")) {
            return false;
        }
        (void)(take(" encoding=\"UTF-8\"") || take(" encoding=\"utf-8\""));
        (void)(take(" standalone=\"yes\"") || take(" standalone=\"no\""));
        (void)take(" ");
        if (!declaration.empty()) {
            return false;
        }
        at = end + 2;
    }
    while (at < document.size() && isSpace(document[at])) {
        ++at;
    }
    if (document.compare(at, 9, "<rhythmdb") != 0 || at + 9 >= document.size() ||
        !(isSpace(document[at + 9]) || document[at + 9] == '>')) {
        return false; // a comment, a document type, or not Rhythmbox's file
    }
    const size_t rootClose = document.find('>', at);
    bool unused = false;
    if (rootClose == std::string_view::npos || document[rootClose - 1] == '/' ||
        !attributeList(document.substr(at + 9, rootClose - at - 9), &unused)) {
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
    if (!plainText(document.substr(0, rootClose + 1)) || !plainText(document.substr(end))) {
        return false;
    }
    const std::string_view body = document.substr(rootClose + 1, end - rootClose - 1);
    // Cut where an entry ends, one part per core; each part holds whole entries only.
    constexpr size_t parts = 8;
    std::vector<size_t> cuts{0};
    for (size_t p = 1; p < parts; ++p) {
        const size_t from = std::max(cuts.back(), body.size() * p / parts);
        const size_t next = body.find("</entry>", from);
        if (next == std::string_view::npos) {
            break;
        }
        cuts.push_back(next + 8);
    }
    cuts.push_back(body.size());
    std::vector<std::vector<RhythmdbEntry>> found(cuts.size() - 1);
    std::vector<char> ok(cuts.size() - 1, 0);
    parallelFor(found.size(), [&](size_t i) {
        const std::string_view part = body.substr(cuts[i], cuts[i + 1] - cuts[i]);
        ok[i] = plainText(part) && scanEntries(part, &found[i]);
    });
    for (const char good : ok) {
        if (!good) {
            return false;
        }
    }
    for (std::vector<RhythmdbEntry>& part : found) {
        std::move(part.begin(), part.end(), std::back_inserter(*songs));
    }
    return true;
}

} // namespace RhythmdbScanner
