/*
 * Watches the library's location through inotify and emits changed() once a burst of changes calms
 * down. watch() opens a session on the main thread and queues a walk; one walking thread finds out
 * what is there, sets the watches and wakes the main thread through an eventfd. readEvents() then
 * sorts the events, noteWrite() tracks files still being written, and noteChange() runs the timers
 * that lead to fire(). A session is not pointed elsewhere: when its folder goes or a missing
 * location appears, restart() replaces it, and walks queued for the old one are passed over.
 */
#include "library/LibraryWatcher.h"

#include "host/InotifyWatches.h"
#include "library/FolderVisits.h"
#include "library/LibraryKind.h"
#include "library/MusicFolderReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// IN_MODIFY is needed besides IN_CLOSE_WRITE: it shows that a file is still growing, and it is the
// sign of a write to a database that stays open.
constexpr uint32_t folderEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                  IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// A folder above a location that does not exist yet: only what can make it appear.
constexpr uint32_t awaitEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// "/a/b" gives "/a", while "/a" and a path without a slash give "/", so climbing from parent to
// parent ends at the root.
std::string parentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// One location being watched: its inotify instance and what the walks found. The walking thread
// and the main thread share it; the fields below `lock` are guarded by it.
struct LibraryWatcher::Session {
    // A session is `starting` until the walking thread has looked at the location; that thread
    // then sets one of the other modes, which stays for the session's life.
    enum class Mode { starting, tree, file, awaiting };

    explicit Session(std::string where) : location(std::move(where)) {}
    // Runs on whichever thread lets go of the session last, which may be the walking thread.
    ~Session() {
        if (fd >= 0) {
            ::close(fd); // drops every watch
        }
    }

    const std::string location; // absolute, as bytes
    int fd = -1;
    // Atomic because a walk asks for it between folders without taking the lock.
    std::atomic<bool> stopped{false};

    mutable std::mutex lock;
    Mode mode = Mode::starting;
    std::string root;     // tree: the music folder; file: the folder that holds the file
    std::string fileName; // file: its name
    std::vector<std::string> companions; // file: files beside it that are part of the library
    bool database = false; // file: a player's database, written in place and kept open
    int awaitWd = -1;     // awaiting: the watch on the nearest folder that exists,
    std::string awaitName; // and the name that, appearing there, leads on to the location
    // Its size is also what is held against `budget`. A folder's entry goes when the kernel
    // reports its watch as removed.
    std::unordered_map<int, std::string> folders; // watch descriptor -> folder
    int64_t budget = INT_MAX;
    // Once set it stays set for the session: addWatch() then refuses further folders, and
    // onWalked() starts the periodic check.
    bool limited = false;
    // Set on the walking thread and taken by onWalked(), since sessions are replaced on the main
    // thread.
    bool restartWanted = false;
};

LibraryWatcher::LibraryWatcher(Options options, LogSink log, QObject* parent)
    : QObject(parent), options_(options), log_(std::move(log)) {
    settle_.setSingleShot(true);
    longest_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, &LibraryWatcher::fire);
    connect(&longest_, &QTimer::timeout, this, &LibraryWatcher::fire);
    // The periodic check goes straight to changed(), without the settling timers: no burst of
    // events is behind it.
    connect(&fallback_, &QTimer::timeout, this, &LibraryWatcher::changed);
    connect(&recheck_, &QTimer::timeout, this, &LibraryWatcher::recheckWrites);

    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    woken_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
    connect(woken_, &QSocketNotifier::activated, this, &LibraryWatcher::onWalked);
    // The table of mounts changes when a drive is mounted: a location waited for may be there now.
    mountsFd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (mountsFd_ >= 0) {
        // The kernel reports a changed mount table as an exceptional condition; the file counts as
        // readable at any time, so a Read notifier would fire without end.
        mounts_ = new QSocketNotifier(mountsFd_, QSocketNotifier::Exception, this);
        connect(mounts_, &QSocketNotifier::activated, this, [this] {
            if (waitingForLocation()) {
                restart();
            }
        });
    }
    // Started last, because the thread writes to wakeFd_ as soon as it finishes a walk.
    walker_ = std::thread([this] {
        ::pthread_setname_np(::pthread_self(), "ov-libwatch");
        runWalks();
    });
}

