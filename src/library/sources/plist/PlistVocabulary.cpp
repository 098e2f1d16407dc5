/*
 * Maps the names in a property list to enum values and turns the text of its values into dates,
 * numbers, IDs and paths. The functions share no state and depend on no locale or time zone, so
 * they can be called in any order. Unreadable input is not reported as an error: names become
 * Other and numbers or dates become 0, while pathOfFileURL() gives an empty optional.
 */
#include "library/sources/plist/PlistVocabulary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace PlistVocabulary {


// The comparison is exact, case included, and a key is only found under its own length: a new one
// put in the wrong case would never match. Several keys share a result, such as "Podcast" and
// "Movie" for NotASong, or "Protected" and "Apple Music" for Protected. The result does not say
// which dictionary the key stood in.
Key keyOf(const std::string& text) {
    // Called for every key of every track: compare by length first, then the bytes.
    auto is = [&](std::string_view candidate) { return text == candidate; };
    switch (text.size()) {
    case 4:
        return is("Name") ? Key::Name : is("Kind") ? Key::Kind : is("Size") ? Key::Size : is("Year") ? Key::Year
             : Key::Other;
    case 5:
        return is("Album") ? Key::Album : is("Genre") ? Key::Genre : is("Movie") ? Key::NotASong : Key::Other;
    case 6:
        return is("Artist") ? Key::Artist : is("Tracks") ? Key::Tracks : is("Master") ? Key::Master
             : is("Folder") ? Key::Folder : Key::Other;
    case 7:
        return is("Podcast") ? Key::NotASong : is("TV Show") ? Key::NotASong
             : is("Visible") ? Key::Visible : is("iTunesU") ? Key::NotASong : Key::Other;
    case 8:
        return is("Track ID") ? Key::TrackID : is("Location") ? Key::Location : is("Bit Rate") ? Key::BitRate
             : Key::Other;
    case 9:
        return is("Protected") ? Key::Protected : is("Playlists") ? Key::Playlists
             : is("Has Video") ? Key::NotASong : is("Audiobook") ? Key::NotASong : Key::Other;
    case 10:
        return is("Total Time") ? Key::TotalTime : is("Date Added") ? Key::DateAdded
             : is("Audio Book") ? Key::NotASong : Key::Other;
    case 11:
        return is("Music Video") ? Key::NotASong : is("Apple Music") ? Key::Protected
             : is("Disc Number") ? Key::DiscNumber : Key::Other;
    case 12:
        return is("Music Folder") ? Key::MusicFolder : is("Album Artist") ? Key::AlbumArtist
             : is("Track Number") ? Key::TrackNumber : Key::Other;
    case 13: return is("Persistent ID") ? Key::PersistentID : Key::Other;
    case 14: return is("Playlist Items") ? Key::PlaylistItems : Key::Other;
    case 18: return is("Distinguished Kind") ? Key::DistinguishedKind : Key::Other;
    case 22: return is("Playlist Persistent ID") ? Key::PlaylistPersistentID : Key::Other;
    default: return Key::Other;
    }
}

// The name must not be null; an empty one falls to the default and is Other. Strings, integers,
// reals, dates and data all count as Text, so what the text means has to follow from its key.
Element elementOf(const char* name) {
    switch (name[0]) {
    case 'k': return std::strcmp(name, "key") == 0 ? Element::Key : Element::Other;
    case 's': return std::strcmp(name, "string") == 0 ? Element::Text : Element::Other;
    case 'i': return std::strcmp(name, "integer") == 0 ? Element::Text : Element::Other;
    case 'r': return std::strcmp(name, "real") == 0 ? Element::Text : Element::Other;
    case 'd':
        if (std::strcmp(name, "dict") == 0) return Element::Dict;
        if (std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) return Element::Text;
        return Element::Other;
    case 't': return std::strcmp(name, "true") == 0 ? Element::True : Element::Other;
    case 'f': return std::strcmp(name, "false") == 0 ? Element::False : Element::Other;
    case 'a': return std::strcmp(name, "array") == 0 ? Element::Array : Element::Other;
    case 'p': return std::strcmp(name, "plist") == 0 ? Element::Plist : Element::Other;
    default: return Element::Other;
    }
}

