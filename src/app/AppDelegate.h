#pragma once

#include "core/AppState.h"
#include "shell/Autostart.h"
#include "shell/PopoverWindow.h"
#include "shell/TrayIcon.h"
#include "shell/TrayIcons.h"
#include "shell/UpdateChecker.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class ApprovalDialog;
class BridgeFront;
class QSystemTrayIcon;
class SetupWindowController;
class StatusView;

// The tray application: builds the bridge and wires the commands between its parts: the tray
// icon (TrayIcon), the popover (PopoverWindow with its StatusView), the setup guide on a first
// run, start at login (Autostart), About, "Choose Library…" (LibraryChooser) and updates.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    struct Environment {
        AppState::Environment state;
        QString productSiteHost = QStringLiteral("kestrand.dev");
        UpdateChecker::Environment updates;
        Autostart::Environment login;
        // How long to keep looking for a tray that starts after the app.
        int trayWaitMs = 60000;
        // The file or folder the library is read from, for showing it in the file manager.
        std::function<QString()> libraryLocation;
        // Asks for a music folder or a library file; nothing when the person cancels. None: the
        // desktop's file chooser.
        std::function<std::optional<QString>()> askLibraryPath;
        // Asks whether to quit while a song is being sent to the watch. None: a dialog.
        std::function<bool()> confirmQuitDuringTransfer;
        // Opens a folder in the file manager; false when nothing opened it. None: the desktop's.
        std::function<bool(const QUrl&)> openFolder;
        // Ends the application. None: QApplication::quit.
        std::function<void()> quitApplication;
    };

    explicit AppDelegate(Environment environment, QObject* parent = nullptr);
    ~AppDelegate() override;

    // Builds the bridge and everything the person sees of it; the guide shows on a first run.
    void start();
    void togglePopover();
    // Quit: asks first while a song is being sent to the watch. True when the application ends.
    bool quit();
    // Opened again while running: the setup guide while it is unfinished, else the popover (a
    // window where there is no tray), brought forward. True when a window shows.
    // `activationToken`: the one the later start was launched with, used to take the focus.
    bool showOnRelaunch(const QByteArray& activationToken = {});
    // "Choose Library…": asks for a music folder or a library file, remembers it as the setting
    // libraryPath and reads it.
    void chooseLibrary();

    AppState* state() const { return state_.get(); }
    BridgeFront* front() const { return front_; }
    Autostart* autostart() const { return autostart_; }
    TrayIcon* trayIcon() const { return trayIcon_; }
    QSystemTrayIcon* trayItem() const { return trayIcon_ ? trayIcon_->item() : nullptr; }
    QWidget* popover() const { return popover_->widget(); }
    StatusView* statusView() const { return statusView_; }
    SetupWindowController* setupWindow() const { return setupWindow_; }
    UpdateChecker* updateChecker() const { return updateChecker_; }

private:
    // The tray icon's look: the setting "trayIconStyle", else what the desktop's panel shows.
    TrayIcons::Look trayLook() const;
    // The window a question is asked from, and centred on.
    QWidget* askingWindow() const;
    void createTrayIcon();

    Environment environment_;
    std::shared_ptr<ApprovalDialog> approvalDialog_;
    std::unique_ptr<AppState> state_;
    BridgeFront* front_ = nullptr; // what the views see of the bridge
    Autostart* autostart_ = nullptr;
    SetupWindowController* setupWindow_ = nullptr;
    UpdateChecker* updateChecker_ = nullptr;
    PopoverWindow* popover_;
    StatusView* statusView_ = nullptr;
    TrayIcon* trayIcon_ = nullptr;
    QTimer trayWait_;
    QElapsedTimer trayWaitStarted_;
};
