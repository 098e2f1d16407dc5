#include "shell/PopoverWindow.h"

#include "shell/AccessibleWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The keyboard, and with it a screen reader, lands on the window's first control, as in a popover
// elsewhere: a popup takes no focus of its own.
void focusFirstControl(QWidget* window) {
    if (window->focusWidget() && window->focusWidget()->isVisibleTo(window)) {
        window->focusWidget()->setFocus(Qt::PopupFocusReason);
        return;
    }
    for (QWidget* next = window->nextInFocusChain(); next && next != window; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(window)) {
            next->setFocus(Qt::PopupFocusReason);
            return;
        }
    }
}

} // namespace

PopoverWindow::PopoverWindow(QObject* parent) : QObject(parent) {
    popover_ = new QWidget(nullptr, Qt::Popup);
    popover_->setObjectName(QStringLiteral("popover"));
    popover_->setWindowTitle(QStringLiteral("Orvella Vividu")); // what a screen reader names it
    AccessibleWindow::mark(popover_);
    new QVBoxLayout(popover_);
    popover_->layout()->setContentsMargins(0, 0, 0, 0);
    popover_->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

PopoverWindow::~PopoverWindow() { delete popover_; }

void PopoverWindow::setContent(QWidget* content) { popover_->layout()->addWidget(content); }

void PopoverWindow::toggle(const QRect& icon, const std::function<void()>& aboutToShow) {
    if (!popover_) {
        return;
    }
    if (popover_->isVisible()) {
        popover_->hide();
        return;
    }
    if (aboutToShow) {
        aboutToShow();
    }
    if (popover_->windowFlags() & Qt::Popup) {
        place(icon);
    }
    popover_->show();
    bringForward();
    focusFirstControl(popover_);
}

void PopoverWindow::bringForward() {
    popover_->raise();
    popover_->activateWindow();
}

void PopoverWindow::setWindowed(bool asWindow) {
    if (asWindow) {
        popover_->installEventFilter(this);
        popover_->setWindowFlags(Qt::Window);
        popover_->setWindowTitle(QStringLiteral("Orvella Vividu"));
        popover_->show();
    } else {
        popover_->hide();
        popover_->setWindowFlags(Qt::Popup);
    }
}

void PopoverWindow::place(const QRect& icon) {
    popover_->adjustSize();
    const QSize size = popover_->sizeHint().expandedTo(popover_->size());
    // Under the icon where the tray tells where it is; StatusNotifierItem trays do not, and then
    // the popover opens at the pointer.
    QPoint anchor = icon.isValid() ? QPoint(icon.center().x() - size.width() / 2, icon.bottom() + 4)
                                   : QCursor::pos() - QPoint(size.width() / 2, 0);
    QScreen* screen = QGuiApplication::screenAt(icon.isValid() ? icon.center() : QCursor::pos());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen) {
        const QRect area = screen->availableGeometry();
        anchor.setX(std::clamp(anchor.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        if (anchor.y() + size.height() > area.bottom()) {
            // A tray at the bottom of the screen: open upwards.
            anchor.setY((icon.isValid() ? icon.top() : QCursor::pos().y()) - size.height() - 4);
        }
        anchor.setY(std::clamp(anchor.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    popover_->move(anchor);
}

bool PopoverWindow::eventFilter(QObject* watched, QEvent* event) {
    // Escape closes the popover: a popup closes on it by itself, the small window needs telling.
    if (watched == popover_ && event->type() == QEvent::KeyPress && popover_->windowType() != Qt::Popup &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        popover_->close();
        return true;
    }
    if (watched == popover_ && event->type() == QEvent::Close && popover_->windowType() != Qt::Popup) {
        event->ignore();
        popover_->showMinimized();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
