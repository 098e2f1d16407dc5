/*
 * Turns a parsed music library into the snapshot that is offered, in two passes. The first goes
 * through the media items, skips what is not a song, counts protected and unservable songs, and
 * stores the rest under their hexadecimal ID. The second looks up the entries of each playlist
 * among the stored tracks, so it must come after the first. Playlists share the track objects with
 * the snapshot instead of copying them.
 */
#include "library/LibraryLoader.h"

#include <array>
#include <charconv>
#include <limits>
#include <unistd.h>

namespace LibraryLoader {

std::string identifier(uint64_t persistentID) {
    // 64 bits need at most 16 hexadecimal digits, so the conversion always fits. It writes no
    // terminating zero, hence the end pointer.
    char text[17];
    const auto end = std::to_chars(text, text + sizeof(text), persistentID, 16).ptr;
    return std::string(text, end);
}

std::string lowercaseExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // In "/a.b/song" the last dot belongs to a folder, and in "/a/.hidden" it starts the name;
    // neither gives an extension.
    if (dot == std::string::npos || dot < nameStart || dot == nameStart) {
        return std::string(); // no dot in the file name, or a hidden file without extension
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

bool isServableSuffix(const std::string& suffix) {
    static const std::array<std::string_view, 9> servable = {"mp3", "m4a", "aac",  "m4b", "wav",
                                                             "aif", "aiff", "caf", "alac"};
    for (std::string_view candidate : servable) {
        if (suffix == candidate) {
            return true;
        }
    }
    return false;
}

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

namespace {

// The file name without its extension: the title of a song whose title is empty.
std::string fileStem(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // "live.2004.mp3" becomes "live.2004"; a name whose only dot comes first, such as ".mp3",
    // stays whole.
    if (dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    return name;
}

} // namespace

SnapshotRef loadLibrarySnapshot(const MusicLibrary& library, const ExistsCheck& exists) {
    auto snapshot = std::make_shared<LibrarySnapshot>();
    int64_t excluded = 0;
    int64_t drm = 0;
    snapshot->trackByID.reserve(library.allMediaItems.size());

    for (const MediaItem& item : library.allMediaItems) {
        if (item.mediaKind != MediaItem::kindSong) {
            continue;
        }
        if (item.drmProtected) {
            ++drm;
            // A protected song counts in both numbers, so the DRM count is a part of the excluded
            // count and must not be added to it.
            ++excluded;
            continue;
        }
        const std::string suffix = item.location ? lowercaseExtension(*item.location) : std::string();
        if (item.location && suffix == "m4p") {
            ++drm;
            ++excluded;
            continue;
        }
        // The existence check comes last, so the disk is asked only about songs that have a path
        // and a servable suffix.
        if (!item.location || !isServableSuffix(suffix) || !exists(*item.location)) {
            ++excluded;
            continue;
        }
        auto track = std::make_shared<VividuTrack>();
        track->id = identifier(item.persistentID);
        track->title = item.title.empty() ? fileStem(*item.location) : item.title;
        track->artist = item.artistName;
        track->album = item.albumTitle;
        // Whole seconds, rounded down: 215999 ms gives 215.
        track->durationSeconds = item.totalTimeMs / 1000;
        // A size beyond what a signed 64-bit number holds is reported as the largest one.
        track->sizeBytes = item.fileSize > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                               ? std::numeric_limits<int64_t>::max()
                               : static_cast<int64_t>(item.fileSize);
        track->suffix = suffix;
        track->location = *item.location;
        std::string id = track->id;
        snapshot->trackByID.insert_or_assign(std::move(id), std::move(track));
    }

    for (const MediaPlaylist& playlist : library.allPlaylists) {
        // Hidden lists, folders, built-in lists and the primary list are not offered.
        if (!playlist.visible || playlist.kind == MediaPlaylist::kindFolder ||
            playlist.distinguishedKind != 0 || playlist.primary) {
            continue;
        }
        VividuPlaylist offered;
        for (uint64_t itemID : playlist.items) {
            // The ID must be formatted by the same function as when the track was stored. Entries
            // whose song was left out find nothing and are dropped; the others keep their order
            // and repeats.
            const auto found = snapshot->trackByID.find(identifier(itemID));
            if (found != snapshot->trackByID.end()) {
                offered.tracks.push_back(found->second);
            }
        }
        if (offered.tracks.empty()) {
            continue;
        }
        offered.id = identifier(playlist.persistentID);
        offered.name = playlist.name;
        snapshot->playlists.push_back(std::move(offered));
    }

    snapshot->servableTrackCount = static_cast<int64_t>(snapshot->trackByID.size());
    snapshot->excludedCount = excluded;
    snapshot->drmCount = drm;
    return snapshot;
}

} // namespace LibraryLoader
