/*
 * Builds the guide's widgets once and afterwards changes only their texts, visibility and height.
 * What the steps say comes from front_: draw() turns its guide input into model_, which the click
 * handlers also read, and the signals of front_ bring later redraws. The first step is separate,
 * its words set through setHome(). Both paths end in fitToContent(), since new words can wrap to
 * another number of lines. Button clicks go either to front_ or to the callbacks in commands_,
 * where an empty callback makes the click do nothing.
 */
#include "shell/SetupGuideView.h"

#include "base/XdgPaths.h"
#include "present/BridgeFront.h"
#include "present/TrayWords.h"
#include "shell/ElidedLabel.h"
#include "shell/Palette.h"
#include "shell/WhyLink.h"

#include <QHBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>
#include <climits>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Linux has no system symbols: glyphs stand in for them.
QString glyph(const QString& symbol) {
    // Only the symbols listed here have a glyph of their own. Another name, such as the one the
    // constructor gives the first step, falls through to the ring at the end.
    if (symbol == QLatin1String("checkmark.circle.fill")) return QStringLiteral("\u2714");
    if (symbol == QLatin1String("hourglass")) return QStringLiteral("\u231B");
    if (symbol == QLatin1String("exclamationmark.triangle.fill")) return QStringLiteral("\u26A0");
    if (symbol == QLatin1String("arrow.right.circle")) return QStringLiteral("\u27A1");
    return QStringLiteral("\u25CE"); // the tray icon
}

// `spoken`: what a screen reader says for the glyph.
QLabel* icon(QWidget* parent, const QString& symbol, Tone tone, const QString& spoken = QString()) {
    auto* label = new QLabel(parent);
    Palette::apply(label, StyledText{glyph(symbol), 20, tone});
    label->setAccessibleName(spoken);
    // One width for all icons keeps the texts of all steps on one left edge, whichever glyph is
    // drawn: 30 for the icon and 14 of spacing put them 44 pixels in.
    label->setFixedWidth(30);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

QLabel* text(QWidget* parent, const StyledText& style) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    Palette::apply(label, style);
    return label;
}

// One step: an icon, a heading and the lines under it.
QVBoxLayout* step(QVBoxLayout* into, QWidget* parent, QLabel* stepIcon, const QString& heading) {
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    // Only the icon is aligned: an aligned layout is given the height of its size hint, which
    // for wrapped lines is the height at another width, and its lines would be cut.
    row->addWidget(stepIcon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    // The heading must stay the first item of the returned layout: the constructor fetches the
    // first step's heading label with itemAt(0). Callers add their own lines after it.
    texts->addWidget(text(parent, StyledText{heading, 13, Tone::primary, true}));
    row->addLayout(texts, 1);
    into->addLayout(row);
    return texts;
}

// A path under the home folder as people write it: "~/Music".
QString displayedPath(const QString& path) { return XdgPaths::homeRelative(path); }

} // namespace