LibraryWatcher::~LibraryWatcher() {
    stopWatching(); // a walk under way stops at its next folder
    {
        // Set under the lock so that the walking thread cannot check the flag, miss the change and
        // then sleep through the notification.
        std::lock_guard guard(walksLock_);
        quitting_ = true;
    }
    walksReady_.notify_one();
    // The join comes before wakeFd_ is closed, as the walking thread may still write to it. The
    // notifiers go before the descriptors they listen on.
    walker_.join();
    delete woken_;
    delete mounts_;
    ::close(wakeFd_);
    if (mountsFd_ >= 0) {
        ::close(mountsFd_);
    }
}

void LibraryWatcher::watch(const QString& location) {
    // The same location without a session means that inotify could not be opened last time, so
    // asking again tries once more.
    if (location == location_ && (session_ || location.isEmpty())) {
        return;
    }
    stopWatching();
    location_ = location;
    if (!location.isEmpty()) {
        startSession();
    }
}

void LibraryWatcher::startSession() {
    // The cleaned path has no trailing slash or "..", which parentOf() and nameOf() rely on. It is
    // kept as bytes because inotify and readdir() give names as bytes.
    const QString absolute = QDir::cleanPath(QFileInfo(location_).absoluteFilePath());
    auto session = std::make_shared<Session>(QFile::encodeName(absolute).toStdString());
    session->fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (session->fd < 0) {
        log_(QStringLiteral("OrvellaVividu: cannot watch the library for changes (%1); press Refresh after changes")
                 .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    session_ = std::move(session);
    events_ = new QSocketNotifier(session_->fd, QSocketNotifier::Read, this);
    connect(events_, &QSocketNotifier::activated, this, &LibraryWatcher::readEvents);
    // An empty folder name asks the walking thread to find out what is at the location, by
    // startSessionOn(), instead of walking a known folder.
    queueWalk(std::string());
}

void LibraryWatcher::stopWatching() {
    // The notifier goes first, while the session still holds its descriptor open.
    delete events_;
    events_ = nullptr;
    if (session_) {
        session_->stopped = true;
        session_.reset(); // its watches go once the walking thread lets go of it too
    }
    writes_.clear();
    fallback_.stop();
    settle_.stop();
    longest_.stop();
    recheck_.stop();
}

void LibraryWatcher::restart() {
    stopWatching();
    startSession();
    // Comes after stopWatching(), which stops the timers this starts. What happened between the
    // two sessions went unseen, so a change is announced in any case.
    noteChange();
}

void LibraryWatcher::queueWalk(std::string folder) {
    {
        std::lock_guard guard(walksLock_);
        walks_.push_back({session_, std::move(folder)});
    }
    // Counted up here and down in onWalked(), both on the main thread, so the count needs no lock.
    ++pendingWalks_;
    walksReady_.notify_one();
}

void LibraryWatcher::runWalks() {
    for (;;) {
        Walk walk;
        {
            std::unique_lock guard(walksLock_);
            walksReady_.wait(guard, [this] { return quitting_ || !walks_.empty(); });
            if (quitting_) {
                return;
            }
            walk = std::move(walks_.front());
            walks_.pop_front();
        }
        // No lock on the queue is held from here on: a walk may take long, and the main thread
        // must be able to queue more meanwhile.
        if (!walk.session->stopped) {
            if (walk.folder.empty()) {
                startSessionOn(*walk.session);
            } else {
                walkTree(*walk.session, walk.folder);
            }
        }
        // Let go before the wake-up: if the main thread has dropped this session already, its
        // watches are gone by the time onWalked() runs.
        walk.session.reset();
        wake();
    }
}

void LibraryWatcher::wake() {
    // An eventfd adds up what is written to it, so wake-ups that the main thread has not read yet
    // are merged but not lost.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof(one));
}

void LibraryWatcher::startSessionOn(Session& session) {
    int64_t budget = INT_MAX;
    // A budget from the options wins, zero included. Otherwise half of the free watches is taken:
    // with a limit of 8192 and 192 in use, (8192 - 192) / 2 = 4000. The lower bound of 1 holds
    // even when none are free, and without a known limit the budget stays at INT_MAX.
    if (options_.watchBudget >= 0) {
        budget = options_.watchBudget;
    } else if (const int64_t limit = InotifyWatches::limit(); limit > 0) {
        budget = std::clamp<int64_t>((limit - InotifyWatches::inUse()) / 2, 1, INT_MAX);
    }
    const std::string& location = session.location;
    struct stat info {};
    if (::stat(location.c_str(), &info) == 0) {
        const bool folder = S_ISDIR(info.st_mode);
        {
            std::lock_guard guard(session.lock);
            session.budget = budget;
            session.mode = folder ? Session::Mode::tree : Session::Mode::file;
            session.root = folder ? location : parentOf(location);
            session.fileName = folder ? std::string() : nameOf(location);
            if (!folder) {
                const LibraryKind::Kind kind = LibraryKind::of(QFile::decodeName(QByteArray::fromStdString(location)));
                session.companions = LibraryKind::companions(kind, session.fileName);
                session.database = kind == LibraryKind::strawberry || kind == LibraryKind::clementine;
            }
        }
        if (folder) {
            walkTree(session, location);
        } else {
            // The folder holding the file: a replacement by rename is an event there, not on the file.
            addWatch(session, session.root);
        }
        return;
    }
    // Not there (yet): the nearest folder above it that exists is watched for the next step.
    std::string missing = location;
    // With "/media/disk/Music" wanted and only "/media" there, `missing` climbs to "/media/disk":
    // "/media" is watched for the name "disk". Once that appears, a new session looks again, one
    // step nearer.
    while (missing != "/" && !isFolder(parentOf(missing))) {
        missing = parentOf(missing);
    }
    const std::string above = parentOf(missing);
    const int wd = ::inotify_add_watch(session.fd, above.c_str(), awaitEvents);
    std::lock_guard guard(session.lock);
    session.budget = budget;
    session.mode = Session::Mode::awaiting;
    session.root = above;
    session.awaitWd = wd;
    session.awaitName = nameOf(missing);
    if (wd >= 0) {
        session.folders[wd] = above;
    }
    // It may have appeared while the watch was being set.
    session.restartWanted = ::stat(location.c_str(), &info) == 0;
}

bool LibraryWatcher::addWatch(Session& session, const std::string& folder) {
    // Held from before the watch is set until its folder is noted. readEvents() reads under the
    // same lock, so it cannot meet an event whose descriptor is not in the map yet.
    std::lock_guard guard(session.lock);
    if (session.limited) {
        return false;
    }
    if (static_cast<int64_t>(session.folders.size()) >= session.budget) {
        session.limited = true;
        return false;
    }
    // For a folder watched already, the kernel gives the same descriptor again. A second walk thus
    // adds no entry, and it corrects the path of a folder that was renamed.
    const int wd = ::inotify_add_watch(session.fd, folder.c_str(), folderEvents);
    if (wd >= 0) {
        session.folders[wd] = folder;
        return true;
    }
    // The user's watches ran out before the budget did. Other failures, such as a folder that has
    // just gone or may not be read, concern this folder alone and do not end the walk.
    if (errno == ENOSPC) {
        session.limited = true;
    }
    return false;
}

void LibraryWatcher::walkTree(Session& session, const std::string& top) {
    // Made anew for each walk, so a later walk goes through folders that an earlier one has
    // watched. It takes the session's root, not `top`, because a link below a new folder can lead
    // up past that folder.
    FolderVisits visits(session.root);
    std::vector<std::string> pending{top};
    while (!pending.empty() && !session.stopped) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        struct stat info {};
        // stat() follows links, so this is where links to files and entries of unknown type are
        // sorted out.
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            continue;
        }
        const FolderVisits::Identity identity{info.st_dev, info.st_ino};
        if ((folder != session.root && visits.holdsRoot(identity)) || !visits.firstVisit(identity)) {
            continue; // a link up the tree (the load names it in the log), or a folder already watched
        }
        // The watch is set before the folder is listed. A subfolder made at that moment is then
        // either in the listing or in an event; the other way round it could be missed.
        if (!addWatch(session, folder)) {
            std::lock_guard guard(session.lock);
            if (session.limited) {
                return;
            }
            continue;
        }
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) {
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            // The test for a dot drops "." and ".." too. Some file systems give no type, so
            // DT_UNKNOWN goes on to the stat() above.
            if (entry->d_name[0] == '.' ||
                (entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)) {
                continue; // hidden folders are not part of the library
            }
            pending.push_back(folder + '/' + entry->d_name);
        }
        ::closedir(dir);
    }
}

