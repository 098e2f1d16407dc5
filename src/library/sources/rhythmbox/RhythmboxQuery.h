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
// evaluated over the songs of rhythmdb.xml as Rhythmbox evaluates it: "greater" is "at least" and
// "less" "at most", dates compare by year, "-folded" properties compare case-folded, and the limit
// keeps the longest run of songs, in the playlist's sort order, that stays within it.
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
        int64_t bitrate = 0;
    };
    // What the query can look at of a song.
    struct Song : Numbers {
        std::string location; // the path
        QString uri;          // as rhythmdb.xml writes it
        QString title, artist, album, genre, albumArtist, composer, comment;
    };

    struct Limits {
        int64_t count = 0;     // songs; 0: none
        int64_t megabytes = 0; // the songs' files together
        int64_t seconds = 0;   // the songs' durations together
    };

    // Reads the <conjunction> the reader stands on (its start tag just read), up to its end tag.
    // Criteria this cannot evaluate are named in `unsupported()`.
    static RhythmboxQuery parse(QXmlStreamReader& xml);
    // The sort key and direction the playlist sets ("Rating", 1: descending); false when the key
    // is not one this knows.
    bool setSort(const QString& key, bool descending);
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
    bool descending_ = false;
    Limits limits_;
    QString unsupported_;
};
