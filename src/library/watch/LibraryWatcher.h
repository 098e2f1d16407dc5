#pragma once

#include "base/SystemLog.h"
#include "host/FileSystems.h"
#include "library/watch/WriteSettling.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <unordered_set>

class QSocketNotifier;
class WatchWalker;
struct WatchSession;

// Watches what the library is read from, with inotify, and says when it changed in a way that can
// matter: for a library file, the file itself (written in place, or replaced by a rename as
// exporters do); for a music folder, audio files, playlists and folders anywhere below it,
// including folders made after the start. Changes are gathered until none has come for 3 s (and
// at most 10 s while they keep coming), so that a tagger rewriting a thousand files causes one or
// two reloads. Files that cannot matter (cover images, editors' temporary files) are ignored.
//
// A file being written counts once it is complete: every write extends the wait, and a file the
// watcher saw being written is unfinished (`unfinishedFiles`) until it was closed and has stayed
// still for half the settle time, or, still open, has had no write for `stalledWrite`. A load
// that left one out is followed by another once it is complete. A library file still being
// written is not announced until it is complete.
//
// Links are followed, each real folder once, never to a folder that holds the music folder.
// Hidden folders are not watched (the library leaves them out). At most a share of the user's
// inotify watches is taken (half of those free when watching starts, as the system counts them
// for all of this user's programs), so that editors, sync clients and file managers keep theirs;
// past it the folders watched so far stay watched, that is logged once, and the whole library is
// checked every 10 minutes instead. When events were lost (the queue overflowed), the tree is
// walked again. A location that does not exist yet (a drive mounted later) is waited for: the
// nearest folder above it that exists is watched, and so is the system's table of mounts.
//
// The walks that add watches run on a thread of the watcher's own, never on the caller's.
// Everything else: main thread only.
class LibraryWatcher : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds settle{3000};
        std::chrono::milliseconds longest{10000};
        std::chrono::milliseconds fallbackCheck{600000};
        std::chrono::milliseconds stalledWrite{60000};
        // The most watches to take; -1: half of what this user has free when watching starts.
        int watchBudget = -1;
        // On a network file system (NFS, SMB, sshfs), where inotify sees nothing that other
        // computers change, the files are looked at this often; 0: never.
        std::chrono::milliseconds networkPoll{60000};
        // Which network file system holds a folder, if one does.
        std::function<std::optional<std::string>(const std::string& folder)> networkKind = FileSystems::networkKind;
    };

    LibraryWatcher(Options options, LogSink log, QObject* parent = nullptr);
    ~LibraryWatcher() override;

    // Watches `location` (a library file or a music folder); the location being watched changes
    // nothing; empty: watches nothing. Returns at once: the walk runs on the watcher's thread.
    void watch(const QString& location);

    // Files seen being written that are not complete yet (absolute paths, as bytes): what a load
    // starting now leaves out. Each one left out is announced again once it is complete.
    std::shared_ptr<const std::unordered_set<std::string>> unfinishedFiles();

    int watchedFolders() const;
    bool limited() const;
    // A walk is still adding watches.
    bool walking() const;
    // The location does not exist: the nearest folder above it is watched for it to appear.
    bool waitingForLocation() const;

signals:
    // Changes have settled (or the periodic check came): time to reload.
    void changed();

private:
    void startSession();
    void stopWatching();
    void restart();
    void queueWalk(std::string folder);
    int64_t watchBudget() const;
    void onWalked();
    void readEvents();
    void noteWrite(uint32_t mask, const std::string& path);
    void recheckWrites();
    void noteChange();
    void fire();

    Options options_;
    LogSink log_;
    QString location_;
    std::shared_ptr<WatchSession> session_;
    QSocketNotifier* events_ = nullptr;
    QSocketNotifier* mounts_ = nullptr;
    int mountsFd_ = -1;
    bool limitLogged_ = false;
    WriteSettling writes_;
    QTimer settle_;
    QTimer longest_;
    QTimer fallback_;
    QTimer recheck_;
    QTimer poll_; // a network file system's files, looked at by the walker
    bool pollLogged_ = false;

    WatchWalker* walker_ = nullptr;
};
