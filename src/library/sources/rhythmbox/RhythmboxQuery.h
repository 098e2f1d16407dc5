#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QXmlStreamReader;

// An automatic playlist of Rhythmbox: the query it saves in playlists.xml (a <conjunction> of
// criteria, <disjunction/> between alternatives, <subquery>s), with its limit and sort order,
// evaluated over the songs of rhythmdb.xml as Rhythmbox evaluates it (rhythmdb/rhythmdb-query.c,
// rhythmdb/rhythmdb-tree.c): "greater" is "at least" and "less" "at most", a year criterion
// compares the day against the first or last day of that year (a song without a date is day 0),
// "-folded" properties compare as rb_search_fold folds them, hidden songs are in no list, and
// the limit keeps the longest run of songs, in the playlist's sort order, that stays within it.
class RhythmboxQuery {
public:
    // A song's numeric fields.
    struct Numbers {
        int64_t durationSeconds = 0;
        int64_t fileSize = 0;
        int64_t trackNumber = 0;
        int64_t discNumber = 0;
        int64_t julianDate = 0; // days since 1 January of year 1 (that day is 1); 0: no date
        double rating = 0;
        int64_t playCount = 0;
        int64_t firstSeen = 0; // seconds since 1970
        int64_t lastPlayed = 0;
        int64_t lastSeen = 0;
        int64_t bitrate = 0;   // kbit/s; 0 for a lossless file
        double bpm = 0;        // beats per minute; 0: unknown
        bool hidden = false;   // Rhythmbox hides a song whose file it cannot reach: in no list at all
        bool losslessType = false; // a media type Rhythmbox counts as lossless (FLAC, ALAC, Shorten, WavPack)
    };
    // What the query can look at of a song.
    struct Song : Numbers {
        std::string location; // the path
        QString uri;          // as rhythmdb.xml writes it
        QString title, artist, album, genre, albumArtist, composer, comment;
        // The names to sort by in place of artist, album, album artist and composer, where set.
        QString artistSortname, albumSortname, albumArtistSortname, composerSortname;
    };

    struct Limits {
        int64_t count = 0;     // songs; 0: none
        int64_t megabytes = 0; // the songs' files together, in whole MiB
        int64_t seconds = 0;   // the songs' durations together
    };

    // Reads the <conjunction> the reader stands on (its start tag just read), up to its end tag.
    // Criteria this cannot evaluate are named in `unsupported()`.
    static RhythmboxQuery parse(QXmlStreamReader& xml);
    // The sort key and direction the playlist sets ("Rating", 1: descending); false for a key
    // Rhythmbox's song list has no column for, which leaves the songs unsorted there: they come
    // in rhythmdb.xml's order then, and `unknownSort` names the key.
    bool setSort(const QString& key, bool descending);
    const QString& unknownSort() const { return unknownSort_; }
    void setLimits(Limits limits) { limits_ = limits; }

    // Empty when the whole query can be evaluated; else the first criterion that cannot.
    const QString& unsupported() const { return unsupported_; }
    // The songs of the playlist, as indexes into `songs`, in its order. `now`: seconds since 1970.
    std::vector<size_t> evaluate(const std::vector<Song>& songs, int64_t now) const;

private:
    struct Criterion;
    using Conjunction = std::vector<Criterion>;
    bool matches(const Conjunction& query, const Song& song, int64_t now) const;
    bool matches(const Criterion& criterion, const Song& song, int64_t now) const;
    static Conjunction parseConjunction(QXmlStreamReader& xml, QString* unsupported);

    std::shared_ptr<const Conjunction> query_;
    QString sortKey_;
    QString unknownSort_;
    bool descending_ = false;
    Limits limits_;
    QString unsupported_;
};
