#include "library/sources/files/XmlText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace XmlText {

namespace {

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

// What a byte may be in a name: 1 its first character, 2 any other, 4 the end of one.
constexpr std::array<uint8_t, 256> nameClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter || c == '_') {
            classes[c] |= 1 | 2;
        }
        if ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':') {
            classes[c] |= 2;
        }
        if (c == ' ' || c == '\n' || c == '\t' || c == '>' || c == '/' || c == '=') {
            classes[c] |= 4;
        }
    }
    return classes;
}();

uint8_t nameClass(char c) { return nameClasses[static_cast<unsigned char>(c)]; }

} // namespace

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

std::string_view nameAt(std::string_view s, size_t at) {
    // Names of ASCII letters, digits, '-', '_', '.' and ':' that start with a letter or '_': all
    // Rhythmbox writes. Anything else is left to the full parser.
    if (at >= s.size() || !(nameClass(s[at]) & 1)) {
        return {};
    }
    size_t end = at + 1;
    while (end < s.size() && (nameClass(s[end]) & 2)) {
        ++end;
    }
    if (end < s.size() && !(nameClass(s[end]) & 4)) {
        return {}; // a character this does not take in a name
    }
    return s.substr(at, end - at);
}

bool attributeList(std::string_view attributes, std::string_view* type) {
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
        if (type && name == "type") {
            *type = value;
        }
        a = end + 1;
        if (a < attributes.size() && !isSpace(attributes[a])) {
            return false;
        }
    }
    return true;
}

bool plainText(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    while (p < end) {
#if defined(__SSE2__)
        // Sixteen bytes at a time up to the first that is not printable ASCII, a tab or a line
        // feed, as nearly all of such a file is.
        if (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Below a space or above 0x7F, as signed bytes below 0x20.
            const __m128i odd = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
            const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')),
                                               _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
            const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(blank, odd)));
            if (mask == 0) {
                p += 16;
                continue;
            }
            p += __builtin_ctz(mask);
        }
#endif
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

size_t afterDeclaration(std::string_view document) {
    size_t at = 0;
    if (document.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        at = 3;
    }
    if (document.compare(at, 5, "<?xml") == 0) {
        const size_t end = document.find("?>", at);
        if (end == std::string_view::npos) {
            return std::string_view::npos;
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
            return std::string_view::npos;
        }
        (void)(take(" encoding=\"UTF-8\"") || take(" encoding=\"utf-8\""));
        (void)(take(" standalone=\"yes\"") || take(" standalone=\"no\""));
        (void)take(" ");
        if (!declaration.empty()) {
            return std::string_view::npos;
        }
        at = end + 2;
    }
    return at;
}

} // namespace XmlText
