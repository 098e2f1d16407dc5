#include "shell/SetupWindowController.h"

#include "present/BridgeFront.h"
#include "shell/AccessibleWindow.h"
#include "shell/WindowIdentity.h"
#include "shell/SetupGuideView.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

SetupWindowController::SetupWindowController(BridgeFront* front, std::shared_ptr<SettingsStore> settings,
                                             std::function<void()> chooseLibrary, QObject* parent)
    : QObject(parent), front_(front), settings_(std::move(settings)), chooseLibrary_(std::move(chooseLibrary)) {}

// The window has no QObject parent, so it is deleted here, taking the layout and the view with it;
// if show() never ran, the pointer is null and nothing happens.
SetupWindowController::~SetupWindowController() { delete window_; }

void SetupWindowController::show() {
    if (window_) {
        if (window_->isMinimized()) {
            window_->showNormal(); // a second start brings back a minimised guide too
        }
        window_->show();
        window_->raise();
        window_->activateWindow();
        return;
    }
    QPointer<SetupWindowController> self(this);
    SetupGuideView::Commands commands;
    commands.done = [self] {
        if (!self) {
            return;
        }
        self->settings_->writeBool(SettingsKeys::setupGuideDismissed, true);
        if (self->window_) {
            self->window_->close();
        }
    };
    commands.chooseLibrary = chooseLibrary_;
    commands.loginEnabled = loginEnabled_;
    commands.setLoginEnabled = setLoginEnabled_;
    commands.openLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    // A dialog, titled and closable only: it can be neither resized nor minimised, and a Wayland
    // compositor places it as one.
    window_ = new QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                       Qt::CustomizeWindowHint);
    window_->setWindowTitle(SetupWindowController::tr("Welcome to Orvella Vividu"));
    AccessibleWindow::mark(window_);
    WindowIdentity::mark(window_);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new SetupGuideView(front_, commands, window_);
    view_->setHome(trayShown_, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    layout->addWidget(view_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    window_->installEventFilter(this);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Within the screen's free height, title bar included (a dock or a panel covers the rest).
        view_->setMaximumGuideHeight(screen->availableGeometry().height() - titleBarAllowance);
    }
    window_->adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // move() places the frame: centred with its title bar, never above the free area.
        QPoint at = area.center() - QPoint(window_->width() / 2, (window_->height() + titleBarAllowance) / 2);
        at.setY(std::max(area.top(), at.y()));
        window_->move(at);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void SetupWindowController::setLoginCommands(std::function<bool()> enabled, std::function<void(bool)> setEnabled) {
    loginEnabled_ = std::move(enabled);
    setLoginEnabled_ = std::move(setEnabled);
}

void SetupWindowController::setTrayShown(bool shown) {
    trayShown_ = shown;
    if (view_) {
        view_->setHome(shown, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
        window_->adjustSize();
    }
}

bool SetupWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) {
        markDismissed();
    }
    // Escape closes the guide, as Done does (a key no control takes reaches the window).
    if (watched == window_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        window_->close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SetupWindowController::markDismissed() {
    settings_->writeBool(SettingsKeys::setupGuideDismissed, true);
}