void LibraryWatcher::onWalked() {
    uint64_t done = 0;
    // One read takes the whole sum and sets it back to zero: three walks finished since the last
    // call give 3.
    if (::read(wakeFd_, &done, sizeof(done)) == sizeof(done)) {
        pendingWalks_ = std::max<int64_t>(0, pendingWalks_ - static_cast<int64_t>(done));
    }
    if (!session_) {
        return;
    }
    bool limited = false;
    bool restartWanted = false;
    size_t watched = 0;
    {
        std::lock_guard guard(session_->lock);
        limited = session_->limited;
        // Taken and cleared in one step under the lock, so one request leads to one restart.
        restartWanted = std::exchange(session_->restartWanted, false);
        watched = session_->folders.size();
    }
    // A timer that already runs is left alone; otherwise each finished walk would push the next
    // check further away.
    if (limited && !fallback_.isActive()) {
        fallback_.start(options_.fallbackCheck);
        if (!limitLogged_) {
            limitLogged_ = true;
            log_(QStringLiteral("OrvellaVividu: %1 folders of the library are watched for changes, the share of the "
                                "system's inotify watches this bridge takes (half of those this user has free); the "
                                "library is checked every %2 minutes for the rest (raise fs.inotify.max_user_watches "
                                "to watch them all)")
                     .arg(watched)
                     .arg(std::chrono::duration_cast<std::chrono::minutes>(options_.fallbackCheck).count()));
        }
    }
    if (restartWanted) {
        restart();
    }
}

