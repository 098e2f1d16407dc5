/*
 * Turns inotify events, folder walks and timers into one signal, changed. watch opens a
 * WatchSession whose walks go through walker_ and report to onWalked; readEvents sorts the events
 * and calls noteChange, which runs two timers that both end in fire. The session is shared with
 * the walking thread, so its mode, folders and flags are read under its lock, while the timers and
 * writes_ stay on the main thread and need none. A restart replaces the whole session; the flags
 * for messages logged once outlive it.
 */
#include "library/watch/LibraryWatcher.h"

#include "host/InotifyWatches.h"
#include "library/watch/WatchSession.h"
#include "library/watch/WatchWalker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

LibraryWatcher::LibraryWatcher(Options options, LogSink log, QObject* parent)
    : QObject(parent), options_(options), log_(std::move(log)), writes_(options.settle / 2, options.stalledWrite) {
    settle_.setSingleShot(true);
    longest_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, &LibraryWatcher::fire);
    connect(&longest_, &QTimer::timeout, this, &LibraryWatcher::fire);
    // The periodic check emits changed directly: it follows no event, so it neither gathers
    // changes nor passes through fire.
    connect(&fallback_, &QTimer::timeout, this, &LibraryWatcher::changed);
    connect(&recheck_, &QTimer::timeout, this, &LibraryWatcher::recheckWrites);
    connect(&poll_, &QTimer::timeout, this, [this] {
        // One poll at a time: a share that stopped answering holds one walk, not a queue of them.
        if (session_ && !session_->polling.exchange(true)) {
            walker_->queuePoll(session_);
        }
    });

    walker_ = new WatchWalker([this] { return watchBudget(); }, [this] { onWalked(); }, this);
    // The table of mounts changes when a drive is mounted: a location waited for may be there now.
    mountsFd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (mountsFd_ >= 0) {
        // The kernel reports a changed mount table as an exceptional condition on this descriptor,
        // not as new data to read, so a Read notifier would not do.
        mounts_ = new QSocketNotifier(mountsFd_, QSocketNotifier::Exception, this);
        connect(mounts_, &QSocketNotifier::activated, this, [this] {
            if (waitingForLocation()) {
                restart();
            }
        });
    }
}

LibraryWatcher::~LibraryWatcher() {
    stopWatching(); // a walk under way stops at its next folder
    delete walker_;
    // The notifier goes before its descriptor is closed, so that it never listens on a closed or
    // reused number.
    delete mounts_;
    if (mountsFd_ >= 0) {
        ::close(mountsFd_);
    }
}

