/*
 * Turns Rhythmbox's XML song database and playlists file into a MusicLibrary. Reading starts from
 * the playlists file; the database is looked up beside it and read first, into a vector of songs
 * that become media items in the same order. Playlists then refer to items by persistent ID:
 * static ones hash their stored locations, automatic ones run a query over the song vector and map
 * the resulting indices to items. A failure in either XML file gives an error in place of a
 * partial library, while an automatic playlist that cannot be evaluated only leaves a note.
 */
#include "library/RhythmboxReader.h"

#include "library/MusicFolderReader.h"
#include "library/PlaylistEntry.h"
#include "library/RhythmboxQuery.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <unordered_map>

namespace {

using Song = RhythmboxQuery::Song;

// A song's identifier: its path, hashed as a music folder hashes its relative paths.
uint64_t songID(const std::string& path) {
    // Media items and static playlist entries both get their IDs here, which is what makes them
    // match; a change to the prefix or the path form must reach both. The path /music/a.ogg is
    // hashed as "file:/music/a.ogg".
    return MusicFolderReader::persistentID(QStringLiteral("file:") + QString::fromStdString(path));
}

// A null flag means the load cannot be superseded. Relaxed order is enough because no other data
// is read on the strength of the flag.
bool superseded(const RhythmboxReader::Options& options) {
    return options.superseded && options.superseded->load(std::memory_order_relaxed);
}

// The songs of rhythmdb.xml, in the file's order.
std::variant<std::vector<Song>, LibraryLoadError> readSongs(const QString& path, const RhythmboxReader::Options& options) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return LibraryLoadError{path + QStringLiteral(": ") + file.errorString()};
    }
    std::vector<Song> songs;
    QXmlStreamReader xml(&file);
    // An empty file has no start element, so it ends here too, with this message and not the
    // parser's own.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("rhythmdb")) {
        return LibraryLoadError{path + QStringLiteral(": not a Rhythmbox database")};
    }
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("entry") || xml.attributes().value(QLatin1String("type")) != QLatin1String("song")) {
            // The element must be consumed before going on, or the next readNextStartElement would
            // step into its children and take them for entries.
            xml.skipCurrentElement(); // radio stations, podcasts, ignored files
            continue;
        }
        // Tests the flag only while the count of kept songs is a multiple of 1024 (0, 1024, 2048),
        // so most entries skip the atomic load.
        if ((songs.size() & 1023) == 0 && superseded(options)) {
            return LibraryLoadError{QStringLiteral("superseded by a newer load")};
        }
        Song song;
        while (xml.readNextStartElement()) {
            const QStringView name = xml.name();
            // Reads to the field's end tag even when the name is not known, which leaves the
            // reader ready for the next field. Child elements are skipped instead of raising an
            // error. Numeric fields that do not parse become 0, and a repeated field overwrites
            // the earlier one.
            const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
            if (name == QLatin1String("title")) song.title = text;
            else if (name == QLatin1String("artist")) song.artist = text;
            else if (name == QLatin1String("album")) song.album = text;
            else if (name == QLatin1String("genre")) song.genre = text;
            else if (name == QLatin1String("album-artist")) song.albumArtist = text;
            else if (name == QLatin1String("composer")) song.composer = text;
            else if (name == QLatin1String("comment")) song.comment = text;
            else if (name == QLatin1String("location")) song.uri = text;
            else if (name == QLatin1String("duration")) song.durationSeconds = text.toLongLong();
            else if (name == QLatin1String("file-size")) song.fileSize = text.toLongLong();
            else if (name == QLatin1String("track-number")) song.trackNumber = text.toLongLong();
            else if (name == QLatin1String("disc-number")) song.discNumber = text.toLongLong();
            else if (name == QLatin1String("date")) song.julianDate = text.toLongLong();
            else if (name == QLatin1String("rating")) song.rating = text.toDouble();
            else if (name == QLatin1String("play-count")) song.playCount = text.toLongLong();
            else if (name == QLatin1String("first-seen")) song.firstSeen = text.toLongLong();
            else if (name == QLatin1String("last-played")) song.lastPlayed = text.toLongLong();
            else if (name == QLatin1String("last-seen")) song.lastSeen = text.toLongLong();
            else if (name == QLatin1String("bitrate")) song.bitrate = text.toLongLong();
        }
        bool otherScheme = false;
        const QString local = PlaylistEntry::toPath(song.uri, QString(), PlaylistEntry::Form::uriOrPath, &otherScheme);
        // The prefix test also refuses a location given as a bare path, even where toPath yields a
        // path for it.
        if (local.isEmpty() || otherScheme || !song.uri.startsWith(QLatin1String("file:"))) {
            continue; // not a file of this computer
        }
        song.location = local.toStdString();
        songs.push_back(std::move(song));
    }
    // readNextStartElement returns false both at the end of the parent and on malformed XML, so
    // only this test tells a complete list from a truncated one.
    if (xml.hasError()) {
        return LibraryLoadError{QStringLiteral("%1: not readable at line %2: %3")
                                    .arg(path)
                                    .arg(xml.lineNumber())
                                    .arg(xml.errorString())};
    }
    return songs;
}

