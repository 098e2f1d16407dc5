/*
 * Builds a library from a playlists file and the rhythmdb.xml beside it. Songs and playlists are
 * read on two threads; once both are there, visible songs are converted, static playlists are
 * resolved by URI and automatic ones by running their query. Songs are referred to by their index
 * in one vector that still contains the hidden ones, and `ids`, `byURI` and `chosen` all rely on
 * that numbering. A failure in either file fails the whole load, whereas a query that cannot be
 * evaluated only costs its playlist and leaves a note.
 */
#include "library/sources/rhythmbox/RhythmboxReader.h"

#include "base/ParallelFor.h"
#include "library/snapshot/TrackRules.h"
#include "library/sources/files/MappedFile.h"
#include "library/sources/playlists/PlaylistEntry.h"
#include "library/sources/rhythmbox/RhythmboxQuery.h"
#include "library/sources/rhythmbox/RhythmboxValues.h"
#include "library/sources/rhythmbox/RhythmdbParser.h"
#include "library/sources/rhythmbox/RhythmdbScanner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <optional>
#include <thread>

namespace {

using Song = RhythmboxQuery::Song;

// A song's identifier: its path, hashed as a music folder hashes its relative paths.
uint64_t songID(const std::string& path) {
    // `toItem` and `identify` both come through here, so a playlist entry meets its song only if
    // both arrive at the same path text.
    return TrackRules::persistentID(QStringLiteral("file:") + QString::fromStdString(path));
}

// Without a flag a load is never superseded. A relaxed load is enough because the flag announces
// no other data.
bool superseded(const RhythmboxReader::Options& options) {
    return options.superseded && options.superseded->load(std::memory_order_relaxed);
}

// A song as the queries and the library take it; false for one that is not a local file.
bool toSong(const RhythmdbEntry& raw, Song* song) {
    const auto text = [](const std::string& utf8) {
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    };
    // Assigns just the numeric base of the song in one go, `hidden` included, so a field added to
    // `Numbers` is carried over without a change here.
    static_cast<RhythmboxQuery::Numbers&>(*song) = raw.numbers;
    song->title = text(raw.title);
    song->artist = text(raw.artist);
    song->album = text(raw.album);
    song->genre = text(raw.genre);
    song->albumArtist = text(raw.albumArtist);
    song->composer = text(raw.composer);
    song->comment = text(raw.comment);
    song->uri = text(raw.uri);
    song->artistSortname = text(raw.artistSortname);
    song->albumSortname = text(raw.albumSortname);
    song->albumArtistSortname = text(raw.albumArtistSortname);
    song->composerSortname = text(raw.composerSortname);
    bool otherScheme = false;
    // Needs `uri`, set above. On failure the song stays filled in but without a location, and the
    // caller has to drop it.
    const QString local = PlaylistEntry::toPath(song->uri, QString(), PlaylistEntry::Form::uriOrPath, &otherScheme);
    if (local.isEmpty() || otherScheme) {
        return false;
    }
    song->location = local.toStdString();
    return true;
}

// The songs of rhythmdb.xml, in the file's order: the scanner where it reads the file, each song
// made ready on the thread that read it; else the full parser, and its songs made ready on all
// cores.
std::variant<std::vector<Song>, LibraryLoadError> readSongs(const QString& path, const RhythmboxReader::Options& options) {
    const MappedFile file(path, MappedFile::Access::whole);
    if (!file.error().isEmpty()) {
        return LibraryLoadError{file.error()};
    }
    if (superseded(options)) {
        return LibraryLoadError{QStringLiteral("superseded by a newer load")};
    }
    std::vector<Song> songs;
    // One flag per song, set when it is a local file. It holds `char` and not `bool` because
    // `vector<bool>` packs flags into shared bytes, and threads writing neighbouring slots would
    // then race.
    std::vector<char> local;
    // The first callback sizes both vectors and must run before any slot is stored. After that
    // each slot is written on its own, so the threads need no lock.
    const RhythmdbScanner::Sink sink{[&](size_t count) {
                                         songs.resize(count);
                                         local.assign(count, 0);
                                     },
                                     [&](size_t slot, RhythmdbEntry& entry) { local[slot] = toSong(entry, &songs[slot]); }};
    if (options.fullParser || !RhythmdbScanner::scan(file.text(), sink)) {
        auto parsed = RhythmdbParser::parse(path, file.text());
        if (auto* failure = std::get_if<LibraryLoadError>(&parsed)) {
            return *failure;
        }
        const std::vector<RhythmdbEntry>& entries = std::get<std::vector<RhythmdbEntry>>(parsed);
        // Starts from a new vector, since a scan that gave up may already have filled some slots.
        songs = std::vector<Song>(entries.size());
        local.assign(entries.size(), 0);
        parallelFor(entries.size(), [&](size_t i) { local[i] = toSong(entries[i], &songs[i]); });
    }
    // Asked only after the text has been read, so that a file found to be short gives an error and
    // not a partial list of songs.
    if (file.cutShort()) {
        return LibraryLoadError{QCoreApplication::translate("RhythmboxReader", "%1: the file ends early; it may have been "
                                                                               "cut short while it was read")
                                    .arg(path)};
    }
    // Closes the gaps left by songs that are not local while keeping the file's order: with flags
    // 1, 0, 1 the third song moves into slot 1 and two remain. The test of `kept` against `i`
    // avoids moving a song onto itself.
    size_t kept = 0;
    for (size_t i = 0; i < songs.size(); ++i) {
        if (local[i]) {
            if (kept != i) {
                songs[kept] = std::move(songs[i]);
            }
            ++kept;
        }
    }
    songs.resize(kept);
    return songs;
}

// A missing name leaves the item's field as it was constructed, so that absence is not confused
// with a name.
SourceSong toItem(const Song& song) {
    SourceSong item;
    item.location = song.location;
    item.persistentID = songID(song.location);
    item.title = song.title.toStdString();
    // Rhythmbox writes "Unknown" for a missing artist or album, as the tag's absence.
    if (!song.artist.isEmpty() && song.artist != QLatin1String("Unknown")) {
        item.artistName = song.artist.toStdString();
    }
    if (!song.album.isEmpty() && song.album != QLatin1String("Unknown")) {
        item.albumTitle = song.album.toStdString();
    }
    if (!song.albumArtist.isEmpty()) {
        item.albumArtistName = song.albumArtist.toStdString();
    }
    if (!song.genre.isEmpty() && song.genre != QLatin1String("Unknown")) {
        item.genre = song.genre.toStdString();
    }
    // Clamped while still 64 bits wide, because narrowing first could turn a large value into an
    // arbitrary one: 40000 becomes 32767 and -1 becomes 0.
    item.discNumber = static_cast<int>(std::clamp<int64_t>(song.discNumber, 0, 32767));
    item.trackNumber = static_cast<int>(std::clamp<int64_t>(song.trackNumber, 0, 32767));
    item.year = RhythmboxValues::yearOf(song.julianDate);
    item.bitRate = static_cast<int>(std::clamp<int64_t>(song.bitrate, 0, 1 << 20));
    item.addedAt = std::max<int64_t>(0, song.firstSeen);
    item.totalTimeMs = song.durationSeconds * 1000;
    item.fileSize = static_cast<uint64_t>(std::max<int64_t>(0, song.fileSize));
    return item;
}

} // namespace

