/*
 * Turns the text of a property list into start, end and text events, in two passes. read() first
 * checks the XML declaration and, piece by piece, the characters; walk() then goes from one '<' to
 * the next, keeps a stack of the open elements and tells each event as soon as its own check
 * passes. Common tags are matched as a block of bytes by knownTag(), and all others, the root
 * among them, take a slower path that reads the name and attributes. Both paths put the same Names
 * pointers on the stack, so an element opened by one can be closed by the other. A fault in the
 * structure can therefore surface after events were told, and the caller must then drop what its
 * listener gathered.
 */
#include "library/sources/plist/PlistScanner.h"

#include "library/sources/files/XmlText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>
#include <vector>

namespace PlistScanner {

namespace {

using XmlText::isSpace;


// Gives back the constant's own address, not a view of the document, because listeners and the
// stack in walk() compare names by pointer. A name outside the vocabulary gives "".
const char* interned(std::string_view name) {
    // Called for every tag: the length and the first letters pick the one candidate.
    const auto is = [&](const char* known) { return name == known ? known : ""; };
    // The switch only picks a candidate; is() still compares the whole name. For "date" the second
    // letter is not 'i' and the fourth is 'e', so it is held against Names::date, while "dish" is
    // held against Names::dict and gives "".
    switch (name.size()) {
    case 3: return is(Names::key);
    case 4:
        switch (name[0]) {
        case 'd': return is(name[1] == 'i' ? Names::dict : name[3] == 'e' ? Names::date : Names::data);
        case 't': return is(Names::trueValue);
        case 'r': return is(Names::real);
        default: return "";
        }
    case 5:
        switch (name[0]) {
        case 'a': return is(Names::array);
        case 'f': return is(Names::falseValue);
        case 'p': return is(Names::plist);
        default: return "";
        }
    case 6: return is(Names::string);
    case 7: return is(Names::integer);
    default: return "";
    }
}

// Where the next '<' is from `at` (the end of `document` when there is none), and whether the
// text before it needs decoding: an entity or character reference, or what might be "]]>". Most
// text between tags is a few blanks or a short value, where a look at each byte is quicker than
// a call.
size_t nextTag(std::string_view document, size_t at, bool* needsDecoding) {
#if defined(__SSE2__)
    // The load reads sixteen bytes whatever they hold, so it needs that many left in the document;
    // nearer the end the byte loop below does the same work.
    if (at + 16 <= document.size()) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(document.data() + at));
        const unsigned lt = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<'))));
        const unsigned special = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(']')))));
        if (lt != 0) {
            // The lowest set bit is the first '<'. The mask keeps only the bits below it, so that
            // an '&' or ']' belonging to later text does not count: in "ab]c<" the '<' is bit 4,
            // the mask is 0b1111 and ']' at bit 2 asks for decoding.
            const unsigned first = static_cast<unsigned>(__builtin_ctz(lt));
            *needsDecoding = (special & ((1u << first) - 1)) != 0;
            return at + first;
        }
        // With no '<' in the block, all sixteen bytes belong to the text, so any bit in `special`
        // counts, and only the rest has still to be searched.
        const size_t near = at + 16;
        size_t found = document.find('<', near);
        if (found == std::string_view::npos) {
            found = document.size();
        }
        const char* rest = document.data() + near;
        const size_t length = found - near;
        *needsDecoding = special != 0 || std::memchr(rest, '&', length) || std::memchr(rest, ']', length);
        return found;
    }
#endif
    // Same contract as the block above, one byte at a time; `near` stops at the document's end
    // when fewer than sixteen bytes are left.
    const size_t near = std::min(document.size(), at + 16);
    bool special = false;
    for (size_t i = at; i < near; ++i) {
        const char c = document[i];
        if (c == '<') {
            *needsDecoding = special;
            return i;
        }
        special = special || c == '&' || c == ']';
    }
    size_t found = near == document.size() ? std::string_view::npos : document.find('<', near);
    if (found == std::string_view::npos) {
        found = document.size();
    }
    const char* rest = document.data() + near;
    const size_t length = found - near;
    *needsDecoding = special || std::memchr(rest, '&', length) || std::memchr(rest, ']', length);
    return found;
}

// The tags of a property list as Music writes them, known by their first bytes without reading
// their names: at `at` (just after "<" or "</"), the name told, and how many bytes the tag has
// from `at` on; nullptr for any other tag.
struct KnownTag {
    const char* name = nullptr;
    // Counts the closing '>' too: 4 for "key>", so the walk goes on at `at + length`.
    size_t length = 0;
    bool empty = false; // "<true/>"
};

