#include "shell/PopoverWindow.h"

#include "shell/AccessibleWindow.h"
#include "shell/WindowIdentity.h"
#include "shell/Palette.h"
#include "shell/PopoverPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The keyboard, and with it a screen reader, lands on the window's first control, as in a popover
// elsewhere: a popup takes no focus of its own. The control shows its focus ring, as after a Tab:
// the keyboard is where it works.
void focusFirstControl(QWidget* window) {
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    if (window->focusWidget() && window->focusWidget()->isVisibleTo(window)) {
        window->focusWidget()->setFocus(Qt::TabFocusReason);
        return;
    }
    for (QWidget* next = window->nextInFocusChain(); next && next != window; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(window)) {
            next->setFocus(Qt::TabFocusReason);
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
    WindowIdentity::mark(popover_);
    popover_->installEventFilter(this);
    auto* layout = new QVBoxLayout(popover_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    note_ = new QLabel(popover_);
    note_->setObjectName(QStringLiteral("windowNote"));
    note_->setWordWrap(true);
    note_->setContentsMargins(16, 4, 16, 14);
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse); // the package's name, to copy
    note_->hide();
    layout->addWidget(note_);
}

PopoverWindow::~PopoverWindow() { delete popover_; }

void PopoverWindow::setContent(QWidget* content) {
    auto* layout = static_cast<QVBoxLayout*>(popover_->layout());
    layout->insertWidget(layout->indexOf(note_), content);
    // The note wraps at the content's width, never widens the window.
    note_->setFixedWidth(content->sizeHint().width());
}

void PopoverWindow::setWindowNote(const QString& text) {
    Palette::apply(note_, StyledText{text, 11, Tone::secondary});
}

void PopoverWindow::toggle(const QRect& icon, const QPoint& pointer, const std::function<void()>& aboutToShow) {
    if (!popover_) {
        return;
    }
    if (popover_->isVisible() && !popover_->isMinimized()) {
        popover_->hide();
        return;
    }
    if (aboutToShow) {
        aboutToShow();
    }
    if (form_ == Form::popup) {
        place(icon, pointer);
    }
    if (popover_->isMinimized()) {
        popover_->showNormal();
    }
    popover_->show();
    bringForward();
    focusFirstControl(popover_);
}

void PopoverWindow::bringForward() {
    if (popover_->isMinimized()) {
        popover_->showNormal();
    }
    popover_->raise();
    popover_->activateWindow();
}

void PopoverWindow::setForm(Form form) {
    form_ = form;
    popover_->hide();
    switch (form) {
    case Form::popup: popover_->setWindowFlags(Qt::Popup); break;
    case Form::trayWindow:
        // Titled and closable only; its size is fixed by its content.
        popover_->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                 Qt::CustomizeWindowHint);
        break;
    case Form::ownWindow:
        popover_->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                 Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
        break;
    }
    popover_->setWindowTitle(QStringLiteral("Orvella Vividu"));
    note_->setVisible(form == Form::ownWindow && !note_->text().isEmpty());
    if (form == Form::ownWindow) {
        popover_->show();
    }
}

void PopoverWindow::place(const QRect& icon, const QPoint& pointer) {
    popover_->adjustSize();
    const QSize size = popover_->sizeHint().expandedTo(popover_->size());
    QScreen* screen = QGuiApplication::screenAt(icon.isValid() ? icon.center() : pointer);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return;
    }
    popover_->move(PopoverPlacement::topLeft(size, icon, pointer, screen->availableGeometry()));
}

bool PopoverWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != popover_ || form_ == Form::popup) {
        return QObject::eventFilter(watched, event);
    }
    // Escape closes the popover: a popup closes on it by itself, a window needs telling.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        popover_->close();
        return true;
    }
    if (event->type() == QEvent::Close && form_ == Form::ownWindow) {
        // Nothing else would bring it back but the taskbar, or a second start.
        event->ignore();
        popover_->showMinimized();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
