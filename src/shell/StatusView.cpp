/*
 * Builds the popover's widgets once, then fills them again from a freshly computed StatusModel on
 * every draw. Changes reported by BridgeFront and the 30-second timer go through scheduleRefresh,
 * which limits and merges them into one queued draw, while refresh draws at once, for the
 * constructor, a show, the QR toggle and the login switch. Both paths end in draw, which gathers
 * the input, computes the model, updates the labels and sections, and last fits the window to
 * them. User actions leave through the optional functions in commands_, or go to the front for a
 * library reload.
 */
#include "shell/StatusView.h"

#include "present/ActivityTexts.h"
#include "present/BridgeFront.h"
#include "present/StatusInputs.h"
#include "shell/ActivitySection.h"
#include "shell/LibrarySection.h"
#include "shell/LoginSection.h"
#include "shell/Palette.h"
#include "shell/PopoverParts.h"
#include "shell/QrSection.h"

#include <QAccessible>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using PopoverParts::label;

// The widgets must exist before refresh, because draw uses the labels and sections without
// checking for null.
StatusView::StatusView(BridgeFront* front, Commands commands, Clock now, QWidget* parent)
    : QWidget(parent), front_(front), commands_(std::move(commands)), now_(std::move(now)) {
    build();
    connect(front_, &BridgeFront::changed, this, &StatusView::scheduleRefresh);
    progressDelay_.setSingleShot(true);
    // Passes false, so a held-back progress redraw does not read the address and settings again.
    // Should the timer fire a little early, scheduleRefresh starts it again for the rest.
    connect(&progressDelay_, &QTimer::timeout, this, [this] { scheduleRefresh(false); });
    // The watch-contact lines age without any change of state, and the address may change.
    timeline_.setInterval(30000);
    connect(&timeline_, &QTimer::timeout, this, [this] { scheduleRefresh(true); });
    timeline_.start();
    refresh();
}

// Defined here, where the section classes are complete: the header only declares them, and
// unique_ptr needs the full type to delete them.
StatusView::~StatusView() = default;

void StatusView::scheduleRefresh(bool surroundingsMayHaveChanged) {
    // Comes before the early returns, so that a redraw already queued also picks up the new
    // surroundings.
    if (surroundingsMayHaveChanged) {
        front_->readSurroundingsAgain();
    }
    if (refreshQueued_) {
        return;
    }
    // Progress alone is drawn at most every 100 ms: the percentage and speed read the same, and
    // a fast download would otherwise redraw the popover on every batch of reports.
    constexpr qint64 progressIntervalMs = 100;
    // With a draw 40 ms ago, a progress report starts the timer for the remaining 60 ms, and
    // further reports find it active and add nothing. The first draw has no earlier one to wait
    // for, and a change of surroundings is never held back.
    if (!surroundingsMayHaveChanged && sinceDraw_.isValid() && sinceDraw_.elapsed() < progressIntervalMs) {
        if (!progressDelay_.isActive()) {
            progressDelay_.start(static_cast<int>(progressIntervalMs - sinceDraw_.elapsed()));
        }
        return;
    }
    // The draw queued below shows the held-back progress too, so the delayed one is no longer
    // needed.
    progressDelay_.stop();
    refreshQueued_ = true;
    QMetaObject::invokeMethod(this, &StatusView::drawScheduled, Qt::QueuedConnection);
}

void StatusView::drawScheduled() {
    // Cleared before drawing, so that a change reported during draw can queue another one.
    refreshQueued_ = false;
    if (isVisible()) {
        draw();
    } // else drawn when shown
}

// Scheduled draws are dropped while hidden, so the labels may be out of date by the time the
// popover opens.
void StatusView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void StatusView::setShowQR(bool shown) {
    showQR_ = shown;
    refresh();
}

// Asks the login functions anew at each call. Where one is not set, the field keeps what the front
// put there.
StatusInput StatusView::currentInput() const {
    StatusInput in = front_->statusInput(now_(), showQR_);
    if (commands_.loginStatus) {
        in.loginStatus = commands_.loginStatus();
    }
    if (commands_.loginError) {
        in.loginError = commands_.loginError();
    }
    return in;
}