// An empty result is no error: walk() then reads the name in full. "plist" is not among these
// tags, nor is a tag with attributes or blanks in it.
inline KnownTag knownTag(std::string_view document, size_t at, bool end) {
    if (at + 8 > document.size()) {
        return {}; // the end of the document: the names are read one by one
    }
    // Eight bytes at once, compared with each tag's (every tag here is at most eight long).
    uint64_t word = 0;
    // memcpy, since `at` can be any offset and a direct eight-byte read would need alignment.
    std::memcpy(&word, document.data() + at, sizeof(word));
    const auto is = [&](std::string_view tag, const char* name) {
        uint64_t wanted = 0;
        std::memcpy(&wanted, tag.data(), tag.size());
        // Bytes after the tag must not take part: "key>" gives the mask 0xFFFFFFFF on a
        // little-endian machine, which leaves four bytes of the word. "integer>" fills all eight
        // and has its own case because shifting a 64-bit value by 64 is undefined.
        const uint64_t mask = tag.size() == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * tag.size())) - 1;
        return (word & mask) == wanted ? KnownTag{name, tag.size(), tag.ends_with("/>")} : KnownTag{};
    };
    switch (document[at]) {
    case 'k': return is("key>", Names::key);
    case 's': return is("string>", Names::string);
    case 'i': return is("integer>", Names::integer);
    case 'd':
        if (KnownTag tag = is("dict>", Names::dict); tag.name) {
            return tag;
        }
        if (KnownTag tag = is("date>", Names::date); tag.name) {
            return tag;
        }
        return is("data>", Names::data);
    case 'a': return is("array>", Names::array);
    case 'r': return is("real>", Names::real);
    // Only the self-closing form is known here, and it cannot be an end tag. A separate start and
    // end tag for true or false go through the slower path.
    case 't': return end ? KnownTag{} : is("true/>", Names::trueValue);
    case 'f': return end ? KnownTag{} : is("false/>", Names::falseValue);
    default: return {};
    }
}

// An element open at this point of the walk: its name as written and as told.
struct OpenElement {
    // A view into the document, so its bytes must stay readable until the element closes, even
    // after `passed` has heard an offset beyond them.
    std::string_view name;
    const char* told;
};

// Text outside the root element may be blanks only, such as the line breaks around the document
// type line; empty text counts as blank.
bool onlyBlanks(std::string_view text) {
    for (const char c : text) {
        if (!isSpace(c)) {
            return false;
        }
    }
    return true;
}