// Artist, album and album artist are assigned only when present, so otherwise the item keeps its
// default for them.
MediaItem toItem(const Song& song) {
    MediaItem item;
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
    item.discNumber = static_cast<int>(song.discNumber);
    item.trackNumber = static_cast<int>(song.trackNumber);
    // Seconds to milliseconds: 215 becomes 215000.
    item.totalTimeMs = song.durationSeconds * 1000;
    // A negative size is raised to 0 first, since the cast would turn -1 into 2^64 - 1.
    item.fileSize = static_cast<uint64_t>(std::max<int64_t>(0, song.fileSize));
    return item;
}

} // namespace

bool RhythmboxReader::isPlaylistsFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // The root's start tag has to lie within the first 4096 bytes. Cutting the document off there
    // does no harm, as parsing stops at that tag.
    QXmlStreamReader xml(file.read(4096));
    return xml.readNextStartElement() && xml.name() == QLatin1String("rhythmdb-playlists");
}

std::variant<MusicLibrary, LibraryLoadError> RhythmboxReader::read(const QString& playlistsFile, const Options& options) {
    const QString database = QFileInfo(playlistsFile).absolutePath() + QStringLiteral("/rhythmdb.xml");
    auto songsRead = readSongs(database, options);
    if (auto* failure = std::get_if<LibraryLoadError>(&songsRead)) {
        return *failure;
    }
    const std::vector<Song>& songs = std::get<std::vector<Song>>(songsRead);
    // Zero or a negative value selects the system clock; a positive one fixes the time the queries
    // are evaluated against.
    const int64_t now = options.now > 0 ? options.now : QDateTime::currentSecsSinceEpoch();

    MusicLibrary library;
    library.allMediaItems.reserve(songs.size());
    for (const Song& song : songs) {
        // One item per song, in order: allMediaItems[i] comes from songs[i]. The automatic
        // playlists below index by this, so nothing may be filtered or sorted here.
        library.allMediaItems.push_back(toItem(song));
    }

    QFile file(playlistsFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return LibraryLoadError{playlistsFile + QStringLiteral(": ") + file.errorString()};
    }
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("rhythmdb-playlists")) {
        return LibraryLoadError{playlistsFile + QStringLiteral(": not a Rhythmbox playlists file")};
    }
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("playlist")) {
            xml.skipCurrentElement();
            continue;
        }
        // A copy, because the limits and sort key are read after the reader has moved past the
        // playlist's children.
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString name = attributes.value(QLatin1String("name")).toString();
        const QStringView type = attributes.value(QLatin1String("type"));
        MediaPlaylist playlist;
        playlist.name = name.toStdString();
        // Derived from the name alone, so renaming a playlist changes its ID.
        playlist.persistentID = MusicFolderReader::persistentID(QStringLiteral("rhythmbox-playlist:") + name);
        if (type == QLatin1String("static")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("location")) {
                    const QString uri = xml.readElementText(QXmlStreamReader::SkipChildElements);
                    bool otherScheme = false;
                    const QString path = PlaylistEntry::toPath(uri, QString(), PlaylistEntry::Form::uriOrPath, &otherScheme);
                    if (!path.isEmpty() && uri.startsWith(QLatin1String("file:"))) {
                        // No lookup is made, so a location absent from the database still adds an
                        // ID, one that matches no item. File order and duplicates are kept.
                        playlist.items.push_back(songID(path.toStdString()));
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
        } else if (type == QLatin1String("automatic")) {
            RhythmboxQuery query;
            bool haveQuery = false;
            while (xml.readNextStartElement()) {
                // Only the first conjunction counts; later ones are skipped.
                if (!haveQuery && xml.name() == QLatin1String("conjunction")) {
                    query = RhythmboxQuery::parse(xml);
                    haveQuery = true;
                } else {
                    xml.skipCurrentElement();
                }
            }
            RhythmboxQuery::Limits limits;
            limits.count = attributes.value(QLatin1String("limit-count")).toLongLong();
            if (limits.count == 0) {
                limits.count = attributes.value(QLatin1String("limit")).toLongLong(); // older versions
            }
            limits.megabytes = attributes.value(QLatin1String("limit-size")).toLongLong();
            limits.seconds = attributes.value(QLatin1String("limit-time")).toLongLong();
            // Limits and sort are set after the children are read, because assigning the parsed
            // query replaces the whole object.
            query.setLimits(limits);
            query.setSort(attributes.value(QLatin1String("sort-key")).toString(),
                          attributes.value(QLatin1String("sort-direction")) == QLatin1String("1"));
            if (!haveQuery || !query.unsupported().isEmpty()) {
                library.notes.push_back(
                    QStringLiteral("Rhythmbox's automatic playlist \"%1\" left out: its criterion \"%2\" cannot be "
                                   "evaluated here")
                        .arg(name, haveQuery ? query.unsupported() : QStringLiteral("(none)"))
                        .toStdString());
                continue;
            }
            for (const size_t index : query.evaluate(songs, now)) {
                // The index refers to songs, and holds for allMediaItems because both have the
                // same order.
                playlist.items.push_back(library.allMediaItems[index].persistentID);
            }
        } else {
            xml.skipCurrentElement(); // the play queue, and kinds of later versions
            continue;
        }
        library.allPlaylists.push_back(std::move(playlist));
    }
    // Playlists gathered before the error are dropped with the library.
    if (xml.hasError()) {
        return LibraryLoadError{QStringLiteral("%1: not readable at line %2: %3")
                                    .arg(playlistsFile)
                                    .arg(xml.lineNumber())
                                    .arg(xml.errorString())};
    }
    return library;
}
