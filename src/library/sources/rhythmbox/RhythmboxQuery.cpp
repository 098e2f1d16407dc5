/*
 * Parses the query of an automatic playlist into a list of criteria, then picks, sorts and cuts
 * the songs that satisfy it. `parse` fills the criteria tree and names the first criterion it
 * cannot handle; `evaluate` returns nothing while such a name is set. For a song, the two
 * `matches` overloads call each other: the list overload combines criteria and alternatives, the
 * single one tests a property or descends into a subquery. `setSort` and `setLimits` must come
 * before `evaluate`, which reads what they stored.
 */
#include "library/sources/rhythmbox/RhythmboxQuery.h"

#include "library/sources/rhythmbox/RhythmboxSort.h"
#include "library/sources/rhythmbox/RhythmboxValues.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>

namespace {

using RhythmboxValues::fold;
using RhythmboxValues::yearRange;

// The order matters: `isText` counts everything up to `location` as text, so a new text property
// belongs before it and a new number after it.
enum class Prop {
    type, title, artist, album, genre, albumArtist, composer, comment, location, // texts
    duration, fileSize, track, disc, date, rating, playCount, firstSeen, lastPlayed, lastSeen, bitrate, bpm,
};

struct PropName {
    const char* name;
    Prop prop;
};

// Names stand here without "-folded", which the parser strips before the lookup. A property
// without an entry makes the whole query unsupported.
constexpr PropName propNames[] = {
    {"type", Prop::type},           {"title", Prop::title},         {"artist", Prop::artist},
    {"album", Prop::album},         {"genre", Prop::genre},         {"album-artist", Prop::albumArtist},
    {"composer", Prop::composer},   {"comment", Prop::comment},     {"location", Prop::location},
    {"duration", Prop::duration},   {"file-size", Prop::fileSize},  {"track-number", Prop::track},
    {"disc-number", Prop::disc},    {"date", Prop::date},           {"rating", Prop::rating},
    {"play-count", Prop::playCount}, {"first-seen", Prop::firstSeen}, {"last-played", Prop::lastPlayed},
    {"last-seen", Prop::lastSeen},  {"bitrate", Prop::bitrate},     {"beats-per-minute", Prop::bpm},
};

bool isText(Prop prop) { return prop <= Prop::location; }
// The properties Rhythmbox keeps as a double; the others are whole numbers.
bool isReal(Prop prop) { return prop == Prop::rating || prop == Prop::bpm; }
// Only these properties may carry a "current-time-within" or "current-time-not-within" criterion;
// the parser refuses the others.
bool isTime(Prop prop) { return prop == Prop::firstSeen || prop == Prop::lastPlayed || prop == Prop::lastSeen; }

// A number as Rhythmbox reads a criterion's value: g_ascii_strtod for a double, else
// g_ascii_strtoull (the digits it starts with; 0 for none).
double readNumber(const QString& value, Prop prop) {
    // `from_chars` skips no leading blanks, so they are trimmed first. When no number can be read
    // it leaves `number` at 0: "320 kbit" gives 320, "abc" gives 0.
    const QByteArray text = value.trimmed().toLatin1();
    if (isReal(prop)) {
        double number = 0;
        std::from_chars(text.constData(), text.constData() + text.size(), number);
        return number;
    }
    uint64_t number = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), number);
    return static_cast<double>(number);
}

// The default stands for `location`, compared as the URI and not as the path. `type` does not get
// here, since `matches` answers it earlier.
const QString& textOf(const RhythmboxQuery::Song& song, Prop prop) {
    switch (prop) {
    case Prop::title: return song.title;
    case Prop::artist: return song.artist;
    case Prop::album: return song.album;
    case Prop::genre: return song.genre;
    case Prop::albumArtist: return song.albumArtist;
    case Prop::composer: return song.composer;
    case Prop::comment: return song.comment;
    default: return song.uri;
    }
}