// The walk over the document from `at`, telling as it checks.
template <bool tell>
bool walk(std::string_view document, size_t at, Events& events, std::string* declined,
          const std::function<void(size_t)>& passed) {
    constexpr size_t stride = 4 << 20;
    size_t nextPassed = at + stride;
    // Returns false itself, so that each refusal records its reason and leaves the walk in one
    // statement.
    const auto decline = [&](const char* why) {
        *declined = why;
        return false;
    };
    std::vector<OpenElement> open;
    std::string decoded;
    bool rootSeen = false;
    bool doctypeSeen = false;
    size_t sinceAsked = 0;
    // Each turn handles the text before a tag and then that one tag, and leaves `at` just past its
    // '>'.
    while (at < document.size()) {
        bool special = false;
        const size_t lt = nextTag(document, at, &special);
        if (lt > at) {
            const std::string_view text = document.substr(at, lt - at);
            if (open.empty()) {
                if (!onlyBlanks(text)) {
                    return decline("text outside the root element");
                }
            } else if (special) {
                // `decoded` is used again for the next text, so a listener has to copy what it
                // wants to keep. Text without '&' or ']' skips this and is told straight from the
                // document.
                if (!XmlText::decode(text, &decoded)) {
                    return decline("an entity this does not read");
                }
                if (tell) {
                    events.characters(decoded.data(), decoded.size());
                }
            } else if (tell) {
                events.characters(text.data(), text.size());
            }
        }
        if (lt == document.size()) {
            break;
        }
        // The offset told is `at`, where the text before this tag began: everything before it has
        // been told. The next report waits until a tag lies at least a stride (4 MiB) further on.
        if (passed && lt >= nextPassed) {
            passed(at);
            nextPassed = lt + stride;
        }
        // Asked once in 4096 tags, to keep a virtual call out of most turns. A stop ends the walk
        // like a decline, with "stopped" as its reason.
        if (tell && ++sinceAsked == 4096) {
            sinceAsked = 0;
            if (events.stopped()) {
                return decline("stopped");
            }
        }
        const char next = lt + 1 < document.size() ? document[lt + 1] : '\0';
        if (next == '/') {
            // Comparing pointers is enough here, because a known tag's name is a Names constant
            // and so is `told` for the same element, whichever path opened it. A mismatch is not
            // refused yet: the slower path below decides.
            if (const KnownTag tag = knownTag(document, lt + 2, true); tag.name && !open.empty() && open.back().told == tag.name) {
                open.pop_back();
                if (tell) {
                    events.end(tag.name);
                }
                at = lt + 2 + tag.length;
                continue;
            }
            const std::string_view name = XmlText::nameAt(document, lt + 2);
            size_t gt = lt + 2 + name.size();
            while (gt < document.size() && isSpace(document[gt])) {
                ++gt;
            }
            // Names are compared as written, not as told: all names outside the vocabulary are
            // told as "", so `told` could not tell two of them apart.
            if (name.empty() || gt >= document.size() || document[gt] != '>' || open.empty() || open.back().name != name) {
                return decline("an end tag that closes no open element");
            }
            const char* told = open.back().told;
            open.pop_back();
            if (tell) {
                events.end(told);
            }
            at = gt + 1;
            continue;
        }
        if (next == '!') {
            // Only the document type line, before the root, without declarations of its own.
            const size_t gt = document.find('>', lt);
            // Allowed once and only before the root. A '[' before the '>' would open declarations,
            // which could define entities that change what later text means.
            if (rootSeen || doctypeSeen || document.compare(lt, 10, "<!DOCTYPE ") != 0 || gt == std::string_view::npos ||
                document.substr(lt + 1, gt - lt - 1).find_first_of("[<") != std::string_view::npos) {
                return decline("a comment, CDATA or a document type with declarations");
            }
            doctypeSeen = true;
            at = gt + 1;
            continue;
        }
        // With nothing open this would be a root, so it is left to the slower path, which refuses
        // a second one and sets `rootSeen`.
        if (const KnownTag tag = knownTag(document, lt + 1, false); tag.name && !open.empty()) {
            if (tell) {
                events.start(tag.name);
                if (tag.empty) {
                    events.end(tag.name);
                }
            }
            if (!tag.empty) {
                // One byte less than the tag, to drop the '>': "dict>" has length 5 and the name
                // gets 4. An end tag read by the slower path is compared with this name.
                open.push_back({std::string_view(document.data() + lt + 1, tag.length - 1), tag.name});
            }
            at = lt + 1 + tag.length;
            continue;
        }
        const std::string_view name = XmlText::nameAt(document, lt + 1);
        // A colon means a namespace prefix, which libxml2's namespace-aware events split off from
        // the local name. A '?' yields no name and is reported as a processing instruction.
        if (name.empty() || name.find(':') != std::string_view::npos) {
            return decline(next == '?' ? "a processing instruction" : "a name this does not read");
        }
        if (open.empty() && rootSeen) {
            return decline("a second root element");
        }
        size_t gt = lt + 1 + name.size();
        bool empty = false;
        if (gt >= document.size() || document[gt] != '>') { // not a bare start tag: attributes, or "/>"
            gt = document.find('>', lt);
            if (gt == std::string_view::npos) {
                return decline("a tag that does not end");
            }
            // What lies between the name and the '>': for a plist tag with a version this is the
            // blank and version="1.0". A '/' at its end marks an empty element and is taken off
            // before the attributes are checked.
            std::string_view attributes = document.substr(lt + 1 + name.size(), gt - lt - 1 - name.size());
            empty = !attributes.empty() && attributes.back() == '/';
            if (empty) {
                attributes.remove_suffix(1);
            }
            if (!XmlText::attributeList(attributes)) {
                return decline("attributes this does not read");
            }
        }
        rootSeen = true;
        const char* told = interned(name);
        if (tell) {
            events.start(told);
        }
        // An empty element hears its end at once and never enters the stack, so a listener sees
        // the same pair of events as for a start tag followed by its end tag.
        if (empty) {
            if (tell) {
                events.end(told);
            }
        } else {
            open.push_back({name, told});
        }
        at = gt + 1;
    }
    // Reached when the text runs out: a document without a root, or with elements still open, was
    // cut short.
    if (!rootSeen || !open.empty()) {
        return decline("the document ends early");
    }
    return true;
}

} // namespace

bool read(std::string_view document, Events& events, std::string* declined, bool* told,
          const std::function<void(size_t offset)>& passed) {
    *told = false;
    const size_t at = XmlText::afterDeclaration(document);
    if (at == std::string_view::npos) {
        *declined = "an XML declaration other than version 1.0 in UTF-8";
        return false;
    }
    // In pieces, each let go once checked: the check does not hold the whole file in memory.
    bool plain = true;
    constexpr size_t piece = 4 << 20;
    for (size_t from = 0; plain && from < document.size();) {
        size_t to = std::min(document.size(), from + piece);
        // A byte of the form 10xxxxxx continues a UTF-8 character. If the cut falls between C3 and
        // A9, the two bytes of "é", `to` moves on by one so that neither piece holds half a
        // character and fails the check.
        while (to < document.size() && (static_cast<unsigned char>(document[to]) & 0xC0) == 0x80) {
            ++to; // not inside a character
        }
        plain = XmlText::plainText(document.substr(from, to - from));
        from = to;
        if (passed) {
            passed(from);
        }
    }
    if (!plain) {
        *declined = "a carriage return, a control character or bytes that are not UTF-8";
        return false;
    }
    *told = true;
    // From here a false result can follow events already told. scanned() then asks the parser
    // whether songs were handed over, to choose between starting afresh with libxml2 and returning
    // an error that asks for another read.
    return walk<true>(document, at, events, declined, passed);
}

} // namespace PlistScanner
