/*
 * Holds one inotify descriptor and the map from its watch numbers to folder paths, and fills that
 * map for a music folder, a library file or a location that does not exist yet. start picks the
 * mode, and walkTree and addWatch then set the watches, while LibraryWatcher reads the events from
 * the same descriptor. What both threads use is changed under lock, but listing folders happens
 * outside it, so reading events need not wait for a slow disk. poll compares file states for
 * places where inotify misses changes.
 */
#include "library/watch/WatchSession.h"

#include "library/load/LibraryKind.h"
#include "library/sources/folder/FolderVisits.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <set>
#include <vector>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// IN_ONLYDIR makes adding the watch fail if something other than a folder has taken the path since
// it was looked at.
constexpr uint32_t folderEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                  IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// A folder above a location that does not exist yet: only what can make it appear.
constexpr uint32_t awaitEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// "/music/a.xml" gives "/music"; "/music" and a path without a slash give "/", so climbing with it
// always ends at the root.
std::string parentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// Without a slash, npos + 1 wraps to 0 and the whole text is the name.
std::string nameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

WatchSession::WatchSession(std::string where)
    : location(std::move(where)), fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

WatchSession::~WatchSession() {
    if (fd >= 0) {
        ::close(fd);
    }
}

void WatchSession::start(int64_t watchBudget) {
    struct stat info {};
    if (::stat(location.c_str(), &info) == 0) {
        const bool folder = S_ISDIR(info.st_mode);
        {
            std::lock_guard guard(lock);
            budget = watchBudget;
            mode = folder ? Mode::tree : Mode::file;
            root = folder ? location : parentOf(location);
            if (folder) {
                policy = ChangePolicy::tree();
            } else {
                const std::string fileName = nameOf(location);
                const LibraryKind::Kind kind = LibraryKind::of(QFile::decodeName(QByteArray::fromStdString(location)));
                const LibraryKind::Player* player = LibraryKind::player(kind);
                policy = ChangePolicy::file(fileName, LibraryKind::companions(kind, fileName),
                                            player && player->database);
            }
        }
        // Asked without the lock, so that readEvents is not held up while it runs; only storing
        // the answer takes the lock.
        if (networkKindOf) {
            const std::string kind = networkKindOf(folder ? location : parentOf(location)).value_or(std::string());
            std::lock_guard guard(lock);
            networkKind = kind;
        }
        if (folder) {
            walkTree(location);
        } else {
            // The folder is watched, not the file: a rename that replaces the file would leave a
            // watch on the old inode, while the folder reports the new one by name.
            addWatch(root);
        }
        return;
    }
    // Not there (yet): the nearest folder above it that exists is watched for the next step.
    std::string missing = location;
    // For "/media/usb/Music" with only "/media" there, missing climbs to "/media/usb", so "/media"
    // is watched for the name "usb". When that appears, a new session takes the next step down.
    while (missing != "/" && !isFolder(parentOf(missing))) {
        missing = parentOf(missing);
    }
    const std::string above = parentOf(missing);
    // Set before the lock is taken, so readEvents may meet an event whose number is not in folders
    // yet and drop it; the stat at the end makes up for that.
    const int wd = ::inotify_add_watch(fd, above.c_str(), awaitEvents);
    std::lock_guard guard(lock);
    budget = watchBudget;
    mode = Mode::awaiting;
    root = above;
    awaitWd = wd;
    awaitName = nameOf(missing);
    if (wd >= 0) {
        folders[wd] = above;
    }
    // It may have appeared while the watch was being set.
    restartWanted = ::stat(location.c_str(), &info) == 0;
}

// Adding the watch and recording its number happen under one lock, so readEvents cannot see an
// event of a new watch before folders knows it. Once limited is set it stays set for the session,
// and later calls add nothing.
bool WatchSession::addWatch(const std::string& folder) {
    std::lock_guard guard(lock);
    if (limited) {
        return false;
    }
    if (static_cast<int64_t>(folders.size()) >= budget) {
        limited = true;
        return false;
    }
    const int wd = ::inotify_add_watch(fd, folder.c_str(), folderEvents);
    if (wd >= 0) {
        folders[wd] = folder;
        return true;
    }
    // ENOSPC means the user's inotify watches are used up, so further folders would fail too.
    // Other errors, such as a folder that vanished or may not be read, concern this folder alone.
    if (errno == ENOSPC) {
        limited = true;
    }
    return false;
}