void LibraryWatcher::readEvents() {
    if (!session_) {
        return;
    }
    // Keeps the session, and with it the locked mutex, alive even though restart() below resets
    // session_.
    const std::shared_ptr<Session> session = session_;
    alignas(inotify_event) char buffer[16384];
    bool relevant = false;
    bool restartWanted = false;
    std::unique_lock guard(session->lock);
    const bool tree = session->mode == Session::Mode::tree;
    const bool file = session->mode == Session::Mode::file;
    for (;;) {
        const ssize_t length = ::read(session->fd, buffer, sizeof(buffer));
        if (length <= 0) {
            break; // EAGAIN: all read
        }
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Moved on before the event is looked at, so each `continue` below goes to the next
            // one. `len` includes the zero bytes that pad the name, which the string built from it
            // leaves out.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string name = event->len ? std::string(event->name) : std::string();
            const uint32_t mask = event->mask;
            if (mask & IN_Q_OVERFLOW) {
                // Events were lost, folders made meanwhile among them: walk the tree again.
                if (tree) {
                    queueWalk(session->root);
                }
                relevant = true;
                continue;
            }
            if (mask & IN_IGNORED) {
                session->folders.erase(event->wd);
                // The kernel sends IN_IGNORED when a watch is gone, after a deletion or an unmount
                // for instance. With no folder left the session would hear nothing more, so it
                // starts over.
                restartWanted = restartWanted || (session->folders.empty() && session->mode != Session::Mode::starting);
                continue;
            }
            const auto found = session->folders.find(event->wd);
            if (found == session->folders.end()) {
                continue;
            }
            const std::string& folder = found->second;
            if (session->mode == Session::Mode::awaiting) {
                // Either the next step towards the location appeared, or the folder waited in went
                // away itself; both need a new search for the nearest folder.
                restartWanted = restartWanted || (event->wd == session->awaitWd && name == session->awaitName) ||
                                (mask & (IN_DELETE_SELF | IN_MOVE_SELF));
                continue;
            }
            if (mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                // The music folder, or the folder holding the library file, went: start over.
                restartWanted = restartWanted || folder == session->root;
                relevant = true;
                continue;
            }
            if (mask & IN_ISDIR) {
                if (tree && (mask & (IN_CREATE | IN_MOVED_TO)) && name[0] != '.') {
                    // A new folder, perhaps with content already. (The walking thread never takes
                    // the queue's lock while it holds the session's.)
                    queueWalk(folder + '/' + name);
                }
                // In a tree, a folder that came, went or was renamed changes the songs found.
                // Beside a library file it means nothing.
                relevant = relevant || tree;
                continue;
            }
            const bool companion = file && std::find(session->companions.begin(), session->companions.end(), name) !=
                                                   session->companions.end();
            // These files bypass noteWrite(), so `writes_` does not hold them and fire() does not
            // wait for a file that its player keeps open.
            if (file && (companion || name == session->fileName) &&
                (session->database || LibraryKind::writtenInPlace(name))) {
                // A player's database is consistent at every commit, and the player keeps it
                // open: a write counts at once, not when the file is closed.
                relevant = relevant || (mask & (IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_DELETE)) != 0;
                continue;
            }
            // In file mode the folder can hold much else, so names must match exactly. In a tree
            // the name decides by its kind, and hidden files are passed over.
            const bool matters = file ? name == session->fileName || companion
                                      : name[0] != '.' && (MusicFolderReader::isAudioName(name) ||
                                                           MusicFolderReader::isPlaylistName(name));
            if (matters) {
                noteWrite(mask, folder + '/' + name);
                relevant = true;
            }
        }
    }
    // Released before restart() and noteChange(), which need nothing that it guards.
    guard.unlock();
    if (restartWanted) {
        restart();
        return;
    }
    if (relevant) {
        noteChange();
    }
}

