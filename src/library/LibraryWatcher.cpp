#include "library/LibraryWatcher.h"

#include "library/MusicFolderReader.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <set>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t folderEvents = IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

LibraryWatcher::LibraryWatcher(Options options, LogSink log, QObject* parent)
    : QObject(parent), options_(options), log_(std::move(log)) {
    settle_.setSingleShot(true);
    longest_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, &LibraryWatcher::fire);
    connect(&longest_, &QTimer::timeout, this, &LibraryWatcher::fire);
    connect(&fallback_, &QTimer::timeout, this, &LibraryWatcher::changed);
}

LibraryWatcher::~LibraryWatcher() { stopWatching(); }

void LibraryWatcher::stopWatching() {
    delete notifier_;
    notifier_ = nullptr;
    if (fd_ >= 0) {
        ::close(fd_); // drops every watch
        fd_ = -1;
    }
    folders_.clear();
    limited_ = false;
    fallback_.stop();
    settle_.stop();
    longest_.stop();
}

void LibraryWatcher::watch(const QString& location) {
    if (location == location_ && (fd_ >= 0 || location.isEmpty())) {
        return;
    }
    stopWatching();
    location_ = location;
    if (location.isEmpty()) {
        return;
    }
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        log_(QStringLiteral("OrvellaVividu: cannot watch the library for changes (%1); press Refresh after changes")
                 .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LibraryWatcher::readEvents);

    const QFileInfo info(location);
    file_ = !info.isDir();
    if (file_) {
        // The folder holding the file: a replacement by rename is an event there, not on the file.
        fileName_ = QFile::encodeName(info.fileName()).toStdString();
        addWatch(QFile::encodeName(info.absolutePath()).toStdString());
    } else {
        addTree(QFile::encodeName(info.absoluteFilePath()).toStdString());
    }
}

bool LibraryWatcher::addWatch(const std::string& folder) {
    if (limited_) {
        return false;
    }
    const bool injectedLimit = options_.watchLimit >= 0 && static_cast<int>(folders_.size()) >= options_.watchLimit;
    const int wd = injectedLimit ? -1 : ::inotify_add_watch(fd_, folder.c_str(), folderEvents);
    if (wd >= 0) {
        folders_[wd] = folder;
        return true;
    }
    if (injectedLimit || errno == ENOSPC) {
        limited_ = true;
        fallback_.start(options_.fallbackCheck);
        if (!limitLogged_) {
            limitLogged_ = true;
            log_(QStringLiteral("OrvellaVividu: the system's limit of inotify watches is reached: %1 folders of the "
                                "library are watched for changes, and the library is checked every %2 minutes for "
                                "the rest (raise fs.inotify.max_user_watches to watch them all)")
                     .arg(folders_.size())
                     .arg(std::chrono::duration_cast<std::chrono::minutes>(options_.fallbackCheck).count()));
        }
    }
    return false;
}

void LibraryWatcher::addTree(const std::string& root) {
    // Folders reached through links count once: a link back up the tree is no endless descent.
    std::set<std::pair<dev_t, ino_t>> seen;
    std::vector<std::string> pending{root};
    while (!pending.empty() && !limited_) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !seen.insert({info.st_dev, info.st_ino}).second) {
            continue;
        }
        if (!addWatch(folder)) {
            continue;
        }
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) {
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." ||
                (entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)) {
                continue;
            }
            pending.push_back(folder + '/' + name);
        }
        ::closedir(dir);
    }
}

bool LibraryWatcher::matters(uint32_t mask, const std::string& name) const {
    if (mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF)) {
        return true; // events were lost, or a watched folder itself went
    }
    if (file_) {
        return name == fileName_;
    }
    if (mask & IN_ISDIR) {
        return true;
    }
    return MusicFolderReader::isAudioName(name) || MusicFolderReader::isPlaylistName(name);
}

void LibraryWatcher::readEvents() {
    alignas(inotify_event) char buffer[16384];
    bool relevant = false;
    for (;;) {
        const ssize_t length = ::read(fd_, buffer, sizeof(buffer));
        if (length <= 0) {
            break; // EAGAIN: all read
        }
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string name = event->len ? std::string(event->name) : std::string();
            if (event->mask & IN_IGNORED) {
                folders_.erase(event->wd);
                continue;
            }
            const auto folder = folders_.find(event->wd);
            if (!file_ && folder != folders_.end() && (event->mask & IN_ISDIR) &&
                (event->mask & (IN_CREATE | IN_MOVED_TO))) {
                addTree(folder->second + '/' + name); // a new folder, perhaps with content already
            }
            relevant = relevant || matters(event->mask, name);
        }
    }
    if (folders_.empty() && fd_ >= 0) {
        // Everything watched is gone (the folder was moved or deleted): watched again once the
        // next load names a location.
        stopWatching();
        location_.clear();
        relevant = true;
    }
    if (relevant) {
        noteChange();
    }
}

void LibraryWatcher::noteChange() {
    if (!longest_.isActive()) {
        longest_.start(options_.longest);
    }
    settle_.start(options_.settle);
}

void LibraryWatcher::fire() {
    settle_.stop();
    longest_.stop();
    emit changed();
}
