#pragma once

#include "activity/PlayCounts.h"
#include "library/snapshot/LibraryCatalog.h"
#include "library/snapshot/LibrarySnapshot.h"
#include "server/subsonic/SubsonicNode.h"

#include <cstdint>
#include <string>

// The objects other Subsonic clients read, filled into a node from the snapshot and its catalog:
// a song (the API's "Child"), an album as a tag-browsing album and as a folder entry, an artist,
// a playlist with what clients sync by. Texts point into the snapshot, which outlives the writing.
namespace SubsonicObjects {

// The musicFolder id of the one folder: the library.
constexpr int64_t musicFolderId = 1;

// With `plays`, how often and when last the apps played it.
void song(SubsonicNode& node, const VividuTrack& track, const LibraryCatalog& catalog,
          const PlayCounts::Map* plays = nullptr);
void album(SubsonicNode& node, const CatalogAlbum& album, const LibraryCatalog& catalog);
// The album as an entry of its artist's folder (getMusicDirectory, getAlbumList).
void albumEntry(SubsonicNode& node, const CatalogAlbum& album, const LibraryCatalog& catalog);
void artist(SubsonicNode& node, const CatalogArtist& artist);
// `changedAt`: when the snapshot was built, the time clients tell a changed playlist by.
// With `catalog`, the cover of its first song's album as `coverArt`.
void playlist(SubsonicNode& node, const VividuPlaylist& playlist, int64_t changedAt,
              const LibraryCatalog* catalog = nullptr);
void playlistWithEntries(SubsonicNode& node, const VividuPlaylist& playlist, int64_t changedAt,
                         const LibraryCatalog& catalog, const PlayCounts::Map* plays = nullptr);

// "2019-04-01T10:20:30Z"
std::string isoTime(int64_t secondsSince1970);

} // namespace SubsonicObjects
