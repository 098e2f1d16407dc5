#include "library/load/LibraryLoad.h"

#include "base/ParallelFor.h"
#include "library/load/LibraryKind.h"
#include "library/load/PlayerLibraries.h"
#include "library/snapshot/SnapshotBuilder.h"
#include "library/sources/folder/MusicFolderReader.h"
#include "library/sources/plist/LibraryXmlReader.h"

#include <QFileInfo>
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
    builder.setSourceName(LibraryKind::homeRelative(path).toStdString());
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
    std::variant<SourceLibrary, LibraryLoadError> read = PlayerLibraries::read(kind, path, request.superseded);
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

} // namespace

namespace LibraryLoad {

LibraryLoadResult run(const LibrarySource& source, const Options& options, const LoadRequest& request) {
    const QString path = source.location();
    const QFileInfo info(path);
    if (!info.exists()) {
        return LibraryLoadError{path + LibrarySource::missingReason(path)};
    }
    const LibraryKind::Kind kind = LibraryKind::of(path);
    if (LibraryKind::isPlayer(kind)) {
        return loadPlayerLibrary(path, kind, options, request);
    }
    if (!info.isDir()) {
        LibraryXmlReader::Options reading;
        reading.musicFolderOverride = source.musicFolderOverride();
        reading.superseded = request.superseded;
        return loadLibraryFile(path, reading, options);
    }
    std::variant<SourceLibrary, LibraryLoadError> library = MusicFolderReader::read(path, options.scanCache.get(), options.progress.get(), request,
                                                                                  source.albumPlaylists());
    if (auto* failure = std::get_if<LibraryLoadError>(&library)) {
        return *failure;
    }
    // Every song of a folder was found there a moment ago: no second look.
    SnapshotBuilder builder(nullptr, options.converted);
    SourceLibrary& read = std::get<SourceLibrary>(library);
    builder.addItems(std::move(read.songs));
    builder.setLinksLeftOut(read.linksLeftOut);
    builder.setNotes(std::move(read.notes));
    builder.setSourceName(LibraryKind::homeRelative(path).toStdString());
    return builder.finish(read.playlists);
}

} // namespace LibraryLoad