// `front` is used without a null check, here and in the click handlers, so it must be valid and
// outlive the view's use. The calls at the end need the finished widgets: setHome() and refresh()
// both measure the body and the button row.
SetupGuideView::SetupGuideView(BridgeFront* front, Commands commands, QWidget* parent)
    : QWidget(parent), front_(front), commands_(std::move(commands)) {
    setFixedWidth(440);
    // The steps scroll where the screen is too short for them (a long language, large text, a
    // small screen); the row of buttons under them never does.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The body follows the viewport's width, so its labels wrap to the guide's width instead of
    // being cut at the right, where no horizontal scroll bar would reach them.
    scroll_->setWidgetResizable(true);
    body_ = new QWidget(scroll_);
    body_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(24, 24, 24, 12);
    layout->setSpacing(20);
    layout->addWidget(text(this, StyledText{SetupGuideView::tr("Welcome to Orvella Vividu"), 18, Tone::primary, true}));

    homeIcon_ = icon(this, QStringLiteral("applewatch.radiowaves.left.and.right"), Tone::accent);
    QVBoxLayout* home = step(layout, this, homeIcon_, QString());
    // step() was given an empty heading because the words depend on the tray. The label is kept
    // here so that setHome() can fill it in.
    homeHeading_ = qobject_cast<QLabel*>(home->itemAt(0)->widget());
    homeText_ = text(this, StyledText{{}, 11.5});
    home->addWidget(homeText_);

    libraryIcon_ = icon(this, QStringLiteral("hourglass"), Tone::accent);
    QVBoxLayout* library = step(layout, this, libraryIcon_, SetupGuideView::tr("Music library access"));
    // The library in use, always, with the way to choose another one.
    auto* where = new QHBoxLayout;
    where->setSpacing(8);
    libraryPath_ = new ElidedLabel(this);
    // Cutting the middle keeps both the start of the path and its last folder readable.
    libraryPath_->setElideMode(Qt::ElideMiddle);
    where->addWidget(libraryPath_, 1);
    library->addLayout(where);
    libraryLines_ = text(this, StyledText{{}, 11.5});
    library->addWidget(libraryLines_);
    // The link under the notice, as in the popover: a wrapped text beside a link is given the
    // height of its first lines only.
    auto* notice = new QVBoxLayout;
    notice->setSpacing(2);
    noticeText_ = text(this, StyledText{{}, 11});
    whyLink_ = new WhyLink(
        [this](const QUrl& page) {
            if (commands_.openLink) {
                commands_.openLink(page);
            }
        },
        this);
    notice->addWidget(noticeText_);
    notice->addWidget(whyLink_);
    library->addLayout(notice);
    buttons_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(buttons_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    checkAgain_ = new QPushButton(SetupGuideView::tr("Check again"), buttons_);
    chooseLibraryButton_ = new QPushButton(SetupGuideView::tr("Choose…"), buttons_);
    checkAgain_->setAccessibleDescription(SetupGuideView::tr("Reads your music library again"));
    chooseLibraryButton_->setAccessibleDescription(SetupGuideView::tr("Chooses another music folder or library"));
    useLibraryButton_ = new QPushButton(buttons_);
    for (QPushButton* button : {useLibraryButton_, checkAgain_, chooseLibraryButton_}) {
        button->setFont(Palette::font(StyledText{{}, 11.5, Tone::primary}));
        button->setAutoDefault(false);
    }
    // The handler draws nothing itself: what the reload changes appears when front_ signals it.
    connect(checkAgain_, &QPushButton::clicked, this, [this] { front_->reloadLibrary(); });
    connect(chooseLibraryButton_, &QPushButton::clicked, this, [this] {
        if (commands_.chooseLibrary) {
            commands_.chooseLibrary();
        }
    });
    connect(useLibraryButton_, &QPushButton::clicked, this, [this] {
        // The button outlives each model, so the offer is looked up at the click, not captured
        // when the button was made. The pair's first part is the button's text, the second is what
        // front_ receives.
        if (model_.useLibrary) {
            front_->useLibrary(model_.useLibrary->second);
        }
    });
    buttons->addWidget(useLibraryButton_);
    buttons->addWidget(checkAgain_);
    buttons->addWidget(chooseLibraryButton_);
    buttons->addStretch(1);
    library->addWidget(buttons_);

    // This icon never changes, so no member keeps it and its spoken name is given here. The first
    // two steps get theirs in setHome() and draw().
    QVBoxLayout* watch = step(layout, this, icon(this, QStringLiteral("arrow.right.circle"), Tone::accent, SetupGuideView::tr("Next step")),
                              SetupGuideView::tr("Next: on your Apple Watch"));
    watchText_ = text(this, StyledText{QString(), 11.5});
    watch->addWidget(watchText_);

    // Starts with the note for no detected firewall; draw() puts in the one for the firewalls
    // front_ reports.
    firewall_ = text(this, StyledText{firewallNote({}, front_->port()), 11});
    firewall_->setMargin(10);
    firewall_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    firewall_->setStyleSheet(QStringLiteral("QLabel { %1 }").arg(Palette::panelStyle(Tone::warning, 8)));
    layout->addWidget(firewall_);
    copyCommands_ = new QPushButton(SetupGuideView::tr("Copy"), this);
    copyCommands_->setAccessibleDescription(SetupGuideView::tr("Copies the firewall commands"));
    copyCommands_->setAutoDefault(false);
    copyCommands_->setVisible(false);
    connect(copyCommands_, &QPushButton::clicked, this, [this] {
        // The commands are built at the click, from the firewalls and port front_ has then, one
        // command on each line of the clipboard.
        QGuiApplication::clipboard()->setText(firewallCommands(front_->firewalls(), front_->port()).join(QLatin1Char('\n')));
    });
    layout->addWidget(copyCommands_, 0, Qt::AlignRight);

    // The body is handed over with its layout already filled; from here the scroll area owns it.
    scroll_->setWidget(body_);
    outer->addWidget(scroll_);
    buttonRow_ = new QWidget(this);
    auto* doneRow = new QHBoxLayout(buttonRow_);
    doneRow->setContentsMargins(24, 8, 24, 24);
    startAtLogin_ = new QCheckBox(QCoreApplication::translate("StatusView", "Start at login"), this);
    startAtLogin_->setAccessibleDescription(QCoreApplication::translate("StatusView", "Starts Orvella Vividu when you log in"));
    startAtLogin_->setFont(Palette::font(StyledText{{}, 11.5, Tone::primary}));
    // Read once, when the guide is built: draw() does not ask again. Without a loginEnabled
    // callback the box starts unchecked.
    startAtLogin_->setChecked(commands_.loginEnabled && commands_.loginEnabled());
    // clicked, not toggled: it is sent for the user's action only, so setChecked() above, or a
    // later call from code, cannot change the login setting.
    connect(startAtLogin_, &QCheckBox::clicked, this, [this](bool on) {
        if (commands_.setLoginEnabled) {
            commands_.setLoginEnabled(on);
        }
    });
    doneRow->addWidget(startAtLogin_);
    doneRow->addStretch(1);
    done_ = new QPushButton(SetupGuideView::tr("Done"), this);
    done_->setAccessibleDescription(SetupGuideView::tr("Closes the setup guide"));
    done_->setDefault(true); // Return presses it
    connect(done_, &QPushButton::clicked, this, [this] {
        if (commands_.done) {
            commands_.done();
        }
    });
    doneRow->addWidget(done_);
    outer->addWidget(buttonRow_);

    // The guide shows no transfer counters: changes of state redraw it, and the conversions'
    // progress, which its library line tells ("1 still converting (2 of 9 songs)").
    connect(front_, &BridgeFront::changed, this, [this](bool stateChanged) {
        // Changes that are not of state are dropped here, so that a running transfer does not lay
        // the guide out again at each count.
        if (stateChanged) {
            draw();
        }
    });
    connect(front_, &BridgeFront::conversionChanged, this, &SetupGuideView::draw);
    // A tray is assumed until the owner calls setHome() with what is really shown.
    setHome(true, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    refresh();
}

void SetupGuideView::setHome(bool trayShown, const QString& desktop) {
    const TrayWords::Step words = TrayWords::guideStep(trayShown, desktop);
    // The icon speaks the step's heading, while the visible bold line shows its subtitle; a screen
    // reader thus gets both.
    homeIcon_->setAccessibleName(words.heading);
    Palette::apply(homeHeading_, StyledText{words.subtitle, 13, Tone::primary, true});
    Palette::apply(homeText_, StyledText{words.body, 11.5});
    homeWords_ = words.body;
    if (startAtLogin_) {
        // Needs a tray and a callback to carry out the choice; lacking either, the box is hidden
        // rather than left without effect.
        startAtLogin_->setVisible(trayShown && commands_.setLoginEnabled);
    }
    // done_ is created after the scroll area, the body and the button row, so once it is set
    // fitToContent() has all it measures.
    if (done_) {
        fitToContent();
    }
}

void SetupGuideView::refresh() {
    // Reading comes first: draw() shows only what front_ already holds. The signal handlers call
    // draw() alone for that reason.
    front_->readAgain();
    draw();
}

void SetupGuideView::draw() {
    // Kept as a member because the "use library" click and model() read it after this draw.
    model_ = setupGuideModel(front_->guideInput());
    const QString& location = front_->libraryLocation();
    Palette::apply(watchText_, StyledText{model_.watchStep, 11.5, model_.watchStepIsProblem ? Tone::warning : Tone::secondary});
    Palette::apply(firewall_, StyledText{firewallNote(front_->firewalls(), front_->port()), 11});
    copyCommands_->setVisible(front_->firewalls().any());
    Palette::apply(libraryIcon_, StyledText{glyph(model_.icon), 20, model_.iconTone});
    // The icon says the step's state; a screen reader says it in words.
    libraryIcon_->setAccessibleName(model_.state == SetupGuideModel::State::ready     ? SetupGuideView::tr("Ready")
                                    : model_.state == SetupGuideModel::State::reading ? SetupGuideView::tr("Reading")
                                                                                      : SetupGuideView::tr("Needs attention"));
    Palette::apply(libraryLines_, StyledText{model_.lines.join('\n'), 11.5});
    libraryPath_->setVisible(!location.isEmpty());
    const QString& player = front_->libraryPlayer();
    // With a player "P" and the folder Music under home this gives "Library: P — ~/Music", and
    // without a player "Library: ~/Music". Player and path are joined before the single arg()
    // call, so a "%1" in a folder's name is not taken for a place to fill.
    Palette::apply(libraryPath_,
                   StyledText{SetupGuideView::tr("Library: %1")
                                  .arg((player.isEmpty() ? QString() : player + QStringLiteral(" \u2014 ")) +
                                       displayedPath(location)),
                              11.5});
    buttons_->setVisible(true); // Choose… is always there
    checkAgain_->setVisible(model_.checkAgain);
    useLibraryButton_->setVisible(model_.useLibrary.has_value());
    if (model_.useLibrary) {
        useLibraryButton_->setText(model_.useLibrary->first);
        useLibraryButton_->setToolTip(model_.useLibrary->second);
    }
    chooseLibraryButton_->setVisible(true);
    // Notice and link appear and vanish together. When hidden they keep their old text and page,
    // which the next notice replaces before the guide is measured.
    noticeText_->setVisible(model_.protectionNotice.has_value());
    whyLink_->setVisible(model_.protectionNotice.has_value());
    if (model_.protectionNotice) {
        Palette::apply(noticeText_, StyledText{*model_.protectionNotice, 11});
        whyLink_->setPage(model_.whyLink, 11);
    }
    // Last, because the texts and the visibility set above decide the height.
    fitToContent();
}

void SetupGuideView::setMaximumGuideHeight(int height) {
    // The initial limit of 1 << 20 is beyond any screen, so until this is called the guide takes
    // its full height.
    maximumHeight_ = height;
    fitToContent();
}

void SetupGuideView::fitToContent() {
    // The layout caches its sizes. Dropping and recomputing them first makes the measurement below
    // count the texts just set and leave out widgets just hidden.
    body_->layout()->invalidate();
    body_->layout()->activate();
    const int bodyHeight = body_->hasHeightForWidth() ? body_->heightForWidth(width()) : body_->sizeHint().height();
    const int buttons = buttonRow_->sizeHint().height();
    // With a limit of 600 and a button row of 60, a body of 700 is shown 540 high and scrolls, and
    // the view is 600; a body of 400 is shown whole and the view is 460. The floor of 120 wins
    // over the limit: at a limit of 150 the steps still get 120, not 90. A height of zero or less
    // falls back to the size hint.
    const int shown = std::max(120, std::min(bodyHeight > 0 ? bodyHeight : body_->sizeHint().height(),
                                             maximumHeight_ - buttons));
    scroll_->setFixedHeight(shown);
    // Both heights are fixed, so the button row keeps exactly its own share and the window's
    // fixed-size layout follows the view.
    setFixedHeight(shown + buttons);
}
