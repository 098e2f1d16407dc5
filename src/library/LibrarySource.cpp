/*
 * Finds where the library is and loads it from there, either from a library file or from a music
 * folder. A folder is read whole and then made into a snapshot. A library file is read on the
 * calling thread, which passes batches of songs through a queue to a second thread that builds the
 * snapshot meanwhile. Playlists join only at the end, when both threads are done.
 */
#include "library/LibrarySource.h"

#include "library/LibraryLoader.h"
#include "library/LibraryXmlReader.h"
#include "library/MusicFolderReader.h"
#include "library/SnapshotBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

LibrarySource::LibrarySource(SettingsStore& settings) : settings_(settings) {}

QString LibrarySource::location() const {
    // An empty setting counts as not set, so the search below still runs.
    if (const std::optional<QString> configured = settings_.readText(SettingsKeys::libraryPath);
        configured && !configured->isEmpty()) {
        return *configured;
    }
    const QString home = QDir::homePath();
    // The order matters: the first of these that is a file wins, and only when none is does the
    // music folder serve.
    for (const char* candidate : {"/Music/Music/Library.xml", "/Music/iTunes/iTunes Music Library.xml",
                                  "/Music/iTunes/iTunes Library.xml", "/Music/Library.xml"}) {
        const QString path = home + QString::fromLatin1(candidate);
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return music.isEmpty() ? home + QStringLiteral("/Music") : music;
}

std::variant<MusicLibrary, LibraryLoadError> LibrarySource::open() const {
    const QString path = location();
    const QFileInfo info(path);
    // Checked first, so a missing path is reported as such and not as a reader's failure.
    if (!info.exists()) {
        return LibraryLoadError{path + QStringLiteral(": no such file or folder")};
    }
    if (info.isDir()) {
        return MusicFolderReader::read(path);
    }
    LibraryXmlReader::Options options;
    options.musicFolderOverride = settings_.readText(SettingsKeys::libraryMusicFolder).value_or(QString());
    return LibraryXmlReader::read(path, options);
}

namespace {

// Batches of media items handed from the reading thread to the building thread.
class BatchQueue {
public:
    void push(std::vector<MediaItem>&& batch) {
        std::lock_guard guard(lock_);
        batches_.push_back(std::move(batch));
        ready_.notify_one();
    }
    void close() {
        std::lock_guard guard(lock_);
        closed_ = true;
        ready_.notify_one();
    }
    bool pop(std::vector<MediaItem>* batch) {
        std::unique_lock guard(lock_);
        // The condition also holds once the queue is closed, so a consumer waiting on an empty
        // queue wakes up and can end.
        ready_.wait(guard, [&] { return closed_ || !batches_.empty(); });
        // Batches still queued at the time of close() are handed out first; false comes only when
        // the queue is both closed and drained.
        if (batches_.empty()) {
            return false;
        }
        *batch = std::move(batches_.front());
        batches_.pop_front();
        return true;
    }

private:
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::vector<MediaItem>> batches_;
    bool closed_ = false;
};

// Reads a library file while another thread already builds the snapshot from what was read.
LibraryLoadResult loadLibraryFile(const QString& path, LibraryXmlReader::Options options) {
    // The builder and the queue are declared before the thread that uses them by reference, and
    // the thread is joined before they go.
    SnapshotBuilder builder;
    BatchQueue queue;
    std::thread building([&] {
        std::vector<MediaItem> batch;
        while (queue.pop(&batch)) {
            builder.addItems(batch);
        }
    });
    options.onItems = [&](std::vector<MediaItem>&& batch) { queue.push(std::move(batch)); };
    std::variant<MusicLibrary, LibraryLoadError> library = LibraryXmlReader::read(path, options);
    // Needed after a failed read too: without it the building thread would wait forever and join()
    // would never return.
    queue.close();
    building.join();
    // Songs handed over before the failure are dropped with the builder.
    if (auto* failure = std::get_if<LibraryLoadError>(&library)) {
        return *failure;
    }
    // The builder has no lock here; calling it from this thread is possible because the join has
    // ended the other one.
    return builder.finish(std::get<MusicLibrary>(library).allPlaylists);
}

} // namespace

LibraryLoadResult LibrarySource::load() const {
    const QString path = location();
    const QFileInfo info(path);
    if (info.isFile()) {
        LibraryXmlReader::Options options;
        options.musicFolderOverride =
            settings_.readText(SettingsKeys::libraryMusicFolder).value_or(QString());
        return loadLibraryFile(path, options);
    }
    // Reached for a folder and for a path that does not exist; open() turns the latter into an
    // error.
    std::variant<MusicLibrary, LibraryLoadError> library = open();
    if (auto* failure = std::get_if<LibraryLoadError>(&library)) {
        return *failure;
    }
    return LibraryLoader::loadLibrarySnapshot(std::get<MusicLibrary>(library));
}
