/*
 * Fills response nodes with songs, albums, artists and playlists taken from the library snapshot
 * and its catalog. A node takes text in two ways: `text` for strings that live on in the snapshot
 * or in static storage, `textCopy` for strings built here, which would otherwise die with the
 * function. Fields the library has no value for are mostly left out rather than written empty. Ids
 * link the objects: a song's parent is its album, and an album entry's parent is its artist. The
 * path and time helpers keep what clients read in one fixed form.
 */
#include "server/subsonic/SubsonicObjects.h"

#include "config/VividuConfig.h"
#include "library/snapshot/TrackRules.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace SubsonicObjects {

namespace {

// Converted once and kept at namespace scope, because `playlist` hands it to a node with `text`,
// which needs the string to outlive the writing.
const std::string userName = vividuUserName.toStdString();

// A name as one part of a path: no slash in it, never empty.
// One name of the path a client keeps its copy under: no folder separator, and never "." or "..",
// which would climb out of the client's folder.
std::string pathPart(std::string_view name, std::string_view otherwise) {
    // `otherwise` stands in for an empty name, so that the path has no empty folder.
    std::string part(name.empty() ? otherwise : name);
    for (char& c : part) {
        if (c == '/' || c == '\\') {
            c = '_';
        }
    }
    // Only a name made of nothing but dots is changed: ".." becomes "__", while "..And Justice"
    // keeps its dots.
    if (part.find_first_not_of('.') == std::string::npos) {
        std::replace(part.begin(), part.end(), '.', '_');
    }
    return part;
}

} // namespace