bool RhythmboxReader::isPlaylistsFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // The root element is enough to tell, so only the first 4096 bytes are read. That the XML
    // breaks off there does no harm, as the reader stops at the first start tag.
    QXmlStreamReader xml(file.read(4096));
    return xml.readNextStartElement() && xml.name() == QLatin1String("rhythmdb-playlists");
}

namespace {

// A playlist of playlists.xml as read, before the songs are known.
struct ReadPlaylist {
    QString name;
    bool automatic = false;
    std::vector<QString> uris; // static: the songs' URIs as written, in order
    // Empty for a static playlist, and for an automatic one without a conjunction, which `read`
    // leaves out with a note.
    std::optional<RhythmboxQuery> query;
};

// Children of unknown name are skipped, so that additions to the format don't fail the load. A
// wrong root element or broken XML does.
std::variant<std::vector<ReadPlaylist>, LibraryLoadError> readPlaylists(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return LibraryLoadError{path + QStringLiteral(": ") + file.errorString()};
    }
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("rhythmdb-playlists")) {
        return LibraryLoadError{QCoreApplication::translate("RhythmboxReader", "%1: not a Rhythmbox playlists file").arg(path)};
    }
    std::vector<ReadPlaylist> playlists;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("playlist")) {
            xml.skipCurrentElement();
            continue;
        }
        // Copied before the children are read, since the reader's own attributes change with each
        // element. `type` is a view into this copy, and the limits and sort key are taken from it
        // after the query.
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView type = attributes.value(QLatin1String("type"));
        ReadPlaylist playlist;
        playlist.name = attributes.value(QLatin1String("name")).toString();
        if (type == QLatin1String("static")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("location")) {
                    playlist.uris.push_back(xml.readElementText(QXmlStreamReader::SkipChildElements));
                } else {
                    xml.skipCurrentElement();
                }
            }
        } else if (type == QLatin1String("automatic")) {
            playlist.automatic = true;
            while (xml.readNextStartElement()) {
                // Only the first conjunction counts. `parse` stops at its end tag, so the loop
                // goes on with the next sibling.
                if (!playlist.query && xml.name() == QLatin1String("conjunction")) {
                    playlist.query = RhythmboxQuery::parse(xml);
                } else {
                    xml.skipCurrentElement();
                }
            }
            if (playlist.query) {
                RhythmboxQuery::Limits limits;
                // An absent attribute converts to 0, which means no limit.
                limits.count = attributes.value(QLatin1String("limit-count")).toLongLong();
                if (limits.count == 0) {
                    limits.count = attributes.value(QLatin1String("limit")).toLongLong(); // older versions
                }
                limits.megabytes = attributes.value(QLatin1String("limit-size")).toLongLong();
                limits.seconds = attributes.value(QLatin1String("limit-time")).toLongLong();
                playlist.query->setLimits(limits);
                // The result can be ignored: an unknown key stays in the query, and `read` turns
                // it into a note.
                playlist.query->setSort(attributes.value(QLatin1String("sort-key")).toString(),
                                        attributes.value(QLatin1String("sort-direction")) == QLatin1String("1"));
            }
        } else {
            xml.skipCurrentElement(); // the play queue, and kinds of later versions
            continue;
        }
        playlists.push_back(std::move(playlist));
    }
    // One check at the end covers all the loops above, the query parser's too: after an error
    // `readNextStartElement` returns false and they run out. Playlists read up to then are
    // discarded.
    if (xml.hasError()) {
        return LibraryLoadError{
            QCoreApplication::translate("RhythmboxReader", "%1: not readable at line %2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString())};
    }
    return playlists;
}

} // namespace