// Works through a list instead of calling itself, so deep trees need no deep stack. A repeated
// walk is harmless: inotify returns the same number for a folder already watched, and its entry is
// just written again.
void WatchSession::walkTree(const std::string& top) {
    FolderVisits visits(root);
    std::vector<std::string> pending{top};
    while (!pending.empty() && !stopped) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            continue;
        }
        const FolderVisits::Identity identity{info.st_dev, info.st_ino};
        if ((folder != root && visits.holdsRoot(identity)) || !visits.firstVisit(identity)) {
            continue; // a link up the tree (the load names it in the log), or a folder already watched
        }
        // The watch comes before the listing: a subfolder made earlier is found by readdir, one
        // made later is reported as an event. The other way round, one made in between would be
        // missed.
        if (!addWatch(folder)) {
            std::lock_guard guard(lock);
            if (limited) {
                return;
            }
            continue;
        }
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) {
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            // The test for the dot also skips "." and "..". Links and entries of unknown type go
            // on the list too, and the stat at the top of the loop sorts out those that are not
            // folders.
            if (entry->d_name[0] == '.' ||
                (entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)) {
                continue; // hidden folders are not part of the library
            }
            pending.push_back(folder + '/' + entry->d_name);
        }
        ::closedir(dir);
    }
}

void WatchSession::poll() {
    std::string top;
    Mode now = Mode::starting;
    ChangePolicy matters;
    {
        // Copied so that the listing below runs without the lock.
        std::lock_guard guard(lock);
        top = root;
        now = mode;
        matters = policy;
    }
    // Each file's name, size and time mixed into a sum: the order a folder lists in does not count.
    uint64_t sum = 0;
    const auto mix = [&sum](const std::string& path, const struct stat& info) {
        uint64_t h = 1469598103934665603ull;
        for (const char c : path) {
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        for (const int64_t n : {static_cast<int64_t>(info.st_size), static_cast<int64_t>(info.st_mtim.tv_sec),
                                static_cast<int64_t>(info.st_mtim.tv_nsec)}) {
            h = (h ^ static_cast<uint64_t>(n)) * 1099511628211ull;
        }
        // Adding is independent of order and simply wraps around on overflow. Since the path is
        // part of each hash, a renamed file changes the sum even when its size and time stay the
        // same.
        sum += h;
    };
    if (now == Mode::tree || now == Mode::file) {
        std::vector<std::string> folders{top};
        // Links are followed here, so device and inode are remembered to keep a link back up the
        // tree from looping for ever.
        std::set<std::pair<dev_t, ino_t>> seen;
        while (!folders.empty() && !stopped.load(std::memory_order_relaxed)) {
            const std::string folder = std::move(folders.back());
            folders.pop_back();
            DIR* dir = ::opendir(folder.c_str());
            if (!dir) {
                continue;
            }
            while (const dirent* entry = ::readdir(dir)) {
                const char* name = entry->d_name;
                if (name[0] == '.') {
                    continue;
                }
                struct stat info {};
                if (::fstatat(::dirfd(dir), name, &info, 0) != 0) {
                    continue;
                }
                const std::string path = folder + '/' + name;
                if (S_ISDIR(info.st_mode)) {
                    if (now == Mode::tree && seen.insert({info.st_dev, info.st_ino}).second) {
                        folders.push_back(path);
                        mix(path, info);
                    }
                } else if (matters.ofFile(name, true) != ChangePolicy::Verdict::ignore) {
                    // ofFile was asked as if the content had changed, because with false it would
                    // ignore a database and its changes would never show.
                    mix(path, info);
                }
            }
            ::closedir(dir);
        }
    }
    std::lock_guard guard(lock);
    // The first poll only sets the signature to compare with. A change found earlier stays noted
    // until onWalked takes it, even if this poll finds nothing new.
    pollChanged = pollChanged || (polled && sum != signature);
    signature = sum;
    polled = true;
}