// `matches` sends a date here only for "like" and "not-like"; its other comparisons work on the
// range of a year.
double numberOf(const RhythmboxQuery::Song& song, Prop prop) {
    switch (prop) {
    case Prop::duration: return static_cast<double>(song.durationSeconds);
    case Prop::fileSize: return static_cast<double>(song.fileSize);
    case Prop::track: return static_cast<double>(song.trackNumber);
    case Prop::disc: return static_cast<double>(song.discNumber);
    case Prop::date: return static_cast<double>(song.julianDate);
    case Prop::rating: return song.rating;
    case Prop::playCount: return static_cast<double>(song.playCount);
    case Prop::firstSeen: return static_cast<double>(song.firstSeen);
    case Prop::lastPlayed: return static_cast<double>(song.lastPlayed);
    case Prop::lastSeen: return static_cast<double>(song.lastSeen);
    case Prop::bitrate: return static_cast<double>(song.bitrate);
    case Prop::bpm: return song.bpm;
    default: return 0;
    }
}

} // namespace

// Which fields count depends on `op`: a disjunction uses none of the others, a subquery only
// `subquery`, and a comparison `prop`, `folded` and either `text` or `number`, as `isText`
// decides.
struct RhythmboxQuery::Criterion {
    enum class Op { disjunction, subquery, equals, notEqual, like, notLike, prefix, suffix, greater, less, within, notWithin };
    Op op = Op::equals;
    Prop prop = Prop::type;
    bool folded = false;
    QString text; // texts: folded already where Rhythmbox folds the value
    double number = 0;
    Conjunction subquery;
};

// Calls itself for nested subqueries. Each branch consumes its element up to the end tag, so that
// the loop sees only direct children. A refused criterion is dropped but reading goes on, which
// leaves the reader at the end of the conjunction for the caller. Malformed XML also ends the
// loop, so the caller has to check the reader for an error.
RhythmboxQuery::Conjunction RhythmboxQuery::parseConjunction(QXmlStreamReader& xml, QString* unsupported) {
    using Op = Criterion::Op;
    static const std::pair<const char*, Op> ops[] = {
        {"equals", Op::equals},   {"not-equal", Op::notEqual}, {"like", Op::like},
        {"not-like", Op::notLike}, {"prefix", Op::prefix},     {"suffix", Op::suffix},
        {"greater", Op::greater}, {"less", Op::less},          {"current-time-within", Op::within},
        {"current-time-not-within", Op::notWithin},
    };
    Conjunction conjunction;
    while (xml.readNextStartElement()) {
        const QString element = xml.name().toString();
        Criterion criterion;
        if (element == QLatin1String("disjunction")) {
            criterion.op = Op::disjunction;
            // Without this, the next `readNextStartElement` would meet the end tag of the
            // disjunction, return false and end the conjunction early.
            xml.skipCurrentElement();
        } else if (element == QLatin1String("subquery")) {
            criterion.op = Op::subquery;
            // A subquery without a conjunction keeps an empty list, which holds for every song.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("conjunction")) {
                    criterion.subquery = parseConjunction(xml, unsupported);
                } else {
                    xml.skipCurrentElement();
                }
            }
        } else {
            const auto op = std::find_if(std::begin(ops), std::end(ops),
                                         [&](const auto& known) { return element == QLatin1String(known.first); });
            // The attribute has to be taken before `readElementText`, which moves the reader on to
            // the end tag.
            QString prop = xml.attributes().value(QLatin1String("prop")).toString();
            const QString value = xml.readElementText(QXmlStreamReader::SkipChildElements);
            // Built before the suffix is cut off, so that `unsupported` shows the property as the
            // file writes it, such as "prefix rating-folded".
            const QString named = QStringLiteral("%1 %2").arg(element, prop);
            criterion.folded = prop.endsWith(QLatin1String("-folded"));
            if (criterion.folded) {
                // Seven is the length of "-folded": "title-folded" becomes "title".
                prop.chop(7);
            }
            const auto known = std::find_if(std::begin(propNames), std::end(propNames),
                                            [&](const PropName& p) { return prop == QLatin1String(p.name); });
            if (op == std::end(ops) || known == std::end(propNames)) {
                // Only the first refused criterion is kept, also across nested subqueries, since
                // they share this string. Trimming removes the blank left behind when there is no
                // `prop` attribute.
                if (unsupported->isEmpty()) {
                    *unsupported = named.trimmed();
                }
                continue;
            }
            criterion.op = op->second;
            criterion.prop = known->prop;
            const bool affixOp = criterion.op == Op::prefix || criterion.op == Op::suffix;
            const bool timeOp = criterion.op == Op::within || criterion.op == Op::notWithin;
            // What Rhythmbox cannot evaluate either (it stops on an assertion): a relative time of
            // anything but a time, a prefix or suffix of a number.
            bool evaluable = true;
            if (isText(criterion.prop)) {
                // rhythmdb_query_preprocess folds the value for the folded title, genre, artist,
                // composer and album, not for the album artist (rhythmdb/rhythmdb-query.c).
                criterion.text = criterion.folded && criterion.prop != Prop::albumArtist ? fold(value) : value;
                evaluable = !timeOp;
            } else {
                criterion.number = readNumber(value, criterion.prop);
                evaluable = !affixOp && (!timeOp || isTime(criterion.prop));
            }
            if (!evaluable) {
                if (unsupported->isEmpty()) {
                    *unsupported = named;
                }
                continue;
            }
        }
        conjunction.push_back(std::move(criterion));
    }
    return conjunction;
}

