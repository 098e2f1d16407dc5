#pragma once

#include "core/AppState.h"
#include "library/load/PlayerLibraries.h"
#include "shell/LoginItem.h"
#include "shell/TrayIcons.h"
#include "shell/UpdateChecker.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class ApprovalDialog;
class QMenu;
class QSystemTrayIcon;
class SetupWindowController;
class StatusView;

// The tray application: builds the bridge, the tray icon that follows transfers, the popover,
// the setup guide on a first run, start at login, About and updates.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    struct Environment {
        AppState::Environment state;
        QString productSiteHost = QStringLiteral("kestrand.dev");
        UpdateChecker::Environment updates;
        LoginItem::Environment login;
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

    void applicationDidFinishLaunching();
    void togglePopover();
    // Quit: asks first while a song is being sent to the watch. True when the application ends.
    bool quit();
    // The tray icon's tooltip: the state in a few words ("Ready · 3 playlists").
    QString trayToolTip() const;
    // Opened again while running: the setup guide while it is unfinished, else the popover (a
    // window where there is no tray), brought forward. True when a window shows.
    bool showOnRelaunch();
    // "Choose Library…": asks for a music folder or a library file, remembers it as the setting
    // libraryPath and reads it.
    void chooseLibrary();

    AppState* state() const { return state_.get(); }
    LoginItem* loginItem() const { return loginItem_; }
    QSystemTrayIcon* statusItem() const { return statusItem_; }
    QWidget* popover() const { return popover_; }
    StatusView* statusView() const { return statusView_; }
    SetupWindowController* setupWindow() const { return setupWindow_; }
    UpdateChecker* updaterController() const { return updater_; }
    // The symbol the icon shows now, and how many times an image was set.
    QString currentSymbol() const { return currentSymbol_; }
    int iconUpdates() const { return iconUpdates_; }

private:
    // Offers the music players' libraries `found` first, then a music folder or a library file.
    // The tray icon's look: the setting "trayIconStyle", else what the desktop's panel shows.
    TrayIcons::Look trayLook() const;
    static std::optional<QString> askForLibraryPath(QWidget* parent, const std::vector<PlayerLibraries::Found>& found);
    void createStatusItem();
    void setSymbol(const QString& symbol);
    void placePopover();
    void presentUpdate(const UpdateChecker::Result& result);
    bool eventFilter(QObject* watched, QEvent* event) override;

    Environment environment_;
    std::shared_ptr<ApprovalDialog> approvalDialog_;
    std::unique_ptr<AppState> state_;
    LoginItem* loginItem_ = nullptr;
    SetupWindowController* setupWindow_ = nullptr;
    UpdateChecker* updater_ = nullptr;
    QPointer<QWidget> popover_;
    StatusView* statusView_ = nullptr;
    QSystemTrayIcon* statusItem_ = nullptr;
    QMenu* trayMenu_ = nullptr; // the icon's menu: some panels show only that
    QTimer trayWait_;
    QElapsedTimer trayWaitStarted_;
    QString lastMappedSymbol_;
    QString currentSymbol_;
    int iconUpdates_ = 0;
};
