#include "library/sources/rhythmbox/RhythmboxQuery.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <chrono>
#include <functional>

namespace {

enum class Prop {
    type, title, artist, album, genre, albumArtist, composer, comment, location, // texts
    duration, fileSize, track, disc, date, rating, playCount, firstSeen, lastPlayed, lastSeen, bitrate,
};

struct PropName {
    const char* name;
    Prop prop;
};

constexpr PropName propNames[] = {
    {"type", Prop::type},           {"title", Prop::title},         {"artist", Prop::artist},
    {"album", Prop::album},         {"genre", Prop::genre},         {"album-artist", Prop::albumArtist},
    {"composer", Prop::composer},   {"comment", Prop::comment},     {"location", Prop::location},
    {"duration", Prop::duration},   {"file-size", Prop::fileSize},  {"track-number", Prop::track},
    {"disc-number", Prop::disc},    {"date", Prop::date},           {"rating", Prop::rating},
    {"play-count", Prop::playCount}, {"first-seen", Prop::firstSeen}, {"last-played", Prop::lastPlayed},
    {"last-seen", Prop::lastSeen},  {"bitrate", Prop::bitrate},
};

bool isText(Prop prop) { return prop <= Prop::location; }

// Rhythmbox's folding: compatibility decomposition, accents dropped, case folded.
QString fold(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) {
            folded.append(c);
        }
    }
    return folded.toCaseFolded();
}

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
    default: return 0;
    }
}

// The year of a day counted as Rhythmbox (GLib) counts them: 1 January of year 1 is day 1.
int yearOf(int64_t julianDay) {
    using namespace std::chrono;
    constexpr int64_t dayOf1970 = 719163;
    const year_month_day date{sys_days{days{julianDay - dayOf1970}}};
    return static_cast<int>(date.year());
}

} // namespace

struct RhythmboxQuery::Criterion {
    enum class Op { disjunction, subquery, equals, notEqual, like, notLike, prefix, suffix, greater, less, within, notWithin };
    Op op = Op::equals;
    Prop prop = Prop::type;
    bool folded = false;
    QString text; // texts: folded already where the property is
    double number = 0;
    Conjunction subquery;
};

