/*
 * Reads a narrow subset of XML in one pass and reports it as start, end and character events,
 * declining whatever lies outside that subset. read first checks the bytes of the whole document
 * piece by piece, and only then does walk go from one "<" to the next and send events. Since walk
 * sends them as it goes, a document declined halfway has already delivered its first part; the
 * told flag lets the caller know that this may have happened.
 */
#include "library/PlistScanner.h"

#include "library/XmlText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace PlistScanner {

namespace {

using XmlText::isSpace;

// The vocabulary, each name at one address.
constexpr const char* keyName = "key";
constexpr const char* stringName = "string";
constexpr const char* integerName = "integer";
constexpr const char* dictName = "dict";
constexpr const char* arrayName = "array";
constexpr const char* trueName = "true";
constexpr const char* falseName = "false";
constexpr const char* realName = "real";
constexpr const char* dateName = "date";
constexpr const char* dataName = "data";
constexpr const char* plistName = "plist";

// Returns the shared constant for a known name and an empty string for any other. An unknown
// element is not declined: its events carry the empty name.
const char* interned(std::string_view name) {
    // Called for every tag: the length and the first letters pick the one candidate.
    const auto is = [&](const char* known) { return name == known ? known : ""; };
    switch (name.size()) {
    case 3: return is(keyName);
    case 4:
        switch (name[0]) {
        // Tells dict, date and data apart by one letter each; the full comparison in `is` still
        // turns a name such as "door" into the empty string.
        case 'd': return is(name[1] == 'i' ? dictName : name[3] == 'e' ? dateName : dataName);
        case 't': return is(trueName);
        case 'r': return is(realName);
        default: return "";
        }
    case 5:
        switch (name[0]) {
        case 'a': return is(arrayName);
        case 'f': return is(falseName);
        case 'p': return is(plistName);
        default: return "";
        }
    case 6: return is(stringName);
    case 7: return is(integerName);
    default: return "";
    }
}

// Whether `text` needs decoding: an entity or character reference, or what might be "]]>".
bool needsDecoding(std::string_view text) {
    for (const char c : text) {
        if (c == '&' || c == ']') {
            return true;
        }
    }
    return false;
}

// True for empty text as well.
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
    const auto decline = [&](const char* why) {
        *declined = why;
        return false;
    };
    // Holds views into the document, not copies, and end tags are compared with them. The bytes
    // must therefore stay readable until the walk ends, even those already reported through
    // `passed`.
    std::vector<std::string_view> open;
    // Reused for each decoded run, so a receiver of characters must copy what it wants to keep
    // beyond the call.
    std::string decoded;
    bool rootSeen = false;
    bool doctypeSeen = false;
    size_t sinceAsked = 0;
    while (at < document.size()) {
        size_t lt = document.find('<', at);
        if (lt == std::string_view::npos) {
            lt = document.size();
        }
        if (lt > at) {
            const std::string_view text = document.substr(at, lt - at);
            if (open.empty()) {
                if (!onlyBlanks(text)) {
                    return decline("text outside the root element");
                }
            } else if (needsDecoding(text)) {
                if (!XmlText::decode(text, &decoded)) {
                    return decline("an entity this does not read");
                }
                if (tell) {
                    events.characters(decoded.data(), decoded.size());
                }
            } else if (tell) {
                // Blanks between tags inside the root are reported too. As comments and CDATA are
                // declined, the text between two tags arrives in one call.
                events.characters(text.data(), text.size());
            }
        }
        if (lt == document.size()) {
            break;
        }
        // Reports progress at the first tag that lies 4 MiB or more past the previous report.
        if (passed && lt >= nextPassed) {
            passed(at);
            nextPassed = lt + stride;
        }
        // Asks only once per 4096 tags whether to stop, so some events can still arrive after the
        // receiver wants to end. Stopping returns false like any other decline.
        if (tell && ++sinceAsked == 4096) {
            sinceAsked = 0;
            if (events.stopped()) {
                return decline("stopped");
            }
        }
        // A "<" as the last byte gives '\0' here instead of a read past the end.
        const char next = lt + 1 < document.size() ? document[lt + 1] : '\0';
        if (next == '/') {
            const std::string_view name = XmlText::nameAt(document, lt + 2);
            size_t gt = lt + 2 + name.size();
            while (gt < document.size() && isSpace(document[gt])) {
                ++gt;
            }
            // The order matters: the bound is tested before document[gt], and open.empty() before
            // open.back(). Blanks before the ">" are allowed, as in "</key >".
            if (name.empty() || gt >= document.size() || document[gt] != '>' || open.empty() || open.back() != name) {
                return decline("an end tag that closes no open element");
            }
            open.pop_back();
            if (tell) {
                events.end(interned(name));
            }
            at = gt + 1;
            continue;
        }
        if (next == '!') {
            // Only the document type line, before the root, without declarations of its own.
            const size_t gt = document.find('>', lt);
            // The compared text is ten characters long with its blank. A "[" would open a list of
            // declarations, in which the first ">" no longer ends the document type, so it is
            // declined.
            if (rootSeen || doctypeSeen || document.compare(lt, 10, "<!DOCTYPE ") != 0 || gt == std::string_view::npos ||
                document.substr(lt + 1, gt - lt - 1).find_first_of("[<") != std::string_view::npos) {
                return decline("a comment, CDATA or a document type with declarations");
            }
            doctypeSeen = true;
            at = gt + 1;
            continue;
        }
        const std::string_view name = XmlText::nameAt(document, lt + 1);
        if (name.empty() || name.find(':') != std::string_view::npos) {
            return decline(next == '?' ? "a processing instruction" : "a name this does not read");
        }
        if (open.empty() && rootSeen) {
            return decline("a second root element");
        }
        const size_t gt = document.find('>', lt);
        if (gt == std::string_view::npos) {
            return decline("a tag that does not end");
        }
        // For "<dict/>" with lt at 0, the name has 4 letters and gt is 6, which leaves one
        // character, "/". That marks an empty element and is removed before the attributes are
        // checked.
        std::string_view attributes = document.substr(lt + 1 + name.size(), gt - lt - 1 - name.size());
        const bool empty = !attributes.empty() && attributes.back() == '/';
        if (empty) {
            attributes.remove_suffix(1);
        }
        if (!XmlText::attributeList(attributes)) {
            return decline("attributes this does not read");
        }
        rootSeen = true;
        if (tell) {
            events.start(interned(name));
        }
        if (empty) {
            // An empty element gets its end at once and never enters `open`, so "<true/>" sends
            // the same events as "<true></true>".
            if (tell) {
                events.end(interned(name));
            }
        } else {
            open.push_back(name);
        }
        at = gt + 1;
    }
    // Also reached by a document with no element at all.
    if (!rootSeen || !open.empty()) {
        return decline("the document ends early");
    }
    return true;
}

} // namespace

// `declined` and `told` must not be null, while `passed` may be empty. When set, `passed` sees the
// offsets rise twice, first during the byte check and then again from near the start during the
// walk.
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
        // Continuation bytes of UTF-8 have the top bits 10. If a piece would end inside E2 82 AC,
        // just before 82, `to` moves on two bytes, so the character is checked whole.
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
    return walk<true>(document, at, events, declined, passed);
}

} // namespace PlistScanner