std::variant<SourceLibrary, LibraryLoadError> RhythmboxReader::read(const QString& playlistsFile, const Options& options) {
    // The two files are read side by side; the automatic playlists need both.
    const QString database = QFileInfo(playlistsFile).absolutePath() + QStringLiteral("/rhythmdb.xml");
    std::variant<std::vector<Song>, LibraryLoadError> songsRead;
    std::thread songReader([&] { songsRead = readSongs(database, options); });
    std::variant<std::vector<ReadPlaylist>, LibraryLoadError> playlistsRead = readPlaylists(playlistsFile);
    // Joined before any return, because destroying a thread that is still joinable ends the
    // program. `songsRead` belongs to that thread until here. If both files failed, the songs'
    // error is the one reported.
    songReader.join();
    if (auto* failure = std::get_if<LibraryLoadError>(&songsRead)) {
        return *failure;
    }
    if (auto* failure = std::get_if<LibraryLoadError>(&playlistsRead)) {
        return *failure;
    }
    const std::vector<Song>& songs = std::get<std::vector<Song>>(songsRead);
    // Taken once, so that all playlists measure relative times from the same moment. A positive
    // `options.now` replaces the clock.
    const int64_t now = options.now > 0 ? options.now : QDateTime::currentSecsSinceEpoch();

    // A song Rhythmbox hides (its file could not be reached) is in none of its lists: not offered,
    // not in a static playlist, no place in a limit.
    SourceLibrary library;
    // Maps a position in `library.songs` to an index in `songs`. If the second of four songs is
    // hidden, this is 0, 2, 3, and `library.songs[1]` comes from `songs[2]`.
    std::vector<size_t> shown;
    shown.reserve(songs.size());
    for (size_t i = 0; i < songs.size(); ++i) {
        if (!songs[i].hidden) {
            shown.push_back(i);
        }
    }
    // Indexed like `songs`, not like `shown`, so the indexes a query returns can be used directly.
    // Hidden songs keep 0, which isn't read: `identify` and `evaluate` both leave them out.
    std::vector<uint64_t> ids(songs.size()); // of the songs shown
    library.songs.resize(shown.size());
    parallelFor(shown.size(), [&](size_t n) {
        library.songs[n] = toItem(songs[shown[n]]);
        ids[shown[n]] = library.songs[n].persistentID;
    });
    // A static playlist names its songs by the URIs rhythmdb.xml writes for them: those are found
    // by their text; any other is made a path and given its identifier, as a song's would be.
    QHash<QStringView, size_t> byURI;
    // The keys are views into the songs' own strings, so `songs` must not change while this map is
    // in use. Of two songs with the same URI, the later one replaces the earlier.
    byURI.reserve(static_cast<qsizetype>(songs.size()));
    for (size_t i = 0; i < songs.size(); ++i) {
        byURI.insert(songs[i].uri, i);
    }
    const auto identify = [&](const QString& uri) -> std::optional<uint64_t> {
        if (!uri.startsWith(QLatin1String("file:"))) {
            return std::nullopt; // a stream, or a song of another kind of source
        }
        if (const auto found = byURI.constFind(uri); found != byURI.cend()) {
            return songs[*found].hidden ? std::nullopt : std::optional(ids[*found]);
        }
        bool otherScheme = false;
        const QString local = PlaylistEntry::toPath(uri, QString(), PlaylistEntry::Form::uriOrPath, &otherScheme);
        if (local.isEmpty()) {
            return std::nullopt;
        }
        // A URI spelled differently from the database's still finds its song if it yields the same
        // path. The identifier is given without checking that a song has it.
        return songID(local.toStdString());
    };
    // The automatic playlists' queries, each over all the songs, side by side.
    std::vector<ReadPlaylist>& readPlaylists = std::get<std::vector<ReadPlaylist>>(playlistsRead);
    std::vector<std::vector<size_t>> chosen(readPlaylists.size());
    // Each query writes only its own element of `chosen`, and the songs are only read, so no lock
    // is needed.
    parallelFor(readPlaylists.size(), [&](size_t n) {
        const ReadPlaylist& read = readPlaylists[n];
        if (read.automatic && read.query && read.query->unsupported().isEmpty()) {
            chosen[n] = read.query->evaluate(songs, now);
        }
    });
    // Runs on one thread after the queries, since it appends to shared lists; playlists and notes
    // thus keep the order of the file.
    for (size_t n = 0; n < readPlaylists.size(); ++n) {
        ReadPlaylist& read = readPlaylists[n];
        SourcePlaylist playlist;
        playlist.name = read.name.toStdString();
        // Depends on the name alone, so a playlist keeps its identifier when its songs or query
        // change, but not when it is renamed.
        playlist.persistentID = TrackRules::persistentID(QStringLiteral("rhythmbox-playlist:") + read.name);
        if (!read.automatic) {
            for (const QString& uri : read.uris) {
                // Entries that name no local song, or a hidden one, drop out; the rest keep their
                // order and repetitions.
                if (const std::optional<uint64_t> id = identify(uri)) {
                    playlist.items.push_back(*id);
                }
            }
        } else if (!read.query || !read.query->unsupported().isEmpty()) {
            library.notes.push_back(
                QStringLiteral("Rhythmbox's automatic playlist \"%1\" left out: its criterion \"%2\" cannot be "
                               "evaluated here")
                    .arg(read.name, read.query ? read.query->unsupported() : QStringLiteral("(none)"))
                    .toStdString());
            continue;
        } else {
            // Unlike an unsupported criterion, an unknown sort key doesn't change which songs
            // match, so the playlist stays and only gets a note.
            if (!read.query->unknownSort().isEmpty()) {
                library.notes.push_back(QStringLiteral("Rhythmbox's automatic playlist \"%1\" is sorted by \"%2\", which "
                                                       "Rhythmbox's song list has no column for: its songs come unsorted")
                                            .arg(read.name, read.query->unknownSort())
                                            .toStdString());
            }
            for (const size_t index : chosen[n]) {
                playlist.items.push_back(ids[index]);
            }
        }
        library.playlists.push_back(std::move(playlist));
    }
    return library;
}
