#pragma once

#include "library/converted/ConvertedCache.h"
#include "library/snapshot/LibraryLoadResult.h"
#include "library/snapshot/SourceLibrary.h"
#include "library/snapshot/PathResolver.h"
#include "library/snapshot/TrackRules.h"
#include "library/snapshot/TrackStore.h"
#include "library/snapshot/TrackTable.h"

#include <optional>
#include <string_view>
#include <unordered_map>

// Builds the snapshot the watch is offered from a music library: which songs may be downloaded,
// which playlists may be browsed, and counts of what had to be left out. Media items are fed in
// library order, batch by batch, so that a reader can hand items over while it is still parsing;
// then the playlists.
class SnapshotBuilder {
public:
    // A song's file is looked up as written with `exists` (none: every file was found a moment
    // ago, as a folder's listing does); a miss is looked up under the other
    // spellings of its path (Unicode form, letter case); the file checks of each batch run on all
    // cores (the calling thread takes part). Songs in formats the
    // watch cannot play are offered through their copy in `converted` when it is ready, and are
    // planned for conversion when not; without a cache they are left out.
    explicit SnapshotBuilder(TrackRules::ExistsCheck exists = TrackRules::fileExists,
                             ConvertedCache converted = ConvertedCache());

    // The whole library at once.
    static SnapshotRef build(const SourceLibrary& library, const TrackRules::ExistsCheck& exists = TrackRules::fileExists,
                             const ConvertedCache& converted = ConvertedCache());

    // Takes the items' texts over: pass a vector that is no longer needed (std::move), or a copy.
    void addItems(std::vector<SourceSong> items);
    // Said when the library's songs are all in and its playlists are still being read: the table
    // of tracks by id is made now rather than in `finish` (songs added after this are still taken).
    void songsRead();
    SnapshotRef finish(const std::vector<SourcePlaylist>& playlists);
    // Carried into the snapshot for the log.
    void setLinksLeftOut(std::vector<std::pair<std::string, std::string>> links) {
        snapshot_->linksLeftOut = std::move(links);
    }
    void setNotes(std::vector<std::string> notes) { snapshot_->loadNotes = std::move(notes); }
    void setSourceName(std::string name) { snapshot_->sourceName = std::move(name); }
    void setPlaylistsAreAlbums(bool albums) { snapshot_->playlistsAreAlbums = albums; }

private:
    void planConversions(std::vector<std::vector<const std::string*>> waitingByPlaylist);

    TrackRules::ExistsCheck exists_;
    ConvertedCache converted_;
    PathResolver resolver_; // for songs not found as written; folder listings kept for this load
    std::shared_ptr<LibrarySnapshot> snapshot_ = std::make_shared<LibrarySnapshot>();
    std::shared_ptr<TrackStore> store_; // the tracks and their texts
    // The tracks so far by persistent id (a track's id is that number in hexadecimal), and whether
    // an offered playlist holds the track; the snapshot's table is made from it at the end.
    struct Added {
        const VividuTrack* track = nullptr;
        bool inPlaylist = false;
    };
    std::unordered_map<uint64_t, Added> byID_;
    // `byID_` as the snapshot's table, once the songs are read; empty when songs came after.
    std::optional<TrackTable> table_;
    int64_t excluded_ = 0;
    int64_t drm_ = 0;
    // Songs whose converted copy is not ready, by identifier: planned if a playlist holds them.
    std::unordered_map<std::string, ConversionJob> waiting_;
};
