#pragma once

#include "activity/PlayCounts.h"

#include "activity/ActivityStore.h"
#include "announce/Announcer.h"
#include "base/BackgroundThreads.h"
#include "base/SettingsStore.h"
#include "base/SystemLog.h"
#include "base/ThreadMailbox.h"
#include "config/ConnectionInfo.h"
#include "config/VividuConfig.h"
#include "convert/Converter.h"
#include "core/CredentialWait.h"
#include "core/LibraryService.h"
#include "host/FirewallCheck.h"
#include "library/snapshot/PublishedSnapshot.h"
#include "pairing/ApprovalPrompt.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class PairService;
class QNetworkAccessManager;
class QTimer;
class VividuServer;

// The one object that owns the running bridge. Built on the main thread; its constructor runs the
// whole start-up in order (credentials, activity, server, relay, library, firewall check), and it
// offers the observable state the user interface shows. The library's duties live in
// `LibraryService`, the wait for a locked keyring in `CredentialWait`.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool libraryLoading READ libraryLoading NOTIFY libraryLoadingChanged)
public:
    // What start-up needs from the outside world; each piece can be replaced by a test.
    struct Environment {
        std::shared_ptr<SettingsStore> settings;
        LogSink log = SystemLog::sink();
        std::function<VividuConfig()> loadConfig;
        // While there is no password (the keyring was locked or absent); no reload: loadConfig.
        CredentialWait::Environment credentials;
        // Finds the active host firewalls; runs on a thread of its own; none: no check.
        std::function<ActiveFirewalls()> detectFirewalls;
        LibraryService::Environment library;
        uint16_t port = ConnectionInfo::bridgePort;
        // While another program holds the port, the server tries again this often.
        int portRetryMs = 3000;
        // Keeps the computer awake during transfers; none: nothing is held.
        std::shared_ptr<SleepAssertionProvider> sleepProvider;
        // Where finished transfers are logged when "syncTelemetry" is on.
        QString syncLogPath;
        QString playsPath; // where the apps' plays are kept; empty: not kept
        // The relay announcements; the relay host stays empty in tests, so nothing is sent.
        Announcer::Environment announcer;
        // Asks the user about pairing requests; none where nobody can be asked.
        std::shared_ptr<ApprovalPrompt> approvalPrompt;
    };

    explicit AppState(Environment environment, QObject* parent = nullptr);
    ~AppState() override;

    // Main thread only: starts a new numbered load and returns at once.
    void reloadLibrary() { library_->reload(); }

    const VividuConfig& config() const { return config_; }
    const std::shared_ptr<PublishedSnapshot>& published() const { return published_; }
    ActivityStore* activity() const { return activity_.get(); }
    VividuServer* server() const { return server_.get(); }
    LibraryService* library() const { return library_; }
    // The one network access manager of the program (the relay, the update check).
    QNetworkAccessManager* network() const { return network_; }
    // The port the bridge listens on (the one asked for until the server has started).
    uint16_t port() const;
    // The address the watch is told to use: the setting "lanAddress" when set, else the best
    // candidate of the interfaces as they are now.
    std::optional<QString> lanAddress() const;
    Announcer* announcer() const { return announcer_; }
    // None when conversions are off.
    Converter* converter() const { return library_->converter(); }

    SnapshotRef snapshot() const { return library_->snapshot(); }
    // Music players' libraries found that the user could use instead (see LibraryService).
    const std::vector<PlayerLibraries::Found>& foundLibraries() const { return library_->foundLibraries(); }
    std::optional<QString> libraryError() const { return library_->error(); }
    std::optional<QString> serverError() const { return serverError_; }
    bool libraryLoading() const { return library_->loading(); }
    // Songs read so far by the first load, or by a later one that has run for a second; else 0.
    int64_t libraryProgress() const { return library_->progress(); }
    LibraryWatcher* watcher() const { return library_->watcher(); }
    // The host firewalls found on (nothing until the check has answered).
    ActiveFirewalls firewalls() const { return firewalls_; }
    int64_t loadGeneration() const { return library_->generation(); }

signals:
    // The library's signals, passed on: emitted on every assignment, changed or not.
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
    void startServer();
    void waitForPort();
    void checkFirewalls();
    void useCredentials(const VividuConfig& fresh);

    Environment environment_;
    VividuConfig config_;
    std::shared_ptr<PublishedSnapshot> published_;
    std::shared_ptr<ActivityStore> activity_;
    std::shared_ptr<PlayCounts> plays_; // shared with the server, which records into it
    std::optional<QString> serverError_;
    ActiveFirewalls firewalls_;
    std::unique_ptr<VividuServer> server_;
    QTimer* portRetry_ = nullptr; // while the port is held by another program
    QNetworkAccessManager* network_;
    Announcer* announcer_ = nullptr;
    LibraryService* library_ = nullptr;
    CredentialWait* credentialWait_ = nullptr;
    std::weak_ptr<PairService> pairService_;
    // Last, in this order: the firewall check still running is waited for, then its answer, if
    // not taken yet, is dropped.
    ThreadMailbox mainThread_;
    BackgroundThreads checks_;
};
