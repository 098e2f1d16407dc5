/*
 * Wires the bridge's state to a tray icon, a popover, a setup guide and the dialogs around them.
 * The constructor makes only an empty popover; applicationDidFinishLaunching() comes next and
 * creates the state, the guide and the status view that the other methods use. Commands from the
 * popover and from the tray menu end in the same methods here, such as chooseLibrary() and quit().
 * Changes flow the other way by signals: transfer counts reach setSymbol(), state changes the
 * tooltip, login changes the status view. A function supplied in the environment replaces the
 * built-in dialog or call.
 */
#include "shell/AppDelegate.h"

#include "base/UserSettings.h"

#include "shell/AboutPanel.h"
#include "shell/AccessibleWindow.h"
#include "shell/ApprovalDialog.h"
#include "shell/SetupWindowController.h"
#include "shell/StatusView.h"
#include "shell/TrayIcons.h"
#include "present/StatusInputs.h"
#include "present/StatusModel.h"
#include "present/StatusSource.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QVBoxLayout>

AppDelegate::AppDelegate(Environment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {
    // The popover is created empty with the delegate, and never replaced.
    popover_ = new QWidget(nullptr, Qt::Popup);
    popover_->setObjectName(QStringLiteral("popover"));
    popover_->setWindowTitle(QStringLiteral("Orvella Vividu")); // what a screen reader names it
    AccessibleWindow::mark(popover_);
    new QVBoxLayout(popover_);
    popover_->layout()->setContentsMargins(0, 0, 0, 0);
    // The window takes its size from its content, so it grows and shrinks with the status view and
    // cannot be resized by hand.
    popover_->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

AppDelegate::~AppDelegate() {
    // The popover goes first and takes the status view, its child, with it, while the state that
    // view was given still exists: state_ is a member and is destroyed only after this body. The
    // tray icon does not own its menu, so both are deleted here.
    delete popover_;
    delete statusItem_;
    delete trayMenu_;
    // The update check uses the state's network access manager: it goes before the state.
    delete updater_;
    updater_ = nullptr;
}

void AppDelegate::applicationDidFinishLaunching() {
    // No main window: closing the guide or the popover never ends the application.
    QApplication::setQuitOnLastWindowClosed(false);

    approvalDialog_ = std::make_shared<ApprovalDialog>();
    // A copy takes the dialog and is moved into the state; environment_.state stays whole, because
    // chooseLibrary(), trayLook() and showOnRelaunch() use its settings later.
    AppState::Environment stateEnvironment = environment_.state;
    stateEnvironment.approvalPrompt = approvalDialog_;
    state_ = std::make_unique<AppState>(std::move(stateEnvironment));
    const std::shared_ptr<SettingsStore> settings = environment_.state.settings;

    LoginItem::Environment login = environment_.login;
    login.settings = settings;
    loginItem_ = new LoginItem(login, this);

    // The callbacks below may be kept by other objects. This pointer turns null when the delegate
    // is destroyed, so each callback can check for that before it uses the delegate.
    QPointer<AppDelegate> self(this);
    setupWindow_ = new SetupWindowController(
        state_.get(), settings, environment_.productSiteHost, [self] {
            if (self) {
                self->chooseLibrary();
            }
        },
        this);

    UpdateChecker::Environment updates = environment_.updates;
    // A reminder is dropped while there is no status item, and createStatusItem() makes that only
    // further down, after the checker has started.
    updates.remind = [self](const UpdateChecker::Result& result) {
        if (self && self->statusItem_) {
            self->statusItem_->showMessage(
                QStringLiteral("Orvella Vividu"),
                AppDelegate::tr("Version %1 is available. Choose Check for Updates… to get it.")
                    .arg(result.latest.toString()),
                QSystemTrayIcon::Information, 10000);
        }
    };
    updates.present = [self](const UpdateChecker::Result& result) {
        if (self) {
            self->presentUpdate(result);
        }
    };
    // No feed (a distribution's package, or the setting emptied): no update check and no menu item.
    if (updates.feed.isValid() && !updates.feed.isEmpty()) {
        updater_ = new UpdateChecker(updates, state_->network(), this);
        updater_->start();
    }

    StatusView::Commands commands;
    commands.loginStatus = [self] { return self ? self->loginItem_->status() : LoginItemStatus::notRegistered; };
    commands.loginError = [self] { return self ? self->loginItem_->error() : std::nullopt; };
    commands.setLoginEnabled = [self](bool enabled) {
        if (self) {
            self->loginItem_->setEnabled(enabled);
        }
    };
    commands.openLoginItems = [self] {
        if (self) {
            self->loginItem_->openLoginItemsSettings();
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
        // A library file opens the folder it is in: /music/Library.xml gives /music, while the
        // directory /music gives itself. A path that does not exist is no directory either, so it
        // also gives its parent.
        const QString folder = library.isDir() ? library.absoluteFilePath() : library.absolutePath();
        const QUrl url = QUrl::fromLocalFile(folder);
        if (open ? open(url) : QDesktopServices::openUrl(url)) {
            return;
        }
        // No file manager: at least the path, to copy.
        auto* box = new QMessageBox(QMessageBox::Information, AppDelegate::tr("Show Library Folder"),
                                    AppDelegate::tr("No file manager opened the library folder. It is:"),
                                    QMessageBox::Ok, self ? self->popover_.data() : nullptr);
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
    if (updater_) {
        commands.checkForUpdates = [self] {
            if (self && self->updater_) {
                self->updater_->checkForUpdates();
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
    statusView_ = new StatusView(state_.get(), commands, environment_.productSiteHost, systemNow, popover_);
    popover_->layout()->addWidget(statusView_);
    connect(loginItem_, &LoginItem::statusChanged, statusView_, &StatusView::refresh);
    connect(loginItem_, &LoginItem::errorChanged, statusView_, &StatusView::refresh);

    // Comes after the status view is in place: the menu acts on it, and without a tray the popover
    // is shown from in here.
    createStatusItem();

    // The icon follows the number of transfers in flight; a repeated symbol sets no image.
    lastMappedSymbol_ = TrayIcons::statusSymbolName(0);
    connect(state_->activity(), &ActivityStore::inFlightCountChanged, this, [this] {
        const QString symbol = TrayIcons::statusSymbolName(state_->activity()->inFlightCount());
        if (symbol == lastMappedSymbol_) {
            return;
        }
        // The symbol is remembered at once but the icon is set from the event loop. If the symbol
        // changes twice before that, both calls run in order and the last one wins; currentSymbol_
        // lags until then.
        lastMappedSymbol_ = symbol;
        QMetaObject::invokeMethod(this, [this, symbol] { setSymbol(symbol); }, Qt::QueuedConnection);
    });

    // Runs after statusChanged and errorChanged are connected, so a change signalled during
    // registration reaches the view.
    loginItem_->registerOnFirstLaunch();
    if (!settings->readBool(SettingsKeys::setupGuideDismissed)) {
        setupWindow_->show();
    }
}

void AppDelegate::createStatusItem() {
    statusItem_ = new QSystemTrayIcon;
    setSymbol(TrayIcons::statusSymbolName(0));
    // Some panels show only an item's menu, never its popover: the commands that matter are there too.
    trayMenu_ = new QMenu;
    trayMenu_->addAction(AppDelegate::tr("Open"), this, [this] { showOnRelaunch(); });
    trayMenu_->addAction(AppDelegate::tr("Show QR Code"), this, [this] {
        // The QR code is asked for first, before the popover is measured. Toggling an open popover
        // would hide it, so only a closed one is toggled.
        statusView_->setShowQR(true);
        if (!popover_->isVisible()) {
            togglePopover();
        }
    });
    trayMenu_->addAction(AppDelegate::tr("Refresh Library"), this, [this] { state_->reloadLibrary(); });
    trayMenu_->addAction(AppDelegate::tr("Choose Library…"), this, [this] { chooseLibrary(); });
    trayMenu_->addSeparator();
    trayMenu_->addAction(AppDelegate::tr("Quit"), this, [this] { quit(); });
    statusItem_->setContextMenu(trayMenu_);
    // The tooltip follows the state.
    auto* source = new StatusSource(state_.get(), this);
    connect(source, &StatusSource::changed, this, [this] { statusItem_->setToolTip(trayToolTip()); });
    statusItem_->setToolTip(trayToolTip());
    connect(statusItem_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
            togglePopover();
        }
    });
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        statusItem_->show();
        return;
    }
    // No tray (yet): the popover opens as a small window, and the tray is looked for again for a
    // while, since a panel may start after the application. Closed, the window goes to the taskbar
    // (nothing else would bring it back); Quit ends the bridge.
    popover_->installEventFilter(this);
    // Changing the flags hides a widget, so show() has to follow.
    popover_->setWindowFlags(Qt::Window);
    popover_->setWindowTitle(QStringLiteral("Orvella Vividu"));
    popover_->show();
    trayWaitStarted_.start();
    trayWait_.setInterval(2000);
    // Looks every two seconds, about 30 times with the default of 60000 ms. Finding a tray and
    // running out of time both fall through to stop(); until then the early return keeps the timer
    // going. If time runs out, the popover stays an ordinary window.
    connect(&trayWait_, &QTimer::timeout, this, [this] {
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            statusItem_->show();
            popover_->hide();
            popover_->setWindowFlags(Qt::Popup);
        } else if (trayWaitStarted_.elapsed() < environment_.trayWaitMs) {
            return;
        }
        trayWait_.stop();
    });
    trayWait_.start();
}

void AppDelegate::chooseLibrary() {
    const std::optional<QString> chosen =
        environment_.askLibraryPath ? environment_.askLibraryPath() : askForLibraryPath(popover_, state_->foundLibraries());
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    // Written before the reload, so that a reload reading this setting gets the new path.
    // Cancelling has returned above and leaves both the setting and the loaded library as they
    // were.
    environment_.state.settings->writeText(SettingsKeys::libraryPath, *chosen);
    state_->reloadLibrary();
}

std::optional<QString> AppDelegate::askForLibraryPath(QWidget* parent,
                                                      const std::vector<PlayerLibraries::Found>& found) {
    // A music folder and a library file need different choosers: ask which first. Qt uses the
    // desktop's own file chooser (the XDG portal) where the desktop provides one. A music
    // player's library found in the user's folders is one click.
    QMessageBox kind(QMessageBox::Question, AppDelegate::tr("Choose Library"),
                     found.empty() ? AppDelegate::tr("Is your library a folder of music files, or a library file "
                                                    "exported from Music or iTunes?")
                                   : AppDelegate::tr("Use a music player's library, a folder of music files, or a "
                                                    "library file exported from Music or iTunes?"),
                     QMessageBox::NoButton, parent);
    // Pairs each button with its path, as the click is recognised by comparing pointers. With two
    // libraries found, the box shows five buttons: those two, the folder, the file and Cancel.
    std::vector<std::pair<QAbstractButton*, QString>> players;
    for (const PlayerLibraries::Found& library : found) {
        players.emplace_back(kind.addButton(PlayerLibraries::describe(library), QMessageBox::AcceptRole), library.path);
    }
    QPushButton* folder = kind.addButton(AppDelegate::tr("Music Folder…"), QMessageBox::AcceptRole);
    QPushButton* file = kind.addButton(AppDelegate::tr("Library File…"), QMessageBox::AcceptRole);
    kind.addButton(QMessageBox::Cancel);
    kind.exec();
    for (const auto& [button, path] : players) {
        if (kind.clickedButton() == button) {
            return path;
        }
    }
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    QString chosen;
    if (kind.clickedButton() == folder) {
        chosen = QFileDialog::getExistingDirectory(parent, AppDelegate::tr("Choose Your Music Folder"), music);
    } else if (kind.clickedButton() == file) {
        chosen = QFileDialog::getOpenFileName(parent, AppDelegate::tr("Choose Your Library File"), music,
                                              AppDelegate::tr("Library files (*.xml);;All files (*)"));
    }
    // Empty covers Cancel in the first box, where neither branch ran, as well as a folder or file
    // chooser that was cancelled.
    return chosen.isEmpty() ? std::nullopt : std::optional(chosen);
}

TrayIcons::Look AppDelegate::trayLook() const {
    // An explicit style wins; automatic leaves the switch and lets the desktop's name decide. The
    // setting is read at each icon change, so a new value shows with the next symbol.
    switch (UserSettings::trayIconStyle(*environment_.state.settings)) {
    case UserSettings::TrayIconStyle::colour: return {};
    case UserSettings::TrayIconStyle::symbolic: return {TrayIcons::Style::symbolic, QColor(0xf6, 0xf5, 0xf4)};
    case UserSettings::TrayIconStyle::automatic: break;
    }
    return TrayIcons::lookFor(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

void AppDelegate::setSymbol(const QString& symbol) {
    currentSymbol_ = symbol;
    ++iconUpdates_;
    if (statusItem_) {
        statusItem_->setIcon(TrayIcons::icon(symbol, trayLook()));
    }
}

// Installed only when no tray was found at launch. It stays installed after the popover becomes a
// popup again, but both branches check the window type and then let its events pass.
bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    // Escape closes the popover: a popup closes on it by itself, the small window needs telling.
    if (watched == popover_ && event->type() == QEvent::KeyPress && popover_->windowType() != Qt::Popup &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // close() sends a Close event that comes back through this filter, into the branch below,
        // so Escape minimizes the window too.
        popover_->close();
        return true;
    }
    if (watched == popover_ && event->type() == QEvent::Close && popover_->windowType() != Qt::Popup) {
        // The close is refused and, by returning true, kept from the widget, whose default
        // handling would accept it and hide the window.
        event->ignore();
        popover_->showMinimized();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool AppDelegate::quit() {
    // The null checks let this run before launch has finished; it then ends the application
    // without asking.
    if (state_ && state_->activity() && state_->activity()->inFlightCount() > 0) {
        const bool quitAnyway = environment_.confirmQuitDuringTransfer
                                    ? environment_.confirmQuitDuringTransfer()
                                    : QMessageBox::question(popover_, AppDelegate::tr("Quit Orvella Vividu"),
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

QString AppDelegate::trayToolTip() const {
    const QString dot = QStringLiteral(" \u00B7 ");
    // The order sets the priority: a server error or missing password hides a transfer, and a
    // transfer hides the playlist count.
    if (state_->serverError() || state_->config().password.isEmpty()) {
        // The popover's header says why it is not ready; the whole model only then, not at every
        // progress report of a transfer.
        const StatusModel model = statusModel(statusInputFrom(*state_, QDateTime::currentDateTime(), false));
        return QStringLiteral("Orvella Vividu") + dot + model.header.subtitle.text;
    }
    // Both conditions count: a fraction with nothing in flight is ignored, and a transfer without
    // a fraction falls through to Ready. The percentage is cut, not rounded, so 0.999 shows as
    // 99%.
    if (const std::optional<double> fraction = state_->activity()->activeFraction(); fraction && state_->activity()->inFlightCount() > 0) {
        return QStringLiteral("Orvella Vividu") + dot +
               AppDelegate::tr("Syncing to watch %1%").arg(static_cast<int>(*fraction * 100));
    }
    const int playlists = static_cast<int>(state_->snapshot()->playlists.size());
    return QStringLiteral("Orvella Vividu") + dot + AppDelegate::tr("Ready") + dot +
           AppDelegate::tr("%n playlist(s)", "", playlists);
}

bool AppDelegate::showOnRelaunch() {
    // Missing settings count as an unfinished guide.
    if (!environment_.state.settings || !environment_.state.settings->readBool(SettingsKeys::setupGuideDismissed)) {
        setupWindow_->show();
        return true;
    }
    if (!popover_) {
        return false;
    }
    // togglePopover() hides a visible popover, so one already open is only raised.
    if (!popover_->isVisible()) {
        togglePopover();
    } else {
        popover_->raise();
        popover_->activateWindow();
    }
    return popover_->isVisible();
}

// The keyboard, and with it a screen reader, lands on the window's first control, as in a popover
// elsewhere: a popup takes no focus of its own.
static void focusFirstControl(QWidget* window) {
    // A popover opened again returns to the control that last had the focus, as long as that is
    // not hidden now.
    if (window->focusWidget() && window->focusWidget()->isVisibleTo(window)) {
        window->focusWidget()->setFocus(Qt::PopupFocusReason);
        return;
    }
    // The focus chain is a ring, so coming back to the window means that no control fits. Controls
    // that are disabled, in a hidden section or out of the Tab key's reach are passed over.
    for (QWidget* next = window->nextInFocusChain(); next && next != window; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(window)) {
            next->setFocus(Qt::PopupFocusReason);
            return;
        }
    }
}

void AppDelegate::togglePopover() {
    if (!popover_) {
        return;
    }
    if (popover_->isVisible()) {
        popover_->hide();
        return;
    }
    loginItem_->refresh(); // the checkbox shows the current state
    // Refreshed while still hidden, so that the content is current before placePopover() measures
    // it.
    statusView_->refresh();
    if (popover_->windowFlags() & Qt::Popup) {
        placePopover();
    }
    popover_->show();
    popover_->raise();
    popover_->activateWindow();
    focusFirstControl(popover_);
}

void AppDelegate::placePopover() {
    popover_->adjustSize();
    const QSize size = popover_->sizeHint().expandedTo(popover_->size());
    // Under the icon where the tray tells where it is; StatusNotifierItem trays do not, and then
    // the popover opens at the pointer.
    const QRect icon = statusItem_ ? statusItem_->geometry() : QRect();
    // Centres the popover under the icon: with the icon's centre at x 1010 and a width of 320, the
    // left edge is at 850. The top goes to the icon's bottom plus 4; at the pointer there is no
    // such gap.
    QPoint anchor = icon.isValid() ? QPoint(icon.center().x() - size.width() / 2, icon.bottom() + 4)
                                   : QCursor::pos() - QPoint(size.width() / 2, 0);
    QScreen* screen = QGuiApplication::screenAt(icon.isValid() ? icon.center() : QCursor::pos());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen) {
        const QRect area = screen->availableGeometry();
        // Keeps the popover inside the left and right edges: on an area from 0 to 1919 with a
        // width of 320, an x of 1750 becomes 1599. clamp() needs an upper bound not below the
        // lower one, so for a popover wider than the area max() raises it to the left edge.
        anchor.setX(std::clamp(anchor.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        if (anchor.y() + size.height() > area.bottom()) {
            // A tray at the bottom of the screen: open upwards.
            anchor.setY((icon.isValid() ? icon.top() : QCursor::pos().y()) - size.height() - 4);
        }
        // Has the last word on the height, also after opening upwards. With an area bottom of
        // 1039, a popover 500 high and an icon from 1045 to 1074, the first y of 1078 runs off the
        // area, opening upwards gives 541, and this line moves it to 539.
        anchor.setY(std::clamp(anchor.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    popover_->move(anchor);
}

void AppDelegate::presentUpdate(const UpdateChecker::Result& result) {
    auto* box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(AppDelegate::tr("Software Update"));
    switch (result.kind) {
    case UpdateChecker::Result::Kind::upToDate:
        box->setText(AppDelegate::tr("You're up to date!"));
        box->setInformativeText(AppDelegate::tr("Orvella Vividu %1 is currently the newest version available.")
                                    .arg(QApplication::applicationVersion()));
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case UpdateChecker::Result::Kind::available: {
        box->setText(AppDelegate::tr("A new version of Orvella Vividu is available!"));
        // The three values go in with one arg() call, so a percent sign in the release notes is
        // left as it is. Without notes the third is empty and the text stops after the installed
        // version.
        box->setInformativeText(AppDelegate::tr("Orvella Vividu %1 is now available—you have %2.%3")
                                    .arg(result.latest.toString(), QApplication::applicationVersion(),
                                         result.notes.isEmpty() ? QString() : QStringLiteral("\n\n") + result.notes));
        QPushButton* download = box->addButton(AppDelegate::tr("Download"), QMessageBox::AcceptRole);
        box->addButton(AppDelegate::tr("Later"), QMessageBox::RejectRole);
        // Copied, because the answer comes after this method has returned and result may be gone
        // by then.
        const QUrl url = result.download;
        connect(box, &QMessageBox::finished, box, [box, download, url] {
            // Later, Escape and closing the box open nothing, nor does a result without a valid
            // address. The box can still be asked here, since its deletion on close is left to the
            // event loop.
            if (box->clickedButton() == download && url.isValid()) {
                QDesktopServices::openUrl(url);
            }
        });
        break;
    }
    case UpdateChecker::Result::Kind::failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(AppDelegate::tr("Update Error!"));
        box->setInformativeText(AppDelegate::tr("An error occurred while checking for updates: %1").arg(result.error));
        box->setStandardButtons(QMessageBox::Ok);
        break;
    }
    box->show();
    box->raise();
    box->activateWindow();
}
