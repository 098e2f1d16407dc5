#include "library/load/LibraryLoad.h"

#include "base/ParallelFor.h"
#include "base/XdgPaths.h"
#include "library/load/LibraryKind.h"
#include "library/load/PlayerLibraries.h"
#include "library/snapshot/SnapshotBuilder.h"
#include "library/sources/folder/MusicFolderReader.h"
#include "library/sources/plist/LibraryXmlReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <mntent.h>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <thread>
#include <unordered_set>

namespace {

// Batches of songs from the reader to the builder; the reader waits while a few are queued, so a
// reader faster than the builder does not hold the whole library in the queue.
class BatchQueue {
public:
    void push(std::vector<SourceSong>&& batch) {
        std::unique_lock guard(lock_);
        room_.wait(guard, [&] { return batches_.size() < limit; });
        batches_.push_back(std::move(batch));
        ready_.notify_one();
    }
    void close() {
        std::lock_guard guard(lock_);
        closed_ = true;
        ready_.notify_one();
    }
    bool pop(std::vector<SourceSong>* batch) {
        std::unique_lock guard(lock_);
        ready_.wait(guard, [&] { return closed_ || !batches_.empty(); });
        if (batches_.empty()) {
            return false;
        }
        *batch = std::move(batches_.front());
        batches_.pop_front();
        room_.notify_one();
        return true;
    }

private:
    static constexpr size_t limit = 2;
    std::mutex lock_;
    std::condition_variable ready_;
    std::condition_variable room_;
    std::deque<std::vector<SourceSong>> batches_;
    bool closed_ = false;
};

// Reads a library file while a thread of its own already builds the snapshot from what was read.
LibraryLoadResult loadLibraryFile(const QString& path, LibraryXmlReader::Options options,
                                  const LibraryLoad::Options& load) {
    SnapshotBuilder builder(TrackRules::fileExists, load.converted);
    BatchQueue queue;
    std::thread building([&] {
        std::vector<SourceSong> batch;
        while (queue.pop(&batch)) {
            if (batch.empty()) {
                builder.songsRead(); // while the playlists are read
            } else {
                builder.addItems(std::move(batch));
            }
        }
    });
    options.onItems = [&](std::vector<SourceSong>&& batch) {
        if (load.progress) {
            load.progress->fetch_add(static_cast<int64_t>(batch.size()), std::memory_order_release);
        }
        queue.push(std::move(batch));
    };
    options.onItemsEnd = [&] { queue.push({}); };
    std::variant<SourceLibrary, LibraryLoadError> library = LibraryXmlReader::read(path, options);
    queue.close();
    building.join();
    if (auto* failure = std::get_if<LibraryLoadError>(&library)) {
        if (failure->readAgainInFull && !options.fullParser) {
            options.fullParser = true;
            return loadLibraryFile(path, options, load); // from the start, with a builder of its own
        }
        return *failure;
    }
    builder.setSourceName(XdgPaths::homeRelative(path).toStdString());
    SourceLibrary& read = std::get<SourceLibrary>(library);
    builder.setNotes(std::move(read.notes)); // which reader read the file, and why
    return builder.finish(read.playlists);
}

// Looks at each song's file once, sets its size and says whether it is there. Folder by folder:
// a look relative to an open folder walks one name, where a look by the whole path walks every
// folder above it again, and a player's songs lie ten or so to a folder.
std::vector<char> lookAtFiles(std::vector<SourceSong>& items) {
    std::vector<char> found(items.size(), 0);
    std::unordered_map<std::string_view, std::vector<size_t>> byFolder;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].location) {
            const std::string_view path = *items[i].location;
            const size_t slash = path.rfind('/');
            byFolder[slash == std::string_view::npos ? std::string_view() : path.substr(0, std::max<size_t>(slash, 1))]
                .push_back(i);
        }
    }
    std::vector<decltype(byFolder)::value_type*> folders;
    folders.reserve(byFolder.size());
    for (auto& folder : byFolder) {
        folders.push_back(&folder);
    }
    auto look = [&](size_t i, int at, const char* name) {
        struct stat info {};
        if (::fstatat(at, name, &info, 0) == 0 && S_ISREG(info.st_mode)) {
            items[i].fileSize = static_cast<uint64_t>(info.st_size);
            found[i] = 1;
        }
    };
    parallelFor(folders.size(), [&](size_t n) {
        const auto& [folder, members] = *folders[n];
        const int at = folder.empty() ? -1 : ::open(std::string(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        for (const size_t i : members) {
            const std::string& location = *items[i].location;
            if (at < 0) {
                look(i, AT_FDCWD, location.c_str()); // a relative name, or a folder it cannot open
            } else {
                look(i, at, location.c_str() + location.rfind('/') + 1);
            }
        }
        if (at >= 0) {
            ::close(at);
        }
    });
    return found;
}

// A music player's library: read whole (it is small beside its songs), then built with a look at
// each song's file, for players keep songs anywhere and remember songs long gone.
LibraryLoadResult loadPlayerLibrary(const QString& path, LibraryKind::Kind kind, const LibraryLoad::Options& load,
                                    const LoadRequest& request) {
    std::variant<SourceLibrary, LibraryLoadError> read = PlayerLibraries::read(kind, path, request);
    if (auto* failure = std::get_if<LibraryLoadError>(&read)) {
        return *failure;
    }
    SourceLibrary& library = std::get<SourceLibrary>(read);
    // A player records a file's size when it scans it; a file retagged since has another. The
    // watch is told the size it will receive: the file's own, now. What this look finds is not
    // looked up again when the snapshot is built.
    const std::vector<char> found = lookAtFiles(library.songs);
    auto present = std::make_shared<std::unordered_set<std::string>>();
    present->reserve(library.songs.size());
    for (size_t i = 0; i < found.size(); ++i) {
        if (found[i]) {
            present->insert(*library.songs[i].location);
        }
    }
    if (load.progress) {
        load.progress->fetch_add(static_cast<int64_t>(library.songs.size()), std::memory_order_release);
    }
    SnapshotBuilder builder(
        [present](const std::string& file) { return present->count(file) != 0 || TrackRules::fileExists(file); },
        load.converted);
    builder.addItems(std::move(library.songs));
    builder.setNotes(std::move(library.notes));
    builder.setSourceName(LibraryKind::playerName(kind).toStdString());
    return builder.finish(library.playlists);
}

bool hasEntries(const QByteArray& folder) {
    DIR* listing = ::opendir(folder.constData());
    if (!listing) {
        return true; // it cannot tell: not taken for an empty mount point
    }
    bool found = false;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            found = true;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

// Whether /etc/fstab names `folder` as the place a file system is mounted.
bool fstabMountPoint(const QByteArray& folder) {
    FILE* table = ::setmntent("/etc/fstab", "r");
    if (!table) {
        return false;
    }
    bool listed = false;
    while (const mntent* entry = ::getmntent(table)) {
        if (QDir::cleanPath(QString::fromLocal8Bit(entry->mnt_dir)) == QDir::cleanPath(QFile::decodeName(folder))) {
            listed = true;
            break;
        }
    }
    ::endmntent(table);
    return listed;
}

// A disk or share that is not mounted leaves its mount point behind as an empty folder of the file
// system above it. Such a folder is taken for the music not being there, rather than for a music
// folder emptied: when it held songs on another device at the last load, or when /etc/fstab mounts
// something there and it is not mounted now.
std::optional<QString> unmountedReason(const QString& path, const struct stat& info, FolderScanCache* cache) {
    const QByteArray native = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (hasEntries(native)) {
        return std::nullopt;
    }
    struct stat above {};
    const bool mountedHere = ::stat((native + "/..").constData(), &above) == 0 && above.st_dev != info.st_dev;
    const std::optional<uint64_t> before = cache ? cache->device(path) : std::nullopt;
    if ((before && *before != static_cast<uint64_t>(info.st_dev)) || (!mountedHere && fstabMountPoint(native))) {
        return QCoreApplication::translate("LibraryLoad", "%1 is empty: the disk or share that holds the music is not "
                                                          "mounted")
            .arg(path);
    }
    return std::nullopt;
}

} // namespace

namespace LibraryLoad {

LibraryLoadResult run(const LibrarySource& source, const Options& options, const LoadRequest& request) {
    const QString path = source.location();
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        const int error = errno;
        LibraryLoadError failure;
        // A path without a suffix names a music folder; one on a disk or share that does not
        // answer (EIO, ENOTCONN, ESTALE, ...) is not reachable either.
        failure.unreachable = QFileInfo(path).suffix().isEmpty();
        if (error == ENOENT || error == ENOTDIR) {
            failure.description = path + LibrarySource::missingReason(path);
        } else {
            failure.description = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
        }
        return failure;
    }
    const LibraryKind::Kind kind = LibraryKind::of(path);
    if (LibraryKind::isPlayer(kind)) {
        return loadPlayerLibrary(path, kind, options, request);
    }
    if (!S_ISDIR(info.st_mode)) {
        LibraryXmlReader::Options reading;
        reading.musicFolderOverride = source.musicFolderOverride();
        reading.superseded = request.superseded;
        return loadLibraryFile(path, reading, options);
    }
    if (std::optional<QString> unmounted = unmountedReason(path, info, options.scanCache.get())) {
        LibraryLoadError failure{*unmounted};
        failure.unreachable = true;
        return failure; // before the read, so that the facts of the songs are kept for their return
    }
    std::variant<SourceLibrary, LibraryLoadError> library = MusicFolderReader::read(path, options.scanCache.get(), options.progress.get(), request,
                                                                                  source.albumPlaylists());
    if (auto* failure = std::get_if<LibraryLoadError>(&library)) {
        return *failure;
    }
    if (options.scanCache && !std::get<SourceLibrary>(library).songs.empty()) {
        options.scanCache->setDevice(path, static_cast<uint64_t>(info.st_dev));
    }
    // Every song of a folder was found there a moment ago: no second look.
    SnapshotBuilder builder(nullptr, options.converted);
    SourceLibrary& read = std::get<SourceLibrary>(library);
    builder.addItems(std::move(read.songs));
    builder.setLinksLeftOut(read.linksLeftOut);
    builder.setNotes(std::move(read.notes));
    builder.setSourceName(XdgPaths::homeRelative(path).toStdString());
    builder.setPlaylistsAreAlbums(read.playlistsAreAlbums);
    return builder.finish(read.playlists);
}

} // namespace LibraryLoad
