#pragma once

#include "activity/ActivityStore.h"
#include "announce/Announcer.h"
#include "convert/Converter.h"
#include "config/ConnectionInfo.h"
#include "config/FirewallCheck.h"
#include "config/VividuConfig.h"
#include "pairing/ApprovalPrompt.h"
#include "base/SettingsStore.h"
#include "base/SystemLog.h"
#include "library/LibraryIndex.h"
#include "library/LibraryWatcher.h"
#include "library/LibraryLoadResult.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class PairService;
class QNetworkAccessManager;
class QTimer;
class VividuServer;

// The one object that owns the running bridge. Built on the main thread; its constructor runs the
// whole start-up, and it offers `reloadLibrary` plus the observable state the user interface shows.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool libraryLoading READ libraryLoading NOTIFY libraryLoadingChanged)
public:
    // What start-up needs from the outside world; each piece can be replaced by a test.
    struct Environment {
        std::shared_ptr<SettingsStore> settings;
        LogSink log = SystemLog::sink();
        std::function<VividuConfig()> loadConfig;
        // Reads the credentials again without prompting, while there is no password (the keyring
        // was locked or absent); none: loadConfig.
        std::function<VividuConfig()> reloadConfig;
        // Finds the active host firewalls; runs on a pool thread; none: no check.
        std::function<ActiveFirewalls()> detectFirewalls;
        // Calls back when the keyring may have become readable; none: only reloadCredentials.
        std::function<void(QObject* owner, std::function<void()> changed)> watchKeyring;
        // Runs on a pool thread; must not touch shared state.
        std::function<LibraryLoadResult()> loadLibrary;
        uint16_t port = ConnectionInfo::bridgePort;
        // Keeps the computer awake during transfers; none: nothing is held.
        std::shared_ptr<SleepAssertionProvider> sleepProvider;
        // Where finished transfers are logged when "syncTelemetry" is on.
        QString syncLogPath;
        // The relay announcements; the relay host stays empty in tests, so nothing is sent.
        Announcer::Environment announcer;
        // Asks the user about pairing requests; none where nobody can be asked.
        std::shared_ptr<ApprovalPrompt> approvalPrompt;
        // Where songs the watch cannot play are converted to (`loadLibrary` must offer them from
        // the same folder); empty: no conversions.
        QString convertedCacheFolder;
        Converter::Options converter;
        // Where the library is read from now; the bridge watches it for changes unless the
        // setting "watchLibrary" is off. None: nothing is watched.
        std::function<QString()> libraryLocation;
        LibraryWatcher::Options watcher;
        // Counts up as `loadLibrary` reads songs; none: no progress is shown.
        std::shared_ptr<std::atomic<int64_t>> loadProgress;
    };

    explicit AppState(Environment environment, QObject* parent = nullptr);
    ~AppState() override;

    // Main thread only: starts a new numbered load and returns at once.
    void reloadLibrary();
    // Main thread: while there is no password, reads the credentials again; a password found is
    // used from then on by the server, pairing and the user interface.
    void reloadCredentials();

    const VividuConfig& config() const { return config_; }
    const std::shared_ptr<LibraryIndex>& index() const { return index_; }
    ActivityStore* activity() const { return activity_.get(); }
    VividuServer* server() const { return server_.get(); }
    // The port the bridge listens on (the one asked for until the server has started).
    uint16_t port() const;
    // The address the watch is told to use: the setting "lanAddress" when set, else the best
    // candidate of the interfaces as they are now.
    std::optional<QString> lanAddress() const;
    Announcer* announcer() const { return announcer_; }
    // None when conversions are off.
    Converter* converter() const { return converter_; }

    SnapshotRef snapshot() const { return snapshot_; }
    std::optional<QString> libraryError() const { return libraryError_; }
    std::optional<QString> serverError() const { return serverError_; }
    bool libraryLoading() const { return libraryLoading_; }
    // Songs read so far by the first load, or by a later one that has run for a second; else 0.
    int64_t libraryProgress() const { return libraryProgress_; }
    LibraryWatcher* watcher() const { return watcher_; }
    // The host firewalls found on (nothing until the check has answered).
    ActiveFirewalls firewalls() const { return firewalls_; }
    int64_t loadGeneration() const { return loadGeneration_; }

signals:
    // Emitted on every assignment, whether or not the value changed.
    void snapshotChanged();
    void libraryErrorChanged();
    void serverErrorChanged();
    void libraryLoadingChanged();
    void libraryProgressChanged();
    // The credentials changed (a password became readable).
    void configChanged();
    // The firewall check answered.
    void firewallsChanged();

private:
    void applyLoadResult(int64_t generation, const LibraryLoadResult& result);
    // Names the first songs found under another spelling of their path, once for as long as the
    // same songs are found so.
    void logRespelled(const LibrarySnapshot& snapshot);
    void setSnapshot(SnapshotRef snapshot);
    void setLibraryError(std::optional<QString> error);
    void setLibraryLoading(bool loading);
    void updateWatch();
    void publishProgress();

    Environment environment_;
    VividuConfig config_;
    std::shared_ptr<LibraryIndex> index_;
    std::shared_ptr<ActivityStore> activity_;
    SnapshotRef snapshot_;
    std::optional<QString> libraryError_;
    std::optional<QString> serverError_;
    bool libraryLoading_ = false;
    ActiveFirewalls firewalls_;
    std::unique_ptr<VividuServer> server_;
    QNetworkAccessManager* network_;
    Announcer* announcer_;
    Converter* converter_ = nullptr;
    LibraryWatcher* watcher_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    QElapsedTimer loadClock_;
    int64_t libraryProgress_ = 0;
    qint64 progressPublishedAt_ = 0; // on loadClock_
    int64_t progressBase_ = 0;       // the load counter when the running load started
    bool loaded_ = false;            // a load has finished, one way or the other
    std::weak_ptr<PairService> pairService_;
    QTimer* credentialRetry_ = nullptr;
    int64_t loadGeneration_ = 0;
    QString respelledLogged_;
};