std::string isoTime(int64_t secondsSince1970) {
    // A negative time counts as 0 and gives "1970-01-01T00:00:00Z".
    const std::time_t time = static_cast<std::time_t>(std::max<int64_t>(0, secondsSince1970));
    std::tm utc{};
    // The `_r` form writes into our own struct, so threads that answer at the same time do not
    // share a buffer.
    gmtime_r(&time, &utc);
    // Not strftime: it sets the time zone again at every call, under a lock of the C library's.
    char text[80];
    // `tm_year` counts from 1900 and `tm_mon` from 0: 119 and 3 come out as "2019-04". Six ints at
    // their widest take 66 characters, 73 with separators and terminator, so the buffer holds any
    // result.
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// The album may be null. The song then goes out without `parent`, `coverArt`, `albumId` and
// `artistId`, and its path uses the unknown names.
void song(SubsonicNode& node, const VividuTrack& track, const LibraryCatalog& catalog, const PlayCounts::Map* plays) {
    const CatalogAlbum* album = catalog.albumOf(track);
    node.text("id", track.id.view());
    if (album) {
        node.id("parent", album->id());
    }
    node.flag("isDir", false);
    node.text("title", track.title.view());
    if (track.album) {
        node.text("album", (*track.album).view());
    }
    if (track.artist) {
        node.text("artist", (*track.artist).view());
    }
    if (track.trackNumber > 0) {
        node.number("track", track.trackNumber);
    }
    if (track.year > 0) {
        node.number("year", track.year);
    }
    if (track.genre) {
        node.text("genre", (*track.genre).view());
    }
    if (album) {
        node.id("coverArt", album->id()); // its album's: 404 where it has none
    }
    node.number("size", track.sizeBytes);
    node.text("contentType", TrackRules::contentType(track.suffix.view()));
    node.text("suffix", track.suffix.view());
    node.number("duration", track.durationSeconds);
    if (track.bitRate > 0 && !track.converted) {
        node.number("bitRate", track.bitRate);
    }
    // Where the client keeps its copy: a path of names, never where the file lies on this computer.
    std::string path = pathPart(album ? catalog.artistOf(*album).name.view() : std::string_view(), "Unknown Artist");
    // The first folder is the album's artist, not the track's, so that an album with several
    // artists stays in one folder. Track 3 gives "Artist/Album/03 Title.flac".
    path += '/';
    path += pathPart(album ? album->name.view() : std::string_view(), "Unknown Album");
    path += '/';
    // Without a track number the file name starts with the title, not with "00 ".
    if (track.trackNumber > 0) {
        char number[8];
        std::snprintf(number, sizeof(number), "%02d ", static_cast<int>(track.trackNumber));
        path += number;
    }
    // A song without a title is named by its id, which keeps such songs apart within one folder.
    path += pathPart(track.title.view(), track.id.view());
    path += '.';
    path += track.suffix.view();
    node.textCopy("path", std::move(path));
    node.flag("isVideo", false);
    if (track.discNumber > 0) {
        node.number("discNumber", track.discNumber);
    }
    if (track.addedAt > 0) {
        node.textCopy("created", isoTime(track.addedAt));
    }
    if (plays) {
        // A song the map does not hold gets neither field, instead of a count of 0 and a date in
        // 1970.
        if (const auto found = plays->find(track.id.str()); found != plays->end()) {
            node.number("playCount", found->second.count);
            node.textCopy("played", isoTime(found->second.lastPlayed));
        }
    }
    if (album) {
        node.id("albumId", album->id());
        // The track's own artist is looked up first. The album's artist steps in only where the
        // track names none or names the same one, so a guest the catalog does not know gets no
        // `artistId` rather than somebody else's.
        const CatalogArtist* artist = track.artist ? catalog.artistNamed((*track.artist).view()) : nullptr;
        if (!artist && (!track.artist || catalog.artistOf(*album).name == *track.artist)) {
            artist = &catalog.artistOf(*album);
        }
        if (artist) {
            node.id("artistId", artist->id());
        }
    }
    node.text("type", "music");
    node.text("mediaType", "song");
}

void album(SubsonicNode& node, const CatalogAlbum& album, const LibraryCatalog& catalog) {
    node.id("id", album.id());
    node.text("name", album.name.view());
    node.text("artist", catalog.artistOf(album).name.view());
    node.id("artistId", catalog.artists()[album.artistIndex].id());
    node.id("coverArt", album.id());
    node.number("songCount", album.songCount);
    node.number("duration", album.durationSeconds);
    node.textCopy("created", isoTime(album.addedAt));
    if (album.year > 0) {
        node.number("year", album.year);
    }
    if (const OptionalTrackText genre = catalog.genreOf(album)) {
        node.text("genre", (*genre).view());
    }
}

// Shares most fields with `album`, but is marked as a folder: `isDir` is true and `parent` leads
// back to the artist. The album's name goes out under three keys.
void albumEntry(SubsonicNode& node, const CatalogAlbum& album, const LibraryCatalog& catalog) {
    node.id("id", album.id());
    node.id("parent", catalog.artists()[album.artistIndex].id());
    node.flag("isDir", true);
    node.id("coverArt", album.id());
    node.text("title", album.name.view());
    node.text("name", album.name.view());
    node.text("album", album.name.view());
    node.text("artist", catalog.artistOf(album).name.view());
    if (album.year > 0) {
        node.number("year", album.year);
    }
    if (const OptionalTrackText genre = catalog.genreOf(album)) {
        node.text("genre", (*genre).view());
    }
    node.number("songCount", album.songCount);
    node.number("duration", album.durationSeconds);
    node.textCopy("created", isoTime(album.addedAt));
}

void artist(SubsonicNode& node, const CatalogArtist& artist) {
    node.id("id", artist.id());
    node.text("name", artist.name.view());
    node.number("albumCount", static_cast<int64_t>(artist.albums.size()));
}

void playlist(SubsonicNode& node, const VividuPlaylist& playlist, int64_t changedAt, const LibraryCatalog* catalog) {
    int64_t duration = 0;
    for (const TrackRef& track : playlist.tracks) {
        duration += track->durationSeconds;
    }
    node.text("id", playlist.id);
    node.text("name", playlist.name);
    node.number("songCount", static_cast<int64_t>(playlist.tracks.size()));
    node.number("duration", duration);
    node.text("owner", userName);
    node.flag("public", false);
    // The snapshot's build time serves as both dates, so both move whenever a new snapshot is
    // built.
    const std::string when = isoTime(changedAt);
    node.textCopy("created", when);
    node.textCopy("changed", when);
    if (catalog) {
        for (const TrackRef& track : playlist.tracks) {
            // Songs without an album are passed over until one has a cover id to give. The loop
            // stops there, as a second `coverArt` would repeat the key.
            if (const CatalogAlbum* album = catalog->albumOf(*track)) {
                node.id("coverArt", album->id());
                break;
            }
        }
    }
}

// The parameter is called `list` because one called `playlist` would hide the function this calls.
void playlistWithEntries(SubsonicNode& node, const VividuPlaylist& list, int64_t changedAt,
                         const LibraryCatalog& catalog, const PlayCounts::Map* plays) {
    playlist(node, list, changedAt, &catalog);
    // Opened before the loop so that a playlist without songs still has its list, which the JSON
    // writer prints as "[]".
    node.list("entry");
    for (const TrackRef& track : list.tracks) {
        song(node.item("entry"), *track, catalog, plays);
    }
}

} // namespace SubsonicObjects
