#include "shell/StatusView.h"

#include "present/ActivityTexts.h"


#include "present/BridgeFront.h"
#include "shell/ElidedLabel.h"
#include "shell/Palette.h"
#include "shell/WhyLink.h"
#include "shell/QrImage.h"
#include "present/StatusInputs.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <cmath>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QLabel* label(QWidget* parent, bool wrap = true) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText); // library and network texts are data, never markup
    l->setWordWrap(wrap);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// A rounded, tinted card with its own vertical layout.
QVBoxLayout* card(QWidget* widget, const QString& name, Tone tone, int radius, int inset, int spacing) {
    widget->setObjectName(name);
    widget->setAttribute(Qt::WA_StyledBackground);
    widget->setStyleSheet(QStringLiteral("#%1 { %2 }").arg(name, Palette::panelStyle(tone, radius)));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(spacing);
    return layout;
}

QPixmap dotPixmap(Tone tone) {
    QPixmap pixmap(18, 18);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Palette::color(tone));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(0, 0, 9, 9));
    return pixmap;
}

} // namespace

StatusView::StatusView(BridgeFront* front, Commands commands, Clock now, QWidget* parent)
    : QWidget(parent), front_(front), commands_(std::move(commands)), now_(std::move(now)) {
    build();
    connect(front_, &BridgeFront::changed, this, &StatusView::scheduleRefresh);
    progressDelay_.setSingleShot(true);
    connect(&progressDelay_, &QTimer::timeout, this, [this] { scheduleRefresh(false); });
    // The watch-contact lines age without any change of state, and the address may change.
    timeline_.setInterval(30000);
    connect(&timeline_, &QTimer::timeout, this, [this] { scheduleRefresh(true); });
    timeline_.start();
    refresh();
}

void StatusView::scheduleRefresh(bool surroundingsMayHaveChanged) {
    if (surroundingsMayHaveChanged) {
        front_->readSurroundingsAgain();
    }
    if (refreshQueued_) {
        return;
    }
    // Progress alone is drawn at most every 100 ms: the percentage and speed read the same, and
    // a fast download would otherwise redraw the popover on every batch of reports.
    constexpr qint64 progressIntervalMs = 100;
    if (!surroundingsMayHaveChanged && sinceDraw_.isValid() && sinceDraw_.elapsed() < progressIntervalMs) {
        if (!progressDelay_.isActive()) {
            progressDelay_.start(static_cast<int>(progressIntervalMs - sinceDraw_.elapsed()));
        }
        return;
    }
    progressDelay_.stop();
    refreshQueued_ = true;
    QMetaObject::invokeMethod(this, &StatusView::drawScheduled, Qt::QueuedConnection);
}

void StatusView::drawScheduled() {
    refreshQueued_ = false;
    if (isVisible()) {
        draw();
    } // else drawn when shown
}

void StatusView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void StatusView::setShowQR(bool shown) {
    showQR_ = shown;
    refresh();
}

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

