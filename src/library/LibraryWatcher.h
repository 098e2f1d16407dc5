#pragma once

#include "base/SystemLog.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <string>
#include <unordered_map>

class QSocketNotifier;

// Watches what the library is read from, with inotify, and says when it changed in a way that can
// matter: for a library file, the file itself (written in place, or replaced by a rename as
// exporters do); for a music folder, audio files, playlists and folders anywhere below it,
// including folders made after the start. Changes are gathered until none has come for 3 s (and
// at most 10 s while they keep coming), so that a tagger rewriting a thousand files causes one or
// two reloads. Files that cannot matter (cover images, editors' temporary files) are ignored.
//
// When the system's limit of inotify watches is reached, the folders watched so far stay watched,
// the limit is logged once, and the whole library is checked every 10 minutes instead.
//
// Main thread only.
class LibraryWatcher : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds settle{3000};
        std::chrono::milliseconds longest{10000};
        std::chrono::milliseconds fallbackCheck{600000};
        int watchLimit = -1; // act as if the system allowed this many watches; -1: the system's own
    };

    LibraryWatcher(Options options, LogSink log, QObject* parent = nullptr);
    ~LibraryWatcher() override;

    // Watches `location` (a library file or a music folder); the location being watched changes
    // nothing; empty: watches nothing.
    void watch(const QString& location);
    int watchedFolders() const { return static_cast<int>(folders_.size()); }
    bool limited() const { return limited_; }

signals:
    // Changes have settled (or the periodic check came): time to reload.
    void changed();

private:
    void stopWatching();
    void addTree(const std::string& root);
    bool addWatch(const std::string& folder);
    void readEvents();
    bool matters(uint32_t mask, const std::string& name) const;
    void noteChange();
    void fire();

    Options options_;
    LogSink log_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::unordered_map<int, std::string> folders_; // watch descriptor -> folder
    QString location_;
    bool file_ = false;        // the location is a library file
    std::string fileName_;     // its name in the watched folder
    bool limited_ = false;
    bool limitLogged_ = false;
    QTimer settle_;
    QTimer longest_;
    QTimer fallback_;
};
