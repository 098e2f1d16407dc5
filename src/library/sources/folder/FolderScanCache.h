#pragma once

#include "library/snapshot/SourceLibrary.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

// What reading a music folder learned from each file (tags, duration, kind), by the file's path
// relative to the folder, with the size and modification time it had then. The next load of the
// same folder reuses the facts of every file whose size and modification time are unchanged, and
// opens only new and changed files. Kept in memory between loads and, when a file path is given,
// on disk between runs: the first load after a start may use it. A cache file that is corrupt,
// of another format or of another folder is ignored (and replaced after the next load).
//
// Thread-safe: loads may overlap; each reads the facts published last and publishes its own.
class FolderScanCache {
public:
    struct Facts {
        int64_t size = 0;
        int64_t modifiedNs = 0;
        SourceSong item; // as read, without `location` (the folder and the path make it)
    };
    // By path, sorted as the bytes compare (the order a folder load lists its files in). Shared:
    // a load keeps the unchanged facts of the one before without copying them.
    using Map = std::vector<std::pair<std::string, std::shared_ptr<const Facts>>>;

    // `diskPath` empty: memory only.
    explicit FolderScanCache(QString diskPath = QString());

    // $XDG_CACHE_HOME/orvella-vividu/music-folder.cache (XDG_CACHE_HOME: ~/.cache).
    static QString defaultPath();

    // The facts of the last load of `folder` (absolute), read from disk the first time; never null.
    std::shared_ptr<const Map> previous(const QString& folder);
    // The facts of a load that just read `folder`; written to disk when any differ from before
    // (at once the first time, then at most once a minute).
    void publish(const QString& folder, std::shared_ptr<const Map> facts, bool changed);

    // The device (st_dev) `folder` was on when a load last found songs in it; none: not known.
    // Memory only: an empty folder on another device is a disk or share that is not mounted.
    std::optional<uint64_t> device(const QString& folder);
    void setDevice(const QString& folder, uint64_t device);

    // The on-disk form, exposed for tests of its robustness.
    static QByteArray serialize(const QString& folder, const Map& facts);
    static std::shared_ptr<const Map> parse(const QByteArray& bytes, const QString& folder);

private:
    QString diskPath_;
    std::mutex lock_;
    QString folder_;
    std::shared_ptr<const Map> facts_;
    bool diskRead_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastWrite_;
    QString deviceFolder_;
    uint64_t device_ = 0;
};