// Each function appends to the same layout, so the order of these calls is the order on screen.
void StatusView::build() {
    setFixedWidth(300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    buildHeader(layout);
    buildWatchContact(layout);
    buildQrCode(layout);
    buildConnection(layout);
    buildLibrary(layout);
    buildActivity(layout);
    buildDivider(layout);
    buildStartAtLogin(layout);
    buildCommands(layout);
}

void StatusView::buildHeader(QVBoxLayout* layout) {
    // 1. Server header
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    dot_ = new QLabel(this);
    dot_->setAccessibleName(StatusView::tr("Status"));
    dot_->setFixedSize(9, 9);
    title_ = label(this);
    subtitle_ = label(this);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    header->addWidget(dot_, 0, Qt::AlignVCenter);
    header->addLayout(titles, 1);
    layout->addLayout(header);
}

void StatusView::buildWatchContact(QVBoxLayout* layout) {
    // 2. Watch contact
    auto* watch = new QVBoxLayout;
    watch->setSpacing(4);
    lastWatch_ = label(this);
    firewallHint_ = label(this);
    firewallHint_->setMargin(8);
    firewallHint_->setStyleSheet(QStringLiteral("QLabel { %1 }").arg(Palette::panelStyle(Tone::warning, 8)));
    watch->addWidget(lastWatch_);
    watch->addWidget(firewallHint_);
    layout->addLayout(watch);
}

// The toggle goes through setShowQR, so the new flag reaches the model and the whole popover is
// redrawn, its height included.
void StatusView::buildQrCode(QVBoxLayout* layout) {
    // 3. QR code
    qr_ = std::make_unique<QrSection>(this, layout, [this] { setShowQR(!showQR_); });
}

void StatusView::buildConnection(QVBoxLayout* layout) {
    // 4, 5. Connection line and credential warning
    connection_ = label(this);
    connection_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    connection_->setAccessibleName(StatusView::tr("Connection line"));
    connection_->setAccessibleDescription(StatusView::tr("The address, user and password a watch connects with"));
    credentialWarning_ = label(this);
    layout->addWidget(connection_);
    layout->addWidget(credentialWarning_);
}

void StatusView::buildLibrary(QVBoxLayout* layout) {
    // 6. Library
    library_ = std::make_unique<LibrarySection>(
        this, layout,
        [this](const QUrl& page) {
            if (commands_.openLink) {
                commands_.openLink(page);
            }
        },
        [this] {
            if (commands_.chooseLibrary) {
                commands_.chooseLibrary();
            }
        });
}

// The section gets announceChange as a callback, so its announcements follow the same conditions
// as the labels drawn here.
void StatusView::buildActivity(QVBoxLayout* layout) {
    // 7. Activity
    activity_ = std::make_unique<ActivitySection>(
        this, layout, [this](QLabel* label, const QString& text) { announceChange(label, text); });
}

void StatusView::buildDivider(QVBoxLayout* layout) {
    // 8. Divider
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);
}

void StatusView::buildStartAtLogin(QVBoxLayout* layout) {
    // 9. Start at login
    login_ = std::make_unique<LoginSection>(
        this, layout,
        [this](bool checked) {
            if (commands_.setLoginEnabled) {
                commands_.setLoginEnabled(checked);
            }
            // Runs whether or not a command is set: the model is computed again from what
            // loginStatus and loginError now report, not from the click.
            refresh();
        },
        [this] {
            if (commands_.openAutostartSettings) {
                commands_.openAutostartSettings();
            }
        });
}

