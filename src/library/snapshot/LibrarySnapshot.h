#pragma once

#include "library/snapshot/ConversionPlan.h"
#include "library/snapshot/TrackTable.h"
#include "library/snapshot/TrackText.h"
#include "library/snapshot/VividuTrack.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct VividuPlaylist {
    std::string id;
    std::string name;
    std::vector<TrackRef> tracks; // playlist order, repeats kept, never empty
};

// The whole offered view of the library. Built once by a load and never changed afterwards; it is
// shared by reference between the server, the user interface and the index.
struct LibrarySnapshot {
    std::vector<VividuPlaylist> playlists;
    TrackTable trackByID; // every servable track once, found by its id
    int64_t servableTrackCount = 0;
    int64_t songsInNoPlaylist = 0; // servable, but in no playlist offered: the watch cannot reach them
    // Where the library was read from, as the user knows it: "Rhythmbox", "~/Music", ...
    std::string sourceName;
    int64_t excludedCount = 0;
    int64_t drmCount = 0;
    // Songs whose file exists only under another spelling of the path the library gives (Unicode
    // form, letter case), and the first few of them as (path in the library, file found).
    int64_t respelledCount = 0;
    static constexpr size_t respelledExampleLimit = 5;
    std::vector<std::pair<std::string, std::string>> respelledExamples;
    // Links in a music folder left out because they lead to a folder that holds it, as (the link's
    // path in the folder, where it leads).
    std::vector<std::pair<std::string, std::string>> linksLeftOut;
    // What the reader left out and the user may want to know (playlists that could not be
    // evaluated, entries that are not files), one line each, for the log.
    std::vector<std::string> loadNotes;
    // Songs of the playlists whose converted copy is not ready yet (counted in `excludedCount`
    // too), songs that could not be converted (likewise), and what is to be converted.
    int64_t waitingCount = 0;
    int64_t unconvertibleCount = 0;
    // Playlists with songs still waiting for conversion, and of those the ones not offered yet
    // since none of their songs is ready; whether the playlists are a music folder's albums.
    int64_t playlistsConverting = 0;
    int64_t playlistsHeldBack = 0;
    bool playlistsAreAlbums = false;
    std::shared_ptr<const ConversionPlan> conversions; // none when nothing waits
    int64_t builtAt = 0; // when the snapshot was built, in seconds since 1970
    // The pictures a player keeps for its songs' albums, by song id (Strawberry, Clementine).
    std::unordered_map<std::string, std::string> playerCovers;

    // The single shared empty snapshot.
    static std::shared_ptr<const LibrarySnapshot> empty();

    // First playlist whose id equals `id` exactly, or null.
    const VividuPlaylist* findPlaylist(const std::string& id) const;
    // The track stored under `id` exactly, or null.
    TrackRef findTrack(std::string_view id) const;
};

using SnapshotRef = std::shared_ptr<const LibrarySnapshot>;