// The criteria are constant once parsed, so copies of a query share one tree.
RhythmboxQuery RhythmboxQuery::parse(QXmlStreamReader& xml) {
    RhythmboxQuery query;
    query.query_ = std::make_shared<const Conjunction>(parseConjunction(xml, &query.unsupported_));
    return query;
}

// An empty key is accepted and means that no sort is set. An unknown key clears the stored one and
// is remembered, so a caller may ignore the result and ask `unknownSort` later.
bool RhythmboxQuery::setSort(const QString& key, bool descending) {
    unknownSort_.clear();
    if (!key.isEmpty() && !RhythmboxSort::knows(key)) {
        sortKey_.clear();
        unknownSort_ = key;
        return false;
    }
    sortKey_ = key;
    descending_ = descending;
    return true;
}

bool RhythmboxQuery::matches(const Criterion& c, const Song& song, int64_t now) const {
    using Op = Criterion::Op;
    if (c.op == Op::subquery) {
        return matches(c.subquery, song, now);
    }
    // Every entry counts as a song here: equals "song" holds, equals anything else fails,
    // not-equal gives the reverse, and other operators fail.
    if (c.prop == Prop::type) {
        const bool song_ = c.text == QLatin1String("song");
        return c.op == Op::notEqual ? !song_ : (c.op == Op::equals && song_);
    }
    if (isText(c.prop)) {
        const QString& raw = textOf(song, c.prop);
        // Only the song's side is folded here; the criterion's text was folded once, while
        // parsing.
        const QString value = c.folded ? fold(raw) : raw;
        switch (c.op) {
        case Op::equals: return value == c.text;
        case Op::notEqual: return value != c.text;
        case Op::like: return value.contains(c.text);
        case Op::notLike: return !value.contains(c.text);
        case Op::prefix: return value.startsWith(c.text);
        case Op::suffix: return value.endsWith(c.text);
        case Op::greater: return value.compare(c.text) >= 0; // as strcmp compares them
        case Op::less: return value.compare(c.text) <= 0;
        default: return false;
        }
    }
    if (c.prop == Prop::date) {
        // The day against the range of the criterion's year, in GLib's unsigned day numbers:
        // "not in" year 0 holds for every song, "before" a year for a song without a date.
        const uint64_t day = static_cast<uint64_t>(std::max<int64_t>(0, song.julianDate));
        const auto [first, last] = yearRange(static_cast<int64_t>(c.number));
        const uint64_t begin = static_cast<uint64_t>(first);
        const uint64_t end = static_cast<uint64_t>(last);
        switch (c.op) {
        case Op::equals: return day >= begin && day <= end;
        // With a range of 737060 to 737424 (2019), days up to 737059 and from 737425 on match. If
        // `begin` is 0, `begin - 1` wraps to the largest value and each day passes, so the
        // subtraction must stay unsigned.
        case Op::notEqual: return day <= begin - 1 || day >= end + 1;
        case Op::greater: return day >= begin;
        case Op::less: return day <= end;
        default: break; // like and not-like compare the day itself
        }
    }
    const double value = numberOf(song, c.prop);
    switch (c.op) {
    case Op::equals:
    case Op::like: // a number "contains" only itself, and so "does not contain" it
    case Op::notLike: return value == c.number;
    case Op::notEqual: return value != c.number;
    case Op::greater: return value >= c.number;
    case Op::less: return value <= c.number;
    case Op::within:
    case Op::notWithin: {
        // rhythmdb-tree.c: within when the time is at least now minus the span, in unsigned longs.
        const uint64_t since = static_cast<uint64_t>(now) - static_cast<uint64_t>(c.number);
        // With `now` 1000000 and a span of 604800, `since` is 395200: a time of 395200 is within,
        // 395199 is not. A span longer than `now` wraps to a huge `since`, so that no real time is
        // within.
        const bool within = static_cast<uint64_t>(std::max(0.0, value)) >= since;
        return c.op == Op::within ? within : !within;
    }
    default: return false;
    }
}