// Runs before the first draw, so the titles come from a default-constructed StatusModel. Apart
// from the refresh button's, they are set only once.
void StatusView::buildCommands(QVBoxLayout* layout) {
    // 10. Commands
    auto* commands = new QHBoxLayout;
    auto* refreshButton = new QPushButton(model_.refreshTitle, this);
    refreshButton->setAccessibleDescription(StatusView::tr("Reads your music library again"));
    connect(refreshButton, &QPushButton::clicked, this, [this] {
        // Set before the reload, so that a loading signal sent during the call already counts as
        // the answer to this click. Reloads started elsewhere leave the flag false and the button
        // unchanged.
        refreshing_ = true;
        front_->reloadLibrary();
    });
    // A small library is read again in a moment: the button says it was, for a while, so that a
    // click is never met with nothing.
    connect(front_, &BridgeFront::libraryLoadingChanged, refreshButton, [this, refreshButton] {
        if (!refreshing_ || front_->libraryLoading()) {
            return;
        }
        refreshing_ = false;
        refreshButton->setText(StatusView::tr("Read Again \u2713"));
        // The button is the timer's context object, so nothing runs if it is destroyed within the
        // 2.5 seconds.
        QTimer::singleShot(2500, refreshButton, [this, refreshButton] { refreshButton->setText(model_.refreshTitle); });
    });
    auto* more = new QToolButton(this);
    more->setText(model_.moreTitle);
    more->setAccessibleDescription(StatusView::tr("More commands"));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more);
    // Pointers into commands_, which lives as long as the view. The order must match
    // model_.moreItems, since both are read with the same index.
    const std::function<void()>* actions[] = {&commands_.chooseLibrary, &commands_.showLibraryFolder,
                                              &commands_.showSetupGuide, &commands_.checkForUpdates,
                                              &commands_.showAbout};
    for (int i = 0; i < 5; ++i) {
        const std::function<void()>* action = actions[i];
        // Skipping keeps the pairs aligned: without an update check, index 3 is left out and
        // showAbout still takes moreItems[4]. The other entries stay in the menu even when their
        // function is empty, and then do nothing.
        if (action == &commands_.checkForUpdates && !*action) {
            continue; // no update check in this build or with these settings
        }
        menu->addAction(model_.moreItems[i], this, [action] {
            if (*action) {
                (*action)();
            }
        });
    }
    more->setMenu(menu);
    auto* quit = new QPushButton(model_.quitTitle, this);
    quit->setAccessibleDescription(StatusView::tr("Stops serving your music library and quits"));
    connect(quit, &QPushButton::clicked, this, [this] {
        if (commands_.quit) {
            commands_.quit();
        }
    });
    commands->addWidget(refreshButton);
    commands->addStretch(1);
    commands->addWidget(more);
    commands->addStretch(1);
    commands->addWidget(quit);
    layout->addLayout(commands);
}

void StatusView::refresh() {
    front_->readSurroundingsAgain();
    draw();
}

// A change that matters (the server's state, a watch's first contact, a finished transfer) is
// announced to a screen reader: an alert on the label that shows it, once per change, never for
// what the first drawing shows.
void StatusView::announceChange(QLabel* label, const QString& text) {
    // Compares with what the label still shows, so callers must announce before they apply the new
    // text.
    if (drawn_ && label->text() != text && isVisible()) {
        QAccessibleEvent alert(label, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        emit announced(text);
    }
}

void StatusView::draw() {
    // Every draw restarts the 100 ms interval, direct calls through refresh included.
    sinceDraw_.start();
    model_ = statusModel(currentInput());
    const StatusModel& m = model_;

    dot_->setPixmap(PopoverParts::dotPixmap(m.header.dot));
    Palette::apply(title_, m.header.title);
    announceChange(subtitle_, m.header.subtitle.text);
    Palette::apply(subtitle_, m.header.subtitle);

    // Only the step away from the "no request yet" line is announced. Later changes, such as the
    // growing age of the last request, stay silent. On the first draw the label is still empty and
    // does not match.
    if (lastWatch_->text() == ActivityTexts::lastWatchRequestText(std::nullopt, QDateTime())) {
        announceChange(lastWatch_, m.lastWatchRequest.text); // the first watch has connected
    }
    Palette::apply(lastWatch_, m.lastWatchRequest);
    firewallHint_->setVisible(m.firewallHint.has_value());
    if (m.firewallHint) {
        Palette::apply(firewallHint_, *m.firewallHint);
    }

    qr_->draw(m.qr, m.connectable);

    // The line is hidden while no watch can connect, but its text is kept current.
    connection_->setVisible(m.connectable);
    Palette::apply(connection_, m.connectionLine);
    credentialWarning_->setVisible(m.credentialWarning.has_value());
    if (m.credentialWarning) {
        Palette::apply(credentialWarning_, *m.credentialWarning);
    }

    library_->draw(m.library);

    activity_->draw(m.activity);

    login_->draw(m.login);
    // Fixed width; the height follows the content, wrapped lines included. Lines wrap, a button
    // cannot: a language with longer words than English widens the popover rather than cut one.
    if (const int wanted = std::max(300, layout()->totalMinimumSize().width()); wanted != width()) {
        // If the content needs 340 pixels, the width becomes 340; once it needs only 280, the
        // width goes back to 300.
        setFixedWidth(wanted);
    }
    // The height is measured after the width is settled and the layout has taken in the labels
    // just shown or hidden, as wrapped lines depend on both.
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                     : layout()->totalSizeHint().height();
    // The second test fixes the height the first time, even if the window already happens to have
    // the right one.
    if (height != this->height() || minimumHeight() != maximumHeight()) {
        setFixedHeight(height);
    }
    drawn_ = true; // from now on, what changes is news
    emit refreshed();
}