// Gives seconds since 1970-01-01 UTC. 0 stands for an unreadable date as well as for any moment up
// to that day's start.
int64_t parseDate(const std::string& text) {
    // Days from 1970-01-01 to year-month-day in the proleptic Gregorian calendar (Howard Hinnant's
    // days_from_civil), so that no time zone or locale takes part.
    // "YYYY-MM-DDTHH:MM:SSZ", blanks around it; the time may be missing.
    const char* at = text.c_str();
    while (*at == ' ' || *at == '\n' || *at == '\t' || *at == '\r') {
        ++at;
    }
    // Reads exactly `count` digits and then, unless `after` is 0, that one character. The
    // terminating NUL of c_str() is no digit, so text that is too short fails here instead of
    // being read past its end.
    const auto digits = [&](int count, int* value, char after) {
        *value = 0;
        for (int i = 0; i < count; ++i, ++at) {
            if (*at < '0' || *at > '9') {
                return false;
            }
            *value = *value * 10 + (*at - '0');
        }
        if (after && *at != after) {
            return false;
        }
        at += after ? 1 : 0;
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(4, &year, '-') || !digits(2, &month, '-') || !digits(2, &day, 0) || month < 1 || month > 12 ||
        day < 1 || day > 31) {
        return 0;
    }
    // A time that is incomplete counts as midnight and the date is kept: "2020-01-02T10:3" gives
    // the start of that day. The reset is needed because digits() may already have filled some of
    // the fields.
    if (*at == 'T') {
        ++at;
        if (!digits(2, &hour, ':') || !digits(2, &minute, ':') || !digits(2, &second, 0)) {
            hour = minute = second = 0;
        }
    }
    // Years are counted from March, so that a leap day is the last day of its year: January and
    // February belong to the year before.
    year -= month <= 2;
    // Division in C++ rounds towards zero, so a negative year is shifted first to round down: year
    // -1 (January of year 0) gives era -1 and year 399 of it.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    // March is month 0 here and February month 11; the fraction adds up month lengths of 31 and 30
    // days, so April 1st gives (153 + 2) / 5 = 31.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 2024-03-01 the era is 5, the year in it 24 and the day of the year 0, so dayOfEra is
    // 8760 + 6 - 0 = 8766 and days is 730485 + 8766 - 719468 = 19783.
    const int64_t days = static_cast<int64_t>(era) * 146097 + dayOfEra - 719468;
    return std::max<int64_t>(0, days * 86400 + hour * 3600 + minute * 60 + second);
}

int64_t parseNumber(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && blank(*begin)) {
        ++begin;
    }
    while (end > begin && blank(end[-1])) {
        --end;
    }
    if (begin < end && *begin == '+') {
        ++begin; // from_chars takes a minus sign only
    }
    int64_t whole = 0;
    const std::from_chars_result integer = std::from_chars(begin, end, whole);
    // Taken only if the number used up all the text. "1e3" stops after the 1 and goes on to be
    // read as a real, giving 1000.
    if (integer.ec == std::errc() && integer.ptr == end) {
        return whole;
    }
    double real = 0;
    const std::from_chars_result asReal = std::from_chars(begin, end, real);
    if (asReal.ec == std::errc() && asReal.ptr == end && std::isfinite(real)) {
        // Converting a double outside the range of int64_t is undefined, hence the clamp. Twenty
        // nines overflow the integer, are read as about 1e20 and end as 9200000000000000000; "3.7"
        // is cut to 3.
        constexpr double limit = 9.2e18; // within int64_t
        return static_cast<int64_t>(std::clamp(real, -limit, limit));
    }
    // Neither form used up the text: leading digits still count, so "12abc" gives 12, while empty
    // text or "abc" gives 0.
    return integer.ec == std::errc() ? whole : 0;
}

// Reads hex digits up to the first other character, without skipping blanks or a "0x". from_chars
// leaves `value` alone on failure, so no digits at all, or a number beyond 64 bits, gives 0.
uint64_t parseHex(const std::string& text) {
    uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return value;
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> pathOfFileURL(const std::string& url) {
    static constexpr std::string_view scheme = "file://";
    if (url.compare(0, scheme.size(), scheme) != 0) {
        return std::nullopt;
    }
    size_t start = scheme.size();
    if (url.compare(start, 9, "localhost") == 0) {
        start += 9;
    }
    if (start >= url.size() || url[start] != '/') {
        return std::nullopt;
    }
    std::string path;
    path.reserve(url.size() - start);
    for (size_t i = start; i < url.size();) {
        // Copies everything up to the next '%' in one go; min() turns "not found" into the end of
        // the URL.
        const size_t percent = std::min(url.find('%', i), url.size());
        path.append(url, i, percent - i);
        i = percent;
        if (i == url.size()) {
            break;
        }
        // Each escape gives one byte, so "%C3%A9" becomes the two bytes of "é". The result is not
        // decoded again: "%2541" gives "%41". A '%' without two hex digits after it, as in "100%",
        // stays as it is.
        if (i + 2 < url.size() && hexDigit(url[i + 1]) >= 0 && hexDigit(url[i + 2]) >= 0) {
            path.push_back(static_cast<char>(hexDigit(url[i + 1]) * 16 + hexDigit(url[i + 2])));
            i += 3;
        } else {
            path.push_back('%');
            ++i;
        }
    }
    return path;
}

// Finds "book" anywhere and in any ASCII case, so "Audiobook file" matches. Adding 4 to `i`
// instead of subtracting it from size() keeps a text shorter than four characters from wrapping
// round.
bool kindNamesABook(const std::string& kind) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i + 4 <= kind.size(); ++i) {
        if (lower(kind[i]) == 'b' && lower(kind[i + 1]) == 'o' && lower(kind[i + 2]) == 'o' && lower(kind[i + 3]) == 'k') {
            return true;
        }
    }
    return false;
}


} // namespace PlistVocabulary