bool RhythmboxQuery::matches(const Conjunction& query, const Song& song, int64_t now) const {
    // Criteria between two disjunctions must all hold; any such run holding is enough.
    bool run = true;
    // The criteria A, B, disjunction, C read as (A and B) or C. After a failure the rest of the
    // run is skipped until a disjunction starts the next one. An empty run holds, and so does an
    // empty query.
    for (const Criterion& criterion : query) {
        if (criterion.op == Criterion::Op::disjunction) {
            if (run) {
                return true;
            }
            run = true;
        } else if (run && !matches(criterion, song, now)) {
            run = false;
        }
    }
    return run;
}

std::vector<size_t> RhythmboxQuery::evaluate(const std::vector<Song>& songs, int64_t now) const {
    std::vector<size_t> chosen;
    // Refused criteria are missing from the tree, so evaluating the rest would choose the wrong
    // songs.
    if (!unsupported_.isEmpty() || !query_) {
        return chosen;
    }
    for (size_t i = 0; i < songs.size(); ++i) {
        if (!songs[i].hidden && matches(*query_, songs[i], now)) {
            chosen.push_back(i);
        }
    }
    // Sorting has to precede the limit, since the order decides which songs are kept.
    RhythmboxSort::sort(chosen, songs, sortKey_, descending_);
    // The longest run, in this order, that stays within the limit, as
    // rhythmdb_query_model_within_limit counts: songs, whole MiB of the files, seconds.
    constexpr uint64_t mebibyte = 1024 * 1024;
    uint64_t bytes = 0;
    int64_t seconds = 0;
    size_t kept = 0;
    for (; kept < chosen.size(); ++kept) {
        const Song& song = songs[chosen[kept]];
        bytes += static_cast<uint64_t>(std::max<int64_t>(0, song.fileSize));
        seconds += song.durationSeconds;
        // A limit of 0 is no limit. The song at hand is already counted: with `count` 25, the loop
        // stops at `kept` 25. With 100 megabytes, a total of 100.9 MiB still fits because the
        // division drops the fraction, while 101 MiB does not. The first song over a limit ends
        // the list, even if a smaller one later would fit.
        if ((limits_.count > 0 && static_cast<int64_t>(kept) + 1 > limits_.count) ||
            (limits_.megabytes > 0 && bytes / mebibyte > static_cast<uint64_t>(limits_.megabytes)) ||
            (limits_.seconds > 0 && seconds > limits_.seconds)) {
            break;
        }
    }
    chosen.resize(kept);
    return chosen;
}
