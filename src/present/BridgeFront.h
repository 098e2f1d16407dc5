#pragma once

#include "activity/ActivityEvents.h"
#include "activity/TransferTracker.h"
#include "base/SettingsStore.h"
#include "config/VividuConfig.h"
#include "convert/ConversionProgress.h"
#include "present/LibraryChoice.h"
#include "present/SetupGuideModel.h"
#include "present/StatusInputs.h"
#include "present/StatusModel.h"

#include <QDateTime>
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

class AppState;

// The one door from the front ends (the popover, the tray icon, the guide, the headless output) to
// the running bridge: what they show, built from the bridge's state when it changed, one change
// signal (and the events one by one, for the headless output, which tells each), and the commands
// they give. The front ends include only this folder's headers and the floor's (the layering test
// holds them to it); what the door hands over of the layers below (a transfer, a song played, the
// conversions' progress) are plain values. Main thread only.
class BridgeFront : public QObject {
    Q_OBJECT
public:
    BridgeFront(AppState* state, std::shared_ptr<SettingsStore> settings, QString productSiteHost,
                QObject* parent = nullptr);

    const QString& productSiteHost() const { return productSiteHost_; }

    // The popover's input at `now` (the login state and the view's own flags are the caller's).
    // The surroundings (the LAN address, the telemetry switch) are read again only after a change
    // of state or `readSurroundingsAgain`, not on every transfer progress.
    StatusInput statusInput(const QDateTime& now, bool showQR);
    void readSurroundingsAgain() { surroundingsStale_ = true; }
    // The guide's input, built once per change of state: the library's place on disk is looked at
    // then, not at every redraw.
    const SetupGuideInput& guideInput();
    // Where the library is read from, and the music player whose library it is (empty for a
    // music folder or an exported file), as of the last change.
    const QString& libraryLocation();
    const QString& libraryPlayer();
    // Reads everything afresh at the next question, as after a change of state.
    void readAgain();

    ActiveFirewalls firewalls() const;
    uint16_t port() const;
    std::vector<LibraryChoice> foundLibraries() const;
    qint64 transfersInFlight() const;

    // What the headless output reads beside the popover's input.
    const VividuConfig& credentials() const;
    bool libraryLoading() const;
    int64_t libraryProgress() const;
    // Empty (nothing running, no problem) where the bridge converts nothing.
    ConversionProgress conversion() const;
    QString pairedWatchName() const;

    // "Refresh", "Check again": reads the library again.
    void reloadLibrary();
    // A library the person chose: remembered as the setting libraryPath, and read.
    void useLibrary(const QString& path);

signals:
    // `stateChanged`: the library, the server, the credentials, the firewall, a finished transfer
    // or a pairing changed. False: only counters moved (a transfer's or a conversion's progress).
    void changed(bool stateChanged);
    void transfersInFlightChanged();

    // The events, one by one.
    void serverChanged();
    void firewallsChanged();
    void credentialsChanged();
    void libraryLoadingChanged();
    void libraryProgressChanged();
    void conversionChanged();
    void transferBegan(const TransferTracker::Transfer& transfer);
    void transferEnded(const TransferTracker::LogEntry& outcome);
    // Another app has begun a song.
    void clientPlaying(const NowPlaying& playing);
    void watchPaired();

private:
    struct LibraryPlace {
        QString location;
        QString player;
        bool isFolder = false;
    };
    const LibraryPlace& library();

    AppState* state_;
    std::shared_ptr<SettingsStore> settings_;
    QString productSiteHost_;
    StatusSurroundings surroundings_;
    bool surroundingsStale_ = true;
    std::optional<SetupGuideInput> guideInput_;
    std::optional<LibraryPlace> library_;
};
