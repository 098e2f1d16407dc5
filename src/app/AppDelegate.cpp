#include "app/AppDelegate.h"

#include "base/UserSettings.h"

#include "present/BridgeFront.h"
#include "present/TrayWords.h"
#include "shell/AboutPanel.h"
#include "shell/ApprovalDialog.h"
#include "shell/SetupWindowController.h"
#include "shell/LibraryChooser.h"
#include "shell/PopoverPlacement.h"
#include "shell/StatusView.h"
#include "shell/UpdateDialog.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QUrl>

AppDelegate::AppDelegate(Environment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)), popover_(new PopoverWindow(this)) {}

AppDelegate::~AppDelegate() {
    // The views go before the bridge they show.
    delete popover_;
    popover_ = nullptr;
    delete trayIcon_;
    // The update check uses the state's network access manager: it goes before the state.
    delete updateChecker_;
    updateChecker_ = nullptr;
}

void AppDelegate::start() {
    // No main window: closing the guide or the popover never ends the application.
    QApplication::setQuitOnLastWindowClosed(false);
    // The windows' icon: the installed one, or, run from a build, the watch the tray shows.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("orvella-vividu"),
                                                 TrayIcons::icon(TrayIcons::statusSymbolName(0), TrayIcons::Look{})));

    approvalDialog_ = std::make_shared<ApprovalDialog>();
    AppState::Environment stateEnvironment = environment_.state;
    stateEnvironment.approvalPrompt = approvalDialog_;
    state_ = std::make_unique<AppState>(std::move(stateEnvironment));
    front_ = new BridgeFront(state_.get(), environment_.state.settings, environment_.productSiteHost, this);
    const std::shared_ptr<SettingsStore> settings = environment_.state.settings;

    Autostart::Environment login = environment_.login;
    login.settings = settings;
    autostart_ = new Autostart(login, this);

    QPointer<AppDelegate> self(this);
    setupWindow_ = new SetupWindowController(
        front_, settings, [self] {
            if (self) {
                self->chooseLibrary();
            }
        },
        this);
    // Start at login is the user's choice, asked in the guide; off until the user says yes.
    setupWindow_->setLoginCommands(
        [self] { return self && self->autostart_->status() == AutostartStatus::enabled; },
        [self](bool enabled) {
            if (self) {
                self->autostart_->setEnabled(enabled);
            }
        });

    UpdateChecker::Environment updates = environment_.updates;
    updates.remind = [self](const UpdateChecker::Result& result) {
        if (self && self->trayIcon_) {
            self->trayIcon_->showMessage(AppDelegate::tr("Version %1 is available. Choose Check for Updates… to get it.")
                                             .arg(result.latest.toString()));
        }
    };
    updates.present = [](const UpdateChecker::Result& result) { UpdateDialog::present(result); };
    // No feed (a distribution's package, or the setting emptied): no update check and no menu item.
    if (updates.feed.isValid() && !updates.feed.isEmpty()) {
        updateChecker_ = new UpdateChecker(updates, state_->network(), this);
        updateChecker_->start();
    }

    StatusView::Commands commands;
    commands.loginStatus = [self] { return self ? self->autostart_->status() : AutostartStatus::notRegistered; };
    commands.loginError = [self] { return self ? self->autostart_->error() : std::nullopt; };
    commands.setLoginEnabled = [self](bool enabled) {
        if (self) {
            self->autostart_->setEnabled(enabled);
        }
    };
    commands.openAutostartSettings = [self] {
        if (self) {
            self->autostart_->openAutostartSettings();
        }
    };
    commands.chooseLibrary = [self] {
        if (self) {
            self->chooseLibrary();
        }
    };
    commands.showLibraryFolder = [self, location = environment_.libraryLocation, open = environment_.openFolder] {
        // The library where it lives, in the file manager, so its files and permissions can be seen to.
        if (!location) {
            return;
        }
        const QFileInfo library(location());
        const QString folder = library.isDir() ? library.absoluteFilePath() : library.absolutePath();
        const QUrl url = QUrl::fromLocalFile(folder);
        if (open ? open(url) : QDesktopServices::openUrl(url)) {
            return;
        }
        // No file manager: at least the path, to copy.
        auto* box = new QMessageBox(QMessageBox::Information, AppDelegate::tr("Show Library Folder"),
                                    AppDelegate::tr("No file manager opened the library folder. It is:"),
                                    QMessageBox::Ok, self ? self->popover_->widget() : nullptr);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setInformativeText(folder);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->show();
    };
    commands.showSetupGuide = [self] {
        if (self) {
            self->setupWindow_->show();
        }
    };
    if (updateChecker_) {
        commands.checkForUpdates = [self] {
            if (self && self->updateChecker_) {
                self->updateChecker_->checkForUpdates();
            }
        };
    }
    commands.showAbout = [self] {
        if (self) {
            AboutPanel::show(self->environment_.productSiteHost);
        }
    };
    commands.quit = [self] {
        if (self) {
            self->quit();
        }
    };
    commands.openLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    statusView_ = new StatusView(front_, commands, systemNow, popover_->widget());
    popover_->setContent(statusView_);
    connect(autostart_, &Autostart::statusChanged, statusView_, &StatusView::refresh);
    connect(autostart_, &Autostart::errorChanged, statusView_, &StatusView::refresh);

    createTrayIcon();

    if (!settings->readBool(SettingsKeys::setupGuideDismissed)) {
        setupWindow_->show();
    }
}

