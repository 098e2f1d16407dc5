/*
 * Answers the calls with which a client walks the library, building each payload from the served
 * snapshot or its catalog. The ids that one call writes are what the next one takes: the folder's
 * id leads to the artists, an artist's to its albums, an album's to its songs. Handlers change
 * nothing in the library and keep nothing between calls, so each answer depends on its arguments
 * and a few constants alone. Where an id or user name matches nothing, the handler returns a
 * not-found failure in place of a payload.
 */
#include "server/subsonic/BrowseCalls.h"

#include "config/VividuConfig.h"
#include "server/subsonic/SubsonicObjects.h"

namespace BrowseCalls {

namespace {

using Code = SubsonicCode;

const std::string userName = vividuUserName.toStdString();
const std::string folderId = std::to_string(SubsonicObjects::musicFolderId);

// The view points into the snapshot's own string when there is a source name, so it must not be
// used after the snapshot is gone.
std::string_view folderName(const LibrarySnapshot& snapshot) {
    return snapshot.sourceName.empty() ? std::string_view("Music") : std::string_view(snapshot.sourceName);
}

// A missing `id` becomes an empty string and goes through the same lookup as any other, so
// handlers need no separate check for it.
std::string idParam(const Params& params) { return params.value(QStringLiteral("id")).toStdString(); }

// The artists under their letters, as getIndexes and getArtists list them.
template <typename Fill>
void artistIndex(SubsonicNode& parent, const LibraryCatalog& catalog, Fill fill) {
    // Stands outside the loop so that it is called for a library without artists too.
    parent.list("index");
    SubsonicNode* index = nullptr;
    char letter = 0;
    for (const CatalogArtist& artist : catalog.artists()) {
        // A new group opens whenever the first character changes, so the artists must arrive
        // grouped by letter: A, A, B opens two groups, while A, B, A would open A twice. The null
        // check comes first because no letter has been seen before the first artist.
        if (!index || letter != artist.indexName[0]) {
            letter = artist.indexName[0];
            // Only the newest group is written to; the pointer to the one before is dropped here
            // and not used again.
            index = &parent.item("index");
            index->text("name", artist.indexName);
        }
        fill(index->item("artist"), artist);
    }
}

} // namespace

// The default answer with an empty payload is enough to tell a client that the server responds.
// The parameters are unnamed but stay, so that the signature matches the other handlers.
SubsonicAnswer ping(const Served&, const Params&) { return {}; }

SubsonicAnswer getLicense(const Served&, const Params&) {
    SubsonicAnswer answer;
    answer.payload.child("license").flag("valid", true);
    return answer;
}

SubsonicAnswer getMusicFolders(const Served& library, const Params&) {
    SubsonicAnswer answer;
    // This is the number that `folderId` holds as text, so a client can send it back to
    // getMusicDirectory and reach the artists.
    answer.payload.child("musicFolders")
        .item("musicFolder")
        .number("id", SubsonicObjects::musicFolderId)
        .text("name", folderName(*library.snapshot));
    return answer;
}

SubsonicAnswer getIndexes(const Served& library, const Params&) {
    SubsonicAnswer answer;
    SubsonicNode& indexes = answer.payload.child("indexes");
    // The Subsonic API counts lastModified in milliseconds, while builtAt is in seconds.
    indexes.number("lastModified", library.snapshot->builtAt * 1000);
    indexes.text("ignoredArticles", LibraryCatalog::ignoredArticles);
    // Browsing by folder needs just an id and a name for each artist; getArtists fills the same
    // index with the full artist object instead.
    artistIndex(indexes, library.catalog(), [](SubsonicNode& node, const CatalogArtist& artist) {
        node.id("id", artist.id()).text("name", artist.name.view());
    });
    return answer;
}

// One `id` parameter may name the folder, an artist or an album. They are tried in that order and
// the first match decides what the children are: artists, albums or songs.
SubsonicAnswer getMusicDirectory(const Served& library, const Params& params) {
    const LibraryCatalog& catalog = library.catalog();
    const std::string id = idParam(params);
    SubsonicAnswer answer;
    SubsonicNode& directory = answer.payload.child("directory");
    if (id == folderId) {
        directory.text("id", folderId).text("name", folderName(*library.snapshot));
        directory.list("child");
        for (const CatalogArtist& artist : catalog.artists()) {
            directory.item("child")
                .id("id", artist.id())
                .text("parent", folderId)
                .flag("isDir", true)
                .text("title", artist.name.view())
                .text("name", artist.name.view())
                .text("artist", artist.name.view())
                .number("albumCount", static_cast<int64_t>(artist.albums.size()));
        }
    } else if (const CatalogArtist* artist = catalog.findArtist(id)) {
        directory.id("id", artist->id()).text("parent", folderId).text("name", artist->name.view());
        directory.list("child");
        // The artist holds positions in catalog.albums(), not album ids, so they are meaningful
        // only with the catalog the artist came from.
        for (const uint32_t album : artist->albums) {
            SubsonicObjects::albumEntry(directory.item("child"), catalog.albums()[album], catalog);
        }
    } else if (const CatalogAlbum* album = catalog.findAlbum(id)) {
        // The parent is the album's artist, found by its position in catalog.artists(), so a
        // client can step back up the same path it came down.
        directory.id("id", album->id())
            .id("parent", catalog.artists()[album->artistIndex].id())
            .text("name", album->name.view());
        directory.list("child");
        // The play counts go along as a plain pointer, which is null when none are held.
        for (const VividuTrack* song : catalog.songsOf(*album)) {
            SubsonicObjects::song(directory.item("child"), *song, catalog, library.plays.get());
        }
    } else {
        // The answer begun above, with its `directory` node, is dropped here: the failure is a
        // separate answer.
        return SubsonicAnswer::failure(Code::notFound, QStringLiteral("Directory not found"));
    }
    return answer;
}

SubsonicAnswer getArtists(const Served& library, const Params&) {
    SubsonicAnswer answer;
    SubsonicNode& artists = answer.payload.child("artists");
    artists.text("ignoredArticles", LibraryCatalog::ignoredArticles);
    // Shares the grouping with getIndexes; only what is written for each artist differs.
    artistIndex(artists, library.catalog(), [](SubsonicNode& node, const CatalogArtist& artist) {
        SubsonicObjects::artist(node, artist);
    });
    return answer;
}

SubsonicAnswer getArtist(const Served& library, const Params& params) {
    const LibraryCatalog& catalog = library.catalog();
    const CatalogArtist* artist = catalog.findArtist(idParam(params));
    if (!artist) {
        return SubsonicAnswer::failure(Code::notFound, QStringLiteral("Artist not found"));
    }
    SubsonicAnswer answer;
    SubsonicNode& node = answer.payload.child("artist");
    // The artist's own fields and the album list go into the same node, so the albums are nested
    // in the artist and not beside it.
    SubsonicObjects::artist(node, *artist);
    node.list("album");
    for (const uint32_t album : artist->albums) {
        SubsonicObjects::album(node.item("album"), catalog.albums()[album], catalog);
    }
    return answer;
}

SubsonicAnswer getAlbum(const Served& library, const Params& params) {
    const LibraryCatalog& catalog = library.catalog();
    const CatalogAlbum* album = catalog.findAlbum(idParam(params));
    if (!album) {
        return SubsonicAnswer::failure(Code::notFound, QStringLiteral("Album not found"));
    }
    SubsonicAnswer answer;
    SubsonicNode& node = answer.payload.child("album");
    SubsonicObjects::album(node, *album, catalog);
    node.list("song");
    for (const VividuTrack* song : catalog.songsOf(*album)) {
        SubsonicObjects::song(node.item("song"), *song, catalog, library.plays.get());
    }
    return answer;
}

SubsonicAnswer getSong(const Served& library, const Params& params) {
    // Songs are looked up in the snapshot itself, while artists and albums are found through the
    // catalog built over it.
    const TrackRef track = library.snapshot->findTrack(idParam(params));
    if (!track) {
        return SubsonicAnswer::failure(Code::notFound, QStringLiteral("Song not found"));
    }
    SubsonicAnswer answer;
    SubsonicObjects::song(answer.payload.child("song"), *track, library.catalog(), library.plays.get());
    return answer;
}

SubsonicAnswer getGenres(const Served& library, const Params&) {
    SubsonicAnswer answer;
    SubsonicNode& genres = answer.payload.child("genres");
    genres.list("genre");
    for (const CatalogGenre& genre : library.catalog().genres()) {
        // The name is the content of the node and not an attribute, as the Subsonic API lays out a
        // genre; the two counts are attributes.
        genres.item("genre").number("songCount", genre.songCount).number("albumCount", genre.albumCount).content(genre.name.view());
    }
    return answer;
}

SubsonicAnswer getPlaylists(const Served& library, const Params&) {
    SubsonicAnswer answer;
    SubsonicNode& playlists = answer.payload.child("playlists");
    playlists.list("playlist");
    for (const VividuPlaylist& playlist : library.snapshot->playlists) {
        SubsonicObjects::playlist(playlists.item("playlist"), playlist, library.snapshot->builtAt, &library.catalog());
    }
    return answer;
}

SubsonicAnswer getPlaylist(const Served& library, const Params& params) {
    // The pointer leads into the snapshot, which `library` holds for the length of the call.
    const VividuPlaylist* playlist = library.snapshot->findPlaylist(idParam(params));
    if (!playlist) {
        return SubsonicAnswer::failure(Code::notFound, QStringLiteral("Playlist not found"));
    }
    SubsonicAnswer answer;
    SubsonicObjects::playlistWithEntries(answer.payload.child("playlist"), *playlist, library.snapshot->builtAt,
                                         library.catalog(), library.plays.get());
    return answer;
}

SubsonicAnswer getUser(const Served&, const Params& params) {
    // The default applies only when the parameter is absent. A name that was sent, even an empty
    // one, is compared as it is and with letter case.
    const QString asked = params.value(QStringLiteral("username"), vividuUserName);
    if (asked != vividuUserName) {
        return SubsonicAnswer::failure(Code::notFound, QStringLiteral("User not found"));
    }
    SubsonicAnswer answer;
    SubsonicNode& user = answer.payload.child("user");
    user.text("username", userName).flag("scrobblingEnabled", true);
    // Roles that are not granted are written out as false instead of being left for the client to
    // assume. A role granted later has to leave this list as well as join the two below.
    for (const char* role : {"adminRole", "settingsRole", "uploadRole", "playlistRole", "coverArtRole",
                             "commentRole", "podcastRole", "jukeboxRole", "shareRole", "videoConversionRole"}) {
        user.flag(role, false);
    }
    user.flag("downloadRole", true).flag("streamRole", true);
    user.numbers("folder", {SubsonicObjects::musicFolderId});
    return answer;
}

SubsonicAnswer getScanStatus(const Served& library, const Params&) {
    SubsonicAnswer answer;
    // What is served is a finished snapshot, so a client that polls for the end of a scan can stop
    // at its first answer.
    answer.payload.child("scanStatus").flag("scanning", false).number("count", library.snapshot->servableTrackCount);
    return answer;
}

SubsonicAnswer getOpenSubsonicExtensions(const Served&, const Params&) {
    SubsonicAnswer answer;
    // Every call may be POSTed with its parameters in a form body.
    SubsonicNode& formPost = answer.payload.item("openSubsonicExtensions");
    // The entry sits directly in the payload, without a wrapping node, because OpenSubsonic
    // defines the extensions as an array at the top of the response.
    formPost.text("name", "formPost");
    formPost.numbers("versions", {1});
    return answer;
}

// No queue is saved: the envelope alone, as the servers the apps know answer it (a queue "saved" at
// 1970 would be offered for resuming).
SubsonicAnswer getPlayQueue(const Served&, const Params&) { return {}; }

} // namespace BrowseCalls
