#pragma once

#include "library/ConversionPlan.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// One servable audio file. Texts are UTF-8.
struct VividuTrack {
    std::string id; // 64-bit persistent ID as "%llx"
    std::string title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    int64_t durationSeconds = 0;
    int64_t sizeBytes = 0;
    std::string suffix;   // lowercase extension without the dot
    std::string location; // absolute file-system path
    bool converted = false; // `location` is a converted copy in the conversion cache
};

using TrackRef = std::shared_ptr<const VividuTrack>;

// Tracks keyed by their own `id`: the id is stored once, in the track, and looked up by any
// string. A library holds hundreds of thousands of tracks, so a second copy of every id as a
// separate key would cost megabytes.
struct TrackIdHash {
    using is_transparent = void;
    size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
    size_t operator()(const TrackRef& track) const { return (*this)(track->id); }
};
struct TrackIdEqual {
    using is_transparent = void;
    static std::string_view idOf(std::string_view id) { return id; }
    static std::string_view idOf(const TrackRef& track) { return track->id; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const { return idOf(a) == idOf(b); }
};
using TracksByID = std::unordered_set<TrackRef, TrackIdHash, TrackIdEqual>;

struct VividuPlaylist {
    std::string id;
    std::string name;
    std::vector<TrackRef> tracks; // playlist order, repeats kept, never empty
};

// The whole offered view of the library. Built once by a load and never changed afterwards; it is
// shared by reference between the server, the user interface and the index.
struct LibrarySnapshot {
    std::vector<VividuPlaylist> playlists;
    TracksByID trackByID; // every servable track once, found by its id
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
    std::shared_ptr<const ConversionPlan> conversions; // none when nothing waits

    // The single shared empty snapshot.
    static std::shared_ptr<const LibrarySnapshot> empty();

    // First playlist whose id equals `id` exactly, or null.
    const VividuPlaylist* findPlaylist(const std::string& id) const;
    // The track stored under `id` exactly, or null.
    TrackRef findTrack(const std::string& id) const;
};

using SnapshotRef = std::shared_ptr<const LibrarySnapshot>;
