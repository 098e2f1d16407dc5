#pragma once

#include "activity/ActivityStore.h"
#include "base/BackgroundThreads.h"
#include "base/SettingsStore.h"
#include "base/SystemLog.h"
#include "base/ThreadMailbox.h"
#include "convert/Converter.h"
#include "library/load/LibraryKind.h"
#include "library/load/PlayerLibraries.h"
#include "library/snapshot/PublishedSnapshot.h"
#include "library/snapshot/LibraryLoadResult.h"
#include "library/snapshot/LoadRequest.h"
#include "library/watch/LibraryWatcher.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class QTimer;

// The library as the bridge serves it: numbered loads on threads of their own, of which only the
// newest counts (an older one still running is told to stop); the published snapshot; the load's
// progress; the watch on the library's folder; and the converter that makes copies for the
// snapshot's waiting songs. Main thread only.
class LibraryService : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // Runs on a thread of its own; must not touch shared state. The request says when a newer load
        // has replaced it (it may stop early: its outcome is not used) and which files a copy is
        // still writing (to be left out).
        std::function<LibraryLoadResult(const LoadRequest&)> load;
        // Where songs the watch cannot play are converted to (`load` must offer them from the
        // same folder); empty: no conversions.
        QString convertedCacheFolder;
        Converter::Options converter;
        // Where the library is read from now; it is watched for changes unless the setting
        // "watchLibrary" is off. None: nothing is watched.
        std::function<QString()> location;
        LibraryWatcher::Options watcher;
        // Counts up as `load` reads songs; none: no progress is shown.
        std::shared_ptr<std::atomic<int64_t>> progress;
        // Runs after each load, on its thread: the music players' libraries the user could choose
        // instead of the one in use (none: nothing is looked for).
        std::function<std::vector<PlayerLibraries::Found>()> discover;
        // While the music folder is not reachable, it is looked for this often (and when the
        // watch on it sees it come back); zero: only then.
        std::chrono::milliseconds unreachableRetry{10000};
    };

    // What the last load found at the library's location, looked at on the load's thread: the
    // main thread never waits on a disk or share that does not answer.
    struct Located {
        QString location;
        LibraryKind::Kind kind = LibraryKind::musicFolder;
        bool isFolder = false;
    };

    // `activity`: transfers to the watch hold conversions while they run; may be null.
    LibraryService(Environment environment, std::shared_ptr<SettingsStore> settings, LogSink log,
                   std::shared_ptr<PublishedSnapshot> index, ActivityStore* activity, QObject* parent = nullptr);
    ~LibraryService() override;

    // Starts a new numbered load and returns at once.
    void reload();

    SnapshotRef snapshot() const { return snapshot_; }
    // What the last load's look around found (see Environment::discover).
    const std::vector<PlayerLibraries::Found>& foundLibraries() const { return found_; }
    std::optional<QString> error() const { return error_; }
    // Whether the last load found the music folder not reachable (see LibraryLoadError).
    bool unreachable() const { return unreachable_; }
    // Of the last load that finished; empty before.
    const Located& located() const { return located_; }
    bool loading() const { return loading_; }
    // Songs read so far by the first load, or by a later one that has run for a second; else 0.
    int64_t progress() const { return progress_; }
    int64_t generation() const { return generation_; }
    LibraryWatcher* watcher() const { return watcher_; }
    // None when conversions are off.
    Converter* converter() const { return converter_; }

signals:
    // Emitted on every assignment, whether or not the value changed.
    void snapshotChanged();
    void errorChanged();
    void loadingChanged();
    void progressChanged();

private:
    void applyLoadResult(int64_t generation, const LibraryLoadResult& result,
                         std::vector<PlayerLibraries::Found> found, Located located);
    // Names the first songs found under another spelling of their path, once for as long as the
    // same songs are found so.
    void logRespelled(const LibrarySnapshot& snapshot);
    // Names the links of a music folder left out because they lead to a folder that holds it, once
    // for as long as the same ones are left out.
    void logLinksLeftOut(const LibrarySnapshot& snapshot);
    // Each of the load's notes once, not again at every reload.
    void logLoadNotes(const LibrarySnapshot& snapshot);
    void setSnapshot(SnapshotRef snapshot);
    void setError(std::optional<QString> error);
    void setLoading(bool loading);
    void updateWatch();
    void publishProgress();

    Environment environment_;
    std::shared_ptr<SettingsStore> settings_;
    LogSink log_;
    std::shared_ptr<PublishedSnapshot> published_;
    SnapshotRef snapshot_;
    std::optional<QString> error_;
    bool unreachable_ = false;
    Located located_;
    QTimer* unreachableRetry_ = nullptr;
    bool loading_ = false;
    Converter* converter_ = nullptr;
    LibraryWatcher* watcher_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    QElapsedTimer loadClock_;
    int64_t progress_ = 0;
    qint64 progressPublishedAt_ = 0; // on loadClock_
    int64_t progressBase_ = 0;       // the load counter when the running load started
    bool loaded_ = false;            // a load has finished, one way or the other
    int64_t generation_ = 0;
    QString respelledLogged_;
    QString linksLogged_;
    std::vector<PlayerLibraries::Found> found_;
    std::set<std::string> notesLogged_;
    std::shared_ptr<std::atomic<bool>> running_; // the newest load's "superseded" flag
    // Last, in this order: loads still running are told to stop and waited for, then what they
    // handed over and was not taken is dropped.
    ThreadMailbox mainThread_;
    BackgroundThreads loads_;
};