void StatusView::buildQrCode(QVBoxLayout* layout) {
    // 3. QR code
    qrCard_ = new QWidget(this);
    QVBoxLayout* qrLayout = card(qrCard_, QStringLiteral("qrCard"), Tone::primary, 10, 12, 6);
    qrImage_ = new QLabel(qrCard_);
    qrImage_->setFixedSize(170, 170);
    qrImage_->setAccessibleName(StatusView::tr("Pairing QR code"));
    qrCaption_ = label(qrCard_);
    qrCaption_->setAlignment(Qt::AlignCenter);
    qrLayout->addWidget(qrImage_, 0, Qt::AlignHCenter);
    qrLayout->addWidget(qrCaption_);
    qrToggle_ = new QPushButton(this);
    qrToggle_->setAccessibleDescription(StatusView::tr("Shows or hides the code the Orvella pairing page scans"));
    connect(qrToggle_, &QPushButton::clicked, this, [this] { setShowQR(!showQR_); });
    layout->addWidget(qrCard_, 0, Qt::AlignHCenter);
    layout->addWidget(qrToggle_, 0, Qt::AlignHCenter);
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
    // 6. Library. Wrapped labels sit directly in layouts so their height follows their width.
    auto* libraryRow = new QHBoxLayout;
    libraryRow->setSpacing(6);
    spinner_ = new QProgressBar(this);
    spinner_->setRange(0, 0);
    spinner_->setFixedSize(16, 6);
    spinner_->setTextVisible(false);
    spinner_->setAccessibleName(StatusView::tr("Reading the library"));
    libraryLine_ = label(this);
    libraryRow->addWidget(spinner_);
    libraryRow->addWidget(libraryLine_, 1);
    layout->addLayout(libraryRow);
    conversionLine_ = label(this);
    conversionProgress_ = new QProgressBar(this);
    conversionProgress_->setRange(0, 1000);
    conversionProgress_->setTextVisible(false);
    conversionProgress_->setAccessibleName(StatusView::tr("Conversion progress"));
    conversionProgress_->setFixedHeight(6);
    layout->addWidget(conversionLine_);
    layout->addWidget(conversionProgress_);
    auto* notice = new QVBoxLayout;
    notice->setSpacing(2);
    noticeText_ = label(this);
    whyLink_ = new WhyLink(
        [this](const QUrl& page) {
            if (commands_.openLink) {
                commands_.openLink(page);
            }
        },
        this);
    whyLink_->setWordWrap(true);
    whyLink_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    notice->addWidget(noticeText_);
    notice->addWidget(whyLink_);
    layout->addLayout(notice);
}

void StatusView::buildActivity(QVBoxLayout* layout) {
    // 7. Activity
    transferCard_ = new QWidget(this);
    QVBoxLayout* cardLayout = card(transferCard_, QStringLiteral("transferCard"), Tone::accent, 8, 8, 4);
    auto* cardRow = new QHBoxLayout;
    cardRow->setSpacing(6);
    auto* arrow = new QLabel(QStringLiteral("\u2B07"), transferCard_);
    Palette::apply(arrow, StyledText{QStringLiteral("\u2B07"), 14, Tone::accent});
    cardTitle_ = new ElidedLabel(transferCard_);
    transferLine_ = new ElidedLabel(transferCard_);
    auto* cardTexts = new QVBoxLayout;
    cardTexts->setSpacing(1);
    cardTexts->addWidget(cardTitle_);
    cardTexts->addWidget(transferLine_);
    percent_ = label(transferCard_, false);
    speed_ = label(transferCard_, false);
    percent_->setAlignment(Qt::AlignRight);
    speed_->setAlignment(Qt::AlignRight);
    auto* cardNumbers = new QVBoxLayout;
    cardNumbers->setSpacing(1);
    cardNumbers->addWidget(percent_);
    cardNumbers->addWidget(speed_);
    cardRow->addWidget(arrow);
    cardRow->addLayout(cardTexts, 1);
    cardRow->addLayout(cardNumbers);
    progress_ = new QProgressBar(transferCard_);
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setAccessibleName(StatusView::tr("Transfer progress"));
    progress_->setFixedHeight(6);
    cardLayout->addLayout(cardRow);
    cardLayout->addWidget(progress_);
    layout->addWidget(transferCard_);

    summary_ = new QWidget(this);
    auto* summary = new QVBoxLayout(summary_);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(3);
    sessionLine_ = label(summary_);
    summary->addWidget(sessionLine_);
    for (int i = 0; i < 3; ++i) {
        auto* row = new QWidget(summary_);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(5);
        auto* check = new QLabel(row);
        Palette::apply(check, StyledText{QStringLiteral("\u2713"), 9, Tone::success});
        auto* title = new ElidedLabel(row);
        auto* detail = new ElidedLabel(row);
        rowLayout->addWidget(check);
        rowLayout->addWidget(title, 1);
        rowLayout->addWidget(detail);
        summary->addWidget(row);
        rows_.push_back(row);
        rowTitles_.push_back(title);
        rowDetails_.push_back(detail);
    }
    layout->addWidget(summary_);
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
    auto* login = new QVBoxLayout;
    login->setSpacing(4);
    startAtLogin_ = new QCheckBox(StatusView::tr("Start at login"), this);
    startAtLogin_->setAccessibleDescription(StatusView::tr("Starts Orvella Vividu when you log in"));
    startAtLogin_->setFont(Palette::font(StyledText{{}, 11.5, Tone::primary}));
    connect(startAtLogin_, &QCheckBox::clicked, this, [this](bool checked) {
        if (commands_.setLoginEnabled) {
            commands_.setLoginEnabled(checked);
        }
        refresh();
    });
    login->addWidget(startAtLogin_);
    approvalRow_ = new QWidget(this);
    auto* approval = new QHBoxLayout(approvalRow_);
    approval->setContentsMargins(0, 0, 0, 0);
    approvalText_ = label(approvalRow_);
    openAutostartSettings_ = new QPushButton(approvalRow_);
    openAutostartSettings_->setFont(Palette::font(StyledText{{}, 10.5, Tone::primary}));
    connect(openAutostartSettings_, &QPushButton::clicked, this, [this] {
        if (commands_.openAutostartSettings) {
            commands_.openAutostartSettings();
        }
    });
    approval->addWidget(approvalText_);
    approval->addStretch(1);
    approval->addWidget(openAutostartSettings_);
    login->addWidget(approvalRow_);
    loginError_ = label(this);
    login->addWidget(loginError_);
    layout->addLayout(login);
}