RhythmboxQuery::Conjunction RhythmboxQuery::parseConjunction(QXmlStreamReader& xml, QString* unsupported) {
    static const std::pair<const char*, Criterion::Op> ops[] = {
        {"equals", Criterion::Op::equals},     {"not-equal", Criterion::Op::notEqual},
        {"like", Criterion::Op::like},         {"not-like", Criterion::Op::notLike},
        {"prefix", Criterion::Op::prefix},     {"suffix", Criterion::Op::suffix},
        {"greater", Criterion::Op::greater},   {"less", Criterion::Op::less},
        {"current-time-within", Criterion::Op::within},
        {"current-time-not-within", Criterion::Op::notWithin},
    };
    Conjunction conjunction;
    while (xml.readNextStartElement()) {
        const QString element = xml.name().toString();
        Criterion criterion;
        if (element == QLatin1String("disjunction")) {
            criterion.op = Criterion::Op::disjunction;
            xml.skipCurrentElement();
        } else if (element == QLatin1String("subquery")) {
            criterion.op = Criterion::Op::subquery;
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
            QString prop = xml.attributes().value(QLatin1String("prop")).toString();
            const QString value = xml.readElementText(QXmlStreamReader::SkipChildElements);
            const QString named = QStringLiteral("%1 %2").arg(element, prop);
            criterion.folded = prop.endsWith(QLatin1String("-folded"));
            if (criterion.folded) {
                prop.chop(7);
            }
            const auto known = std::find_if(std::begin(propNames), std::end(propNames),
                                            [&](const PropName& p) { return prop == QLatin1String(p.name); });
            if (op == std::end(ops) || known == std::end(propNames)) {
                if (unsupported->isEmpty()) {
                    *unsupported = named.trimmed();
                }
                continue;
            }
            criterion.op = op->second;
            criterion.prop = known->prop;
            const bool textOp = criterion.op == Criterion::Op::like || criterion.op == Criterion::Op::notLike ||
                                criterion.op == Criterion::Op::prefix || criterion.op == Criterion::Op::suffix;
            const bool timeOp = criterion.op == Criterion::Op::within || criterion.op == Criterion::Op::notWithin;
            bool number = true;
            if (isText(criterion.prop)) {
                criterion.text = criterion.folded ? fold(value) : value;
                number = !(criterion.op == Criterion::Op::greater || criterion.op == Criterion::Op::less || timeOp);
            } else {
                criterion.number = value.trimmed().toDouble(&number);
                number = number && !textOp;
                if (timeOp && criterion.prop != Prop::firstSeen && criterion.prop != Prop::lastPlayed &&
                    criterion.prop != Prop::lastSeen) {
                    number = false;
                }
            }
            if (!number) {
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

RhythmboxQuery RhythmboxQuery::parse(QXmlStreamReader& xml) {
    RhythmboxQuery query;
    query.query_ = std::make_shared<const Conjunction>(parseConjunction(xml, &query.unsupported_));
    return query;
}

bool RhythmboxQuery::setSort(const QString& key, bool descending) {
    static const char* const known[] = {"Title",    "Artist",     "Album",     "Genre",   "Composer", "Comment",
                                        "Track",    "Duration",   "Quality",   "Bitrate", "Rating",   "PlayCount",
                                        "LastPlayed", "FirstSeen", "LastSeen", "Year",    "Location"};
    if (!key.isEmpty() && std::none_of(std::begin(known), std::end(known),
                                       [&](const char* name) { return key == QLatin1String(name); })) {
        if (unsupported_.isEmpty()) {
            unsupported_ = QStringLiteral("sort by %1").arg(key);
        }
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
    if (c.prop == Prop::type) {
        const bool song_ = c.text == QLatin1String("song");
        return c.op == Op::notEqual ? !song_ : (c.op == Op::equals && song_);
    }
    if (isText(c.prop)) {
        const QString& raw = textOf(song, c.prop);
        const QString value = c.folded ? fold(raw) : raw;
        switch (c.op) {
        case Op::equals: return value == c.text;
        case Op::notEqual: return value != c.text;
        case Op::like: return value.contains(c.text);
        case Op::notLike: return !value.contains(c.text);
        case Op::prefix: return value.startsWith(c.text);
        case Op::suffix: return value.endsWith(c.text);
        default: return false;
        }
    }
    const double value = numberOf(song, c.prop);
    if (c.prop == Prop::date) {
        // A song without a date has no year: no year criterion holds for it.
        if (song.julianDate <= 0 || c.number <= 0) {
            return c.op == Op::notEqual;
        }
        const int songYear = yearOf(song.julianDate);
        const int year = yearOf(static_cast<int64_t>(c.number));
        switch (c.op) {
        case Op::equals: return songYear == year;
        case Op::notEqual: return songYear != year;
        case Op::greater: return songYear >= year;
        case Op::less: return songYear <= year;
        default: return false;
        }
    }
    switch (c.op) {
    case Op::equals: return value == c.number;
    case Op::notEqual: return value != c.number;
    case Op::greater: return value >= c.number;
    case Op::less: return value <= c.number;
    case Op::within: return value > 0 && static_cast<double>(now) - value <= c.number;
    case Op::notWithin: return !(value > 0 && static_cast<double>(now) - value <= c.number);
    default: return false;
    }
}

bool RhythmboxQuery::matches(const Conjunction& query, const Song& song, int64_t now) const {
    // Criteria between two disjunctions must all hold; any such run holding is enough.
    bool run = true;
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
    if (!unsupported_.isEmpty() || !query_) {
        return chosen;
    }
    for (size_t i = 0; i < songs.size(); ++i) {
        if (matches(*query_, songs[i], now)) {
            chosen.push_back(i);
        }
    }
    if (!sortKey_.isEmpty()) {
        // Ties go by the songs' location, as Rhythmbox breaks them.
        const auto textKey = [](QString Song::*field) {
            return [field](const Song& a, const Song& b) { return QString::compare(a.*field, b.*field, Qt::CaseInsensitive); };
        };
        const auto numberKey = [](auto field) {
            return [field](const Song& a, const Song& b) {
                const auto x = field(a);
                const auto y = field(b);
                return x < y ? -1 : (y < x ? 1 : 0);
            };
        };
        std::function<int(const Song&, const Song&)> compare;
        const QString& key = sortKey_;
        if (key == QLatin1String("Title")) compare = textKey(&Song::title);
        else if (key == QLatin1String("Artist")) compare = textKey(&Song::artist);
        else if (key == QLatin1String("Album")) compare = textKey(&Song::album);
        else if (key == QLatin1String("Genre")) compare = textKey(&Song::genre);
        else if (key == QLatin1String("Composer")) compare = textKey(&Song::composer);
        else if (key == QLatin1String("Comment")) compare = textKey(&Song::comment);
        else if (key == QLatin1String("Location")) compare = textKey(&Song::uri);
        else if (key == QLatin1String("Track"))
            compare = numberKey([](const Song& s) { return std::pair(s.discNumber, s.trackNumber); });
        else if (key == QLatin1String("Duration")) compare = numberKey([](const Song& s) { return s.durationSeconds; });
        else if (key == QLatin1String("Quality") || key == QLatin1String("Bitrate"))
            compare = numberKey([](const Song& s) { return s.bitrate; });
        else if (key == QLatin1String("Rating")) compare = numberKey([](const Song& s) { return s.rating; });
        else if (key == QLatin1String("PlayCount")) compare = numberKey([](const Song& s) { return s.playCount; });
        else if (key == QLatin1String("LastPlayed")) compare = numberKey([](const Song& s) { return s.lastPlayed; });
        else if (key == QLatin1String("FirstSeen")) compare = numberKey([](const Song& s) { return s.firstSeen; });
        else if (key == QLatin1String("LastSeen")) compare = numberKey([](const Song& s) { return s.lastSeen; });
        else compare = numberKey([](const Song& s) { return s.julianDate > 0 ? yearOf(s.julianDate) : 0; });
        std::stable_sort(chosen.begin(), chosen.end(), [&](size_t a, size_t b) {
            int order = compare(songs[a], songs[b]);
            if (descending_) {
                order = -order;
            }
            if (order == 0) {
                order = songs[a].uri.compare(songs[b].uri);
            }
            return order < 0;
        });
    }
    // The longest run, in this order, that stays within every limit.
    int64_t bytes = 0;
    int64_t seconds = 0;
    size_t kept = 0;
    for (; kept < chosen.size(); ++kept) {
        const Song& song = songs[chosen[kept]];
        bytes += song.fileSize;
        seconds += song.durationSeconds;
        if ((limits_.count > 0 && static_cast<int64_t>(kept) + 1 > limits_.count) ||
            (limits_.megabytes > 0 && bytes > limits_.megabytes * 1024 * 1024) ||
            (limits_.seconds > 0 && seconds > limits_.seconds)) {
            break;
        }
    }
    chosen.resize(kept);
    return chosen;
}