void LibraryWatcher::watch(const QString& location) {
    // When the session could not be opened, session_ is null, so asking for the same location
    // again makes another attempt.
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
    const QString absolute = QDir::cleanPath(QFileInfo(location_).absoluteFilePath());
    auto session = std::make_shared<WatchSession>(QFile::encodeName(absolute).toStdString());
    if (session->fd < 0) {
        log_(QStringLiteral("OrvellaVividu: cannot watch the library for changes (%1); press Refresh after changes")
                 .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    // Has to be set before queueWalk: WatchSession::start reads it on the walking thread without
    // taking the lock.
    session->networkKindOf = options_.networkKind;
    session_ = std::move(session);
    events_ = new QSocketNotifier(session_->fd, QSocketNotifier::Read, this);
    connect(events_, &QSocketNotifier::activated, this, &LibraryWatcher::readEvents);
    queueWalk(std::string());
}

void LibraryWatcher::stopWatching() {
    // The notifier listens on the descriptor that the session closes when it is destroyed, so it
    // goes first.
    delete events_;
    events_ = nullptr;
    if (session_) {
        session_->stopped = true;
        session_.reset(); // its watches go once the walking thread lets go of it too
    }
    writes_.clear();
    fallback_.stop();
    poll_.stop();
    settle_.stop();
    longest_.stop();
    recheck_.stop();
}

void LibraryWatcher::restart() {
    stopWatching();
    startSession();
    // Comes after stopWatching, which stops settle_ and longest_ and would cancel a change noted
    // earlier. It also runs when no session could be opened, so the reload is still announced.
    noteChange();
}

void LibraryWatcher::queueWalk(std::string folder) { walker_->queue(session_, std::move(folder)); }

int64_t LibraryWatcher::watchBudget() const {
    if (options_.watchBudget >= 0) {
        return options_.watchBudget;
    }
    if (const int64_t limit = InotifyWatches::limit(); limit > 0) {
        // With a limit of 65536 and 5536 in use this gives 30000. The lower bound of 1 covers a
        // count in use that reaches or passes the limit, where the difference would be zero or
        // negative.
        return std::clamp<int64_t>((limit - InotifyWatches::inUse()) / 2, 1, INT_MAX);
    }
    return INT_MAX;
}

void LibraryWatcher::onWalked() {
    if (!session_) {
        return;
    }
    bool limited = false;
    bool restartWanted = false;
    size_t watched = 0;
    std::string network;
    bool polledChange = false;
    {
        std::lock_guard guard(session_->lock);
        limited = session_->limited;
        // restartWanted and pollChanged are read and cleared in one step under the lock: each
        // request is acted on once, and one that the walking thread sets afterwards waits for the
        // next call.
        restartWanted = std::exchange(session_->restartWanted, false);
        watched = session_->folders.size();
        network = session_->networkKind;
        polledChange = std::exchange(session_->pollChanged, false);
    }
    if (!network.empty() && options_.networkPoll.count() > 0 && !poll_.isActive()) {
        poll_.start(options_.networkPoll);
        // This first poll does not come from the timer, so it marks itself as under way; otherwise
        // a tick of poll_ could queue a second one beside it.
        session_->polling.store(true);
        walker_->queuePoll(session_); // what the files are now, for the next look to compare with
        if (!pollLogged_) {
            pollLogged_ = true;
            log_(QStringLiteral("OrvellaVividu: the library is on a network file system (%1), where changes made on "
                                "other computers are not reported: it is looked at every %2 s")
                     .arg(QString::fromStdString(network))
                     .arg(std::chrono::duration_cast<std::chrono::seconds>(options_.networkPoll).count()));
        }
    }
    if (polledChange) {
        noteChange();
    }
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
    // Stays last: restart replaces session_ and stops the timers started above.
    if (restartWanted) {
        restart();
    }
}

void LibraryWatcher::readEvents() {
    if (!session_) {
        return;
    }
    // This copy keeps the session alive to the end of the function, even after restart has reset
    // session_.
    const std::shared_ptr<WatchSession> session = session_;
    // The alignment is needed because the bytes are read in place as inotify_event. A read returns
    // whole events only, and an event with the longest name takes 272 bytes (16 and 256), so at
    // least one always fits.
    alignas(inotify_event) char buffer[16384];
    bool relevant = false;
    bool restartWanted = false;
    std::unique_lock guard(session->lock);
    const bool tree = session->mode == WatchSession::Mode::tree;
    for (;;) {
        const ssize_t length = ::read(session->fd, buffer, sizeof(buffer));
        if (length <= 0) {
            break; // EAGAIN: all read
        }
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // The kernel pads the name with null bytes up to len; building the string from the
            // pointer stops at the first one. Events about the watched folder itself carry no
            // name.
            const std::string name = event->len ? std::string(event->name) : std::string();
            const uint32_t mask = event->mask;
            // This event belongs to no watch (its wd is -1), so it has to be handled before the
            // lookup in folders, which would drop it. For a library file the one watch still
            // stands and a reload is enough.
            if (mask & IN_Q_OVERFLOW) {
                // Events were lost, folders made meanwhile among them: walk the tree again.
                if (tree) {
                    queueWalk(session->root);
                }
                relevant = true;
                continue;
            }
            // The kernel has removed this watch, so its number no longer means a folder. Once the
            // last one is gone nothing could report a change any more, hence the restart; while
            // the mode is still starting, an empty map is normal.
            if (mask & IN_IGNORED) {
                session->folders.erase(event->wd);
                restartWanted = restartWanted || (session->folders.empty() && session->mode != WatchSession::Mode::starting);
                continue;
            }
            const auto found = session->folders.find(event->wd);
            if (found == session->folders.end()) {
                continue;
            }
            const std::string& folder = found->second;
            if (session->mode == WatchSession::Mode::awaiting) {
                // Either the next missing part of the path has appeared, or the folder being
                // watched went itself. In both cases a new session looks again for the nearest
                // folder that exists.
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
                if ((mask & (IN_CREATE | IN_MOVED_TO)) && session->policy.walksNewFolder(name)) {
                    // A new folder, perhaps with content already. (The walking thread never takes
                    // the queue's lock while it holds the session's.)
                    queueWalk(folder + '/' + name);
                }
                // In a music folder any folder event counts, since a folder moved in or out brings
                // or takes its files without an event for each. Beside a library file, folders do
                // not matter.
                relevant = relevant || tree;
                continue;
            }
            // A close, a change of attributes and a move away give false here. A player's database
            // therefore counts on IN_MODIFY, while the IN_CLOSE_WRITE after it is ignored.
            switch (session->policy.ofFile(name, (mask & (IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_DELETE)) != 0)) {
            case ChangePolicy::Verdict::ignore: break;
            case ChangePolicy::Verdict::atOnce: relevant = true; break;
            case ChangePolicy::Verdict::whenWritten:
                // Only these files enter writes_. One with the verdict atOnce is never unfinished,
                // so fire does not hold back a database that its player keeps open.
                noteWrite(mask, folder + '/' + name);
                relevant = true;
                break;
            }
        }
    }
    guard.unlock();
    // restart notes a change itself, so relevant needs no separate look.
    if (restartWanted) {
        restart();
        return;
    }
    if (relevant) {
        noteChange();
    }
}

std::shared_ptr<const std::unordered_set<std::string>> LibraryWatcher::unfinishedFiles() {
    return writes_.unfinished(std::chrono::steady_clock::now());
}

// Keeps writes_ in step with one event. The order of the tests matters when bits are combined: a
// write outranks a close. A bare IN_ATTRIB matches none of them and records nothing, though the
// caller still counts it as a change.
void LibraryWatcher::noteWrite(uint32_t mask, const std::string& path) {
    const auto now = std::chrono::steady_clock::now();
    if (mask & (IN_CREATE | IN_MODIFY)) {
        writes_.note(WriteSettling::Change::written, path, now);
    } else if (mask & IN_CLOSE_WRITE) {
        writes_.note(WriteSettling::Change::closed, path, now);
    } else if (mask & (IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) {
        writes_.note(WriteSettling::Change::gone, path, now); // gone, or arrived whole by a rename
    }
    if (!writes_.empty() && !recheck_.isActive()) {
        // Half of the default 3000 ms gives a check every 1500 ms. The minimum of 1 ms matters for
        // a settle time of 0 or 1, since a QTimer with interval 0 fires on every pass of the event
        // loop.
        recheck_.start(std::max<std::chrono::milliseconds>(options_.settle / 2, std::chrono::milliseconds(1)));
    }
}

void LibraryWatcher::recheckWrites() {
    const bool leftOutComplete = writes_.settle(std::chrono::steady_clock::now());
    if (writes_.empty()) {
        recheck_.stop();
    }
    if (leftOutComplete) {
        noteChange(); // a load left it out: now it can be offered
    }
}

bool LibraryWatcher::walking() const { return walker_->pending() != 0; }

int LibraryWatcher::watchedFolders() const {
    if (!session_) {
        return 0;
    }
    std::lock_guard guard(session_->lock);
    // While awaiting, the one watch is on a folder above the location, which is not part of the
    // library.
    return session_->mode == WatchSession::Mode::awaiting ? 0 : static_cast<int>(session_->folders.size());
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
    return session_->mode == WatchSession::Mode::awaiting;
}

// settle_ starts anew with each change, longest_ only with the first of a series. With the
// defaults, changes at 0, 2, 4, 6 and 8 s keep moving settle_ (3, 5, 7, 9, 11 s), and longest_
// ends the wait at 10 s.
void LibraryWatcher::noteChange() {
    if (!longest_.isActive()) {
        longest_.start(options_.longest);
    }
    settle_.start(options_.settle);
}

void LibraryWatcher::fire() {
    // Whichever timer came first, both stop, so one series gives one announcement and the next
    // change opens a new series.
    settle_.stop();
    longest_.stop();
    bool fileMode = false;
    if (session_) {
        std::lock_guard guard(session_->lock);
        fileMode = session_->mode == WatchSession::Mode::file;
    }
    // Nothing is lost by returning: recheckWrites notes a change again when writes_ reports the
    // file complete. A music folder is announced regardless, as a load can leave out single files.
    if (fileMode && !unfinishedFiles()->empty()) {
        return; // the library file is still being written: announced once it is complete
    }
    emit changed();
}