void StatusView::buildCommands(QVBoxLayout* layout) {
    // 10. Commands
    auto* commands = new QHBoxLayout;
    auto* refreshButton = new QPushButton(model_.refreshTitle, this);
    refreshButton->setAccessibleDescription(StatusView::tr("Reads your music library again"));
    connect(refreshButton, &QPushButton::clicked, this, [this] { front_->reloadLibrary(); });
    auto* more = new QToolButton(this);
    more->setText(model_.moreTitle);
    more->setAccessibleDescription(StatusView::tr("More commands"));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more);
    const std::function<void()>* actions[] = {&commands_.chooseLibrary, &commands_.showLibraryFolder,
                                              &commands_.showSetupGuide, &commands_.checkForUpdates,
                                              &commands_.showAbout};
    for (int i = 0; i < 5; ++i) {
        const std::function<void()>* action = actions[i];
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
    if (drawn_ && label->text() != text && isVisible()) {
        QAccessibleEvent alert(label, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        emit announced(text);
    }
}

void StatusView::draw() {
    sinceDraw_.start();
    model_ = statusModel(currentInput());
    const StatusModel& m = model_;

    dot_->setPixmap(dotPixmap(m.header.dot));
    Palette::apply(title_, m.header.title);
    announceChange(subtitle_, m.header.subtitle.text);
    Palette::apply(subtitle_, m.header.subtitle);

    if (lastWatch_->text() == ActivityTexts::lastWatchRequestText(std::nullopt, QDateTime())) {
        announceChange(lastWatch_, m.lastWatchRequest.text); // the first watch has connected
    }
    Palette::apply(lastWatch_, m.lastWatchRequest);
    firewallHint_->setVisible(m.firewallHint.has_value());
    if (m.firewallHint) {
        Palette::apply(firewallHint_, *m.firewallHint);
    }

    qrToggle_->setText(m.qr.toggleTitle);
    qrToggle_->setFont(Palette::font(StyledText{{}, m.qr.shown ? 11.0 : 13.0, Tone::primary}));
    bool haveImage = false;
    if (m.qr.shown) {
        if (m.qr.payload != shownPayload_ || qrImage_->pixmap().isNull()) {
            shownPayload_ = m.qr.payload;
            if (const std::optional<QImage> image = qrImage(m.qr.payload)) {
                // Sharp module edges: scaled without smoothing.
                qrImage_->setPixmap(QPixmap::fromImage(
                    image->scaled(170, 170, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
            } else {
                qrImage_->clear();
            }
        }
        haveImage = !qrImage_->pixmap().isNull();
        Palette::apply(qrCaption_, StyledText{m.qr.caption, 10.5, Tone::primary});
        QPalette captionPalette = qrCaption_->palette();
        captionPalette.setColor(QPalette::WindowText, QColor(0, 0, 0, 191));
        qrCaption_->setPalette(captionPalette);
    }
    qrCard_->setVisible(m.qr.shown && haveImage);
    qrImage_->setAccessibleDescription(m.qr.spoken);
    qrToggle_->setVisible(m.connectable);

    connection_->setVisible(m.connectable);
    Palette::apply(connection_, m.connectionLine);
    credentialWarning_->setVisible(m.credentialWarning.has_value());
    if (m.credentialWarning) {
        Palette::apply(credentialWarning_, *m.credentialWarning);
    }

    libraryLine_->setVisible(m.library.line.has_value());
    spinner_->setVisible(m.library.spinner);
    if (m.library.line) {
        Palette::apply(libraryLine_, *m.library.line);
    }
    conversionLine_->setVisible(m.library.conversionLine.has_value());
    if (m.library.conversionLine) {
        Palette::apply(conversionLine_, *m.library.conversionLine);
    }
    conversionProgress_->setVisible(m.library.conversionProgress.has_value());
    if (m.library.conversionProgress) {
        conversionProgress_->setValue(static_cast<int>(std::lround(*m.library.conversionProgress * 1000)));
    }
    noticeText_->setVisible(m.library.protectionNotice.has_value());
    whyLink_->setVisible(m.library.protectionNotice.has_value());
    if (m.library.protectionNotice) {
        Palette::apply(noticeText_, *m.library.protectionNotice);
        whyLink_->setPage(m.library.whyLink, 11);
    }

    using Kind = StatusModel::Activity::Kind;
    transferCard_->setVisible(m.activity.kind == Kind::transfer);
    summary_->setVisible(m.activity.kind == Kind::summary);
    if (m.activity.kind == Kind::transfer) {
        Palette::apply(cardTitle_, m.activity.cardTitle);
        Palette::apply(transferLine_, m.activity.transferLine);
        Palette::apply(percent_, m.activity.percent);
        speed_->setVisible(m.activity.speed.has_value());
        if (m.activity.speed) {
            Palette::apply(speed_, *m.activity.speed);
        }
        progress_->setValue(static_cast<int>(m.activity.progress * 1000));
    } else if (m.activity.kind == Kind::summary) {
        announceChange(sessionLine_, m.activity.sessionLine.text); // a transfer has finished
        Palette::apply(sessionLine_, m.activity.sessionLine);
        for (size_t i = 0; i < rows_.size(); ++i) {
            const bool shown = i < m.activity.rows.size();
            rows_[i]->setVisible(shown);
            if (shown) {
                Palette::apply(rowTitles_[i], m.activity.rows[i].title);
                Palette::apply(rowDetails_[i], m.activity.rows[i].detail);
            }
        }
    }

    startAtLogin_->setChecked(m.login.checked);
    approvalRow_->setVisible(m.login.approvalRow);
    Palette::apply(approvalText_, StyledText{m.login.approvalText, 10.5, Tone::secondary});
    openAutostartSettings_->setText(m.login.approvalButton);
    loginError_->setVisible(m.login.error.has_value());
    if (m.login.error) {
        Palette::apply(loginError_, *m.login.error);
    }
    // Fixed width; the height follows the content, wrapped lines included. Lines wrap, a button
    // cannot: a language with longer words than English widens the popover rather than cut one.
    if (const int wanted = std::max(300, layout()->totalMinimumSize().width()); wanted != width()) {
        setFixedWidth(wanted);
    }
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                     : layout()->totalSizeHint().height();
    if (height != this->height() || minimumHeight() != maximumHeight()) {
        setFixedHeight(height);
    }
    drawn_ = true; // from now on, what changes is news
    emit refreshed();
}