void AppDelegate::createTrayIcon() {
    TrayIcon::Commands commands;
    commands.activated = [this] { togglePopover(); };
    commands.open = [this] { showOnRelaunch(); };
    commands.showQrCode = [this] {
        statusView_->setShowQR(true);
        if (!popover_->widget()->isVisible()) {
            togglePopover();
        }
    };
    commands.chooseLibrary = [this] { chooseLibrary(); };
    commands.quit = [this] { quit(); };
    trayIcon_ = new TrayIcon(front_, [this] { return trayLook(); }, std::move(commands));
    // Where a window cannot place itself (Wayland), the popover is a small window the compositor
    // places.
    const PopoverWindow::Form trayForm =
        PopoverPlacement::windowCanPlaceItself(QGuiApplication::platformName(), qEnvironmentVariable("XDG_SESSION_TYPE"),
                                               qEnvironmentVariable("WAYLAND_DISPLAY"))
            ? PopoverWindow::Form::popup
            : PopoverWindow::Form::trayWindow;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        popover_->setForm(trayForm);
        trayIcon_->show();
        return;
    }
    // No tray (yet): the popover opens as a small window that says how to get a tray, and the
    // tray is looked for again for a while, since a panel may start after the application.
    // Closed, the window minimises (a second start brings it back); Quit ends the bridge.
    setupWindow_->setTrayShown(false);
    popover_->setWindowNote(TrayWords::windowNote(qEnvironmentVariable("XDG_CURRENT_DESKTOP")));
    popover_->setForm(PopoverWindow::Form::ownWindow);
    trayWaitStarted_.start();
    trayWait_.setInterval(2000);
    connect(&trayWait_, &QTimer::timeout, this, [this, trayForm] {
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            trayIcon_->show();
            popover_->setForm(trayForm);
            setupWindow_->setTrayShown(true);
        } else if (trayWaitStarted_.elapsed() < environment_.trayWaitMs) {
            return;
        }
        trayWait_.stop();
    });
    trayWait_.start();
}

void AppDelegate::chooseLibrary() {
    const std::optional<QString> chosen =
        environment_.askLibraryPath ? environment_.askLibraryPath()
                                    : LibraryChooser::ask(askingWindow(), front_->foundLibraries());
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    front_->useLibrary(*chosen);
}

QWidget* AppDelegate::askingWindow() const {
    // The window the person is in (the guide's Choose…, or the popover's); the popover when none is.
    QWidget* guide = setupWindow_ ? setupWindow_->window() : nullptr;
    if (guide && guide->isVisible() && (guide->isActiveWindow() || !popover_->widget()->isVisible())) {
        return guide;
    }
    return popover_->widget();
}

TrayIcons::Look AppDelegate::trayLook() const {
    switch (UserSettings::trayIconStyle(*environment_.state.settings)) {
    case UserSettings::TrayIconStyle::colour: return {};
    case UserSettings::TrayIconStyle::symbolic: return {TrayIcons::Style::symbolic, QColor(0xf6, 0xf5, 0xf4)};
    case UserSettings::TrayIconStyle::automatic: break;
    }
    return TrayIcons::lookFor(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

bool AppDelegate::quit() {
    if (front_ && front_->transfersInFlight() > 0) {
        const bool quitAnyway = environment_.confirmQuitDuringTransfer
                                    ? environment_.confirmQuitDuringTransfer()
                                    : QMessageBox::question(popover_->widget(), AppDelegate::tr("Quit Orvella Vividu"),
                                                            AppDelegate::tr("A song is being sent to your watch. Quit anyway?"),
                                                            QMessageBox::Yes | QMessageBox::Cancel,
                                                            QMessageBox::Cancel) == QMessageBox::Yes;
        if (!quitAnyway) {
            return false;
        }
    }
    if (environment_.quitApplication) {
        environment_.quitApplication();
    } else {
        // Not QApplication::quit, which a window that will not close cancels: the popover shown as
        // a window without a tray only minimizes when closed.
        QCoreApplication::exit(0);
    }
    return true;
}


bool AppDelegate::showOnRelaunch(const QByteArray& activationToken) {
    // On Wayland a window takes the focus with the token of the launch that asked for it (Qt reads
    // it as it activates the window); without one the compositor may only flag the window.
    if (!activationToken.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    }
    if (!environment_.state.settings || !environment_.state.settings->readBool(SettingsKeys::setupGuideDismissed)) {
        setupWindow_->show();
        return true;
    }
    QWidget* popover = popover_->widget();
    if (!popover) {
        return false;
    }
    if (!popover->isVisible()) {
        togglePopover();
    } else {
        popover_->bringForward();
    }
    return popover->isVisible();
}

void AppDelegate::togglePopover() {
    popover_->toggle(trayIcon_ ? trayIcon_->geometry() : QRect(), trayIcon_ ? trayIcon_->clickedAt() : QCursor::pos(), [this] {
        autostart_->refresh(); // the checkbox shows the current state
        statusView_->refresh();
    });
}
