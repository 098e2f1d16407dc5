#pragma once

#include <cstdint>
#include <optional>
#include <ctime>
#include <string>
#include <vector>

#include "library/converted/SongSegment.h"

#include <QString>
#include <functional>

// The converted copies of songs the watch cannot play as they are: one AAC file in an MP4
// container per version of a source file, named after a key made of the source's path, size,
// modification and change times and inode (so a changed source is converted again, even by a tag
// editor that keeps the modification time). The folder is private (0700, its files 0600): it lists
// a person's music. A conversion writes a partial file
// that is renamed when complete; a song that could not be decoded leaves a note with the reason,
// so that it is not tried again until its file changes.
//
// The cache owns a copy's whole lifecycle: the look-up, the shared lock a reader holds while it
// sends a copy (with the access time that says when it was last sent), the exclusive lock that
// eviction takes so that a copy being read is never removed, the eviction, and the failure note.
class ConvertedCache {
public:
    // `folder` empty: no conversions.
    explicit ConvertedCache(QString folder = QString());

    // $XDG_CACHE_HOME/orvella-vividu/converted (XDG_CACHE_HOME: ~/.cache).
    static QString defaultFolder();

    bool enabled() const { return !folder_.empty(); }
    const std::string& folder() const { return folder_; }

    struct Lookup {
        enum class State { unreadable, absent, ready, failed } state = State::unreadable;
        std::string key;
        std::string readyPath; // ready: the converted file
        int64_t readySize = 0;
    };
    // What the cache holds for the source file at `source` as it is now, or for the `segment` of it.
    Lookup lookup(const std::string& source, const std::optional<SongSegment>& segment = std::nullopt) const;

    // A segment has a key of its own; the whole file's key is the same as before segments were.
    static std::string key(const std::string& source, int64_t size, int64_t modifiedNs, int64_t changedNs,
                           uint64_t inode, const std::optional<SongSegment>& segment = std::nullopt);
    // A client's copy of the version at `key` in `format` ("mp3", "opus") at `kbps`: a key of its own,
    // whose ready file is named "<key>-<format>-<kbps>.<format>".
    static std::string clientCopyKey(const std::string& key, const std::string& format, int kbps);
    // What the cache holds of the client's copy of `source` as it is now: ready, or absent.
    Lookup lookupClientCopy(const std::string& source, const std::string& format, int kbps) const;
    // Whether `key` names a copy made for the watch, not for a client.
    static bool isWatchCopy(const std::string& key) { return key.size() == 32; }

    // Creates the folder (and its parent) when it is missing, private to this user; false when it
    // cannot be made.
    bool prepareFolder() const;
    std::string readyPath(const std::string& key) const;
    std::string failedPath(const std::string& key) const;
    // Where the conversion running in process `pid` writes.
    std::string partialPath(const std::string& key, long pid) const;
    // The key of a ready file's name (the watch's copy or a client's); empty for any other name.
    static std::string keyOfReadyName(const std::string& name);

    static constexpr const char* readySuffix = ".m4a";

    // A ready copy as it is now.
    struct Copy {
        std::string key;
        std::string path;
        int64_t size = 0;
        timespec streamed{}; // access time: set by every reader
    };
    // Every ready copy in the folder.
    std::vector<Copy> copies() const;
    // A reader of the ready copy open at `fd`: keeps it from eviction for as long as `fd` is open
    // (a shared lock) and records that it was just read (its access time).
    static void holdForReading(int fd);
    // Removes the copy at `path` unless a reader holds it; true when it is gone.
    static bool evict(const std::string& path);
    static int64_t bytesOf(const std::vector<Copy>& copies);
    // Removes copies until `bytes` more fit under `limit` beside what is there: those `used`
    // (by the playlists) does not name first, then the least recently streamed; copies in use only
    // when `evenUsed`, and never one a reader holds. Returns the bytes the copies take afterwards.
    int64_t makeRoom(int64_t bytes, int64_t limit, const std::function<bool(const std::string& key)>& used,
                     bool evenUsed) const;
    // Leaves the note that keeps the source at `key` from being tried again until it changes, or
    // until another FFmpeg than `programVersion` (its "ffmpeg version ..." line) is at hand.
    void markFailed(const std::string& key, const std::string& source, const QString& reason,
                    const QString& programVersion = QString()) const;
    // Records which FFmpeg converts now; true when another one was recorded before (the notes it
    // made then no longer keep their songs from being tried).
    bool setProgramVersion(const QString& programVersion) const;
    // Removes the partial files of conversions that no running process writes any longer (and
    // those of this process, which has just started).
    void removeStalePartials() const;

private:
    // The key of the source file at `source` as it is now; none when it is not a readable file.
    std::optional<std::string> keyOf(const std::string& source,
                                     const std::optional<SongSegment>& segment = std::nullopt) const;
    // Fills in the ready copy of `found.key` when there is one; false when there is none.
    bool findReady(Lookup& found) const;
    // Whether the failure note of `key` still keeps its song from being tried: it was made with
    // the FFmpeg recorded now (or either is unknown).
    bool failureStands(const std::string& key) const;
    std::string versionPath() const { return folder_ + "/.ffmpeg-version"; }

    std::string folder_;
};