void LibraryWatcher::noteWrite(uint32_t mask, const std::string& path) {
    const auto now = std::chrono::steady_clock::now();
    // Keeps `writes_` to files whose content may be incomplete. A creation or a write opens an
    // entry, closing the file marks it closed but leaves it for a short quiet time, and a rename
    // or deletion removes it.
    if (mask & (IN_CREATE | IN_MODIFY)) {
        Write& write = writes_[path];
        write.open = true;
        write.lastWrite = now;
    } else if (mask & IN_CLOSE_WRITE) {
        if (const auto found = writes_.find(path); found != writes_.end()) {
            found->second.open = false;
            found->second.lastWrite = now;
        }
    } else if (mask & (IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) {
        writes_.erase(path); // gone, or arrived whole by a rename
    }
    if (!writes_.empty() && !recheck_.isActive()) {
        // The timer repeats until recheckWrites() finds nothing left. The lower bound of 1 ms
        // matters for a tiny `settle`: an interval of zero would keep the event loop busy.
        recheck_.start(std::max<std::chrono::milliseconds>(options_.settle / 2, std::chrono::milliseconds(1)));
    }
}

bool LibraryWatcher::unfinished(const Write& write, std::chrono::steady_clock::time_point now) const {
    // A closed file must rest for half of `settle`: with 1000 ms, one closed 400 ms ago is
    // unfinished and one closed 600 ms ago is complete. An open one gets the longer
    // `stalledWrite`, after which a writer that stopped without closing no longer holds it back.
    return now - write.lastWrite < (write.open ? options_.stalledWrite : options_.settle / 2);
}

std::shared_ptr<const std::unordered_set<std::string>> LibraryWatcher::unfinishedFiles() {
    auto files = std::make_shared<std::unordered_set<std::string>>();
    const auto now = std::chrono::steady_clock::now();
    for (auto& [path, write] : writes_) {
        // Written for complete files as well, so the mark tells about the latest call alone.
        // recheckWrites() uses it to see which files need another announcement.
        write.leftOut = unfinished(write, now);
        if (write.leftOut) {
            files->insert(path);
        }
    }
    return files;
}

void LibraryWatcher::recheckWrites() {
    const auto now = std::chrono::steady_clock::now();
    bool complete = false;
    for (auto write = writes_.begin(); write != writes_.end();) {
        if (unfinished(write->second, now)) {
            ++write;
            continue;
        }
        // A file that was not left out needs no announcement of its own: the event that recorded
        // it has started the timers already.
        complete = complete || write->second.leftOut;
        write = writes_.erase(write);
    }
    if (writes_.empty()) {
        recheck_.stop();
    }
    if (complete) {
        noteChange(); // a load left it out: now it can be offered
    }
}

int LibraryWatcher::watchedFolders() const {
    if (!session_) {
        return 0;
    }
    std::lock_guard guard(session_->lock);
    // While waiting, the one watch is on a folder above the location, which is not part of the
    // library.
    return session_->mode == Session::Mode::awaiting ? 0 : static_cast<int>(session_->folders.size());
}

bool LibraryWatcher::limited() const {
    if (!session_) {
        return false;
    }
    std::lock_guard guard(session_->lock);
    return session_->limited;
}

bool LibraryWatcher::waitingForLocation() const {
    if (!session_) {
        return false;
    }
    std::lock_guard guard(session_->lock);
    return session_->mode == Session::Mode::awaiting;
}

void LibraryWatcher::noteChange() {
    // `settle_` starts again at each change, `longest_` does not. With 2 s and 30 s and a change
    // every second, the first would not run out, but the second fires 30 s after the first change.
    if (!longest_.isActive()) {
        longest_.start(options_.longest);
    }
    settle_.start(options_.settle);
}

void LibraryWatcher::fire() {
    // Either timer may have led here; both are stopped so that one burst is announced once.
    settle_.stop();
    longest_.stop();
    bool fileMode = false;
    if (session_) {
        // Held just to copy the mode: a slot connected to changed() may call watchedFolders() or
        // limited(), which take the same lock.
        std::lock_guard guard(session_->lock);
        fileMode = session_->mode == Session::Mode::file;
    }
    // The call also marks the files as left out, and that mark is what makes recheckWrites() start
    // the timers again when the writing ends. In a tree, one unfinished song does not hold back
    // the others.
    if (fileMode && !unfinishedFiles()->empty()) {
        return; // the library file is still being written: announced once it is complete
    }
    emit changed();
}
