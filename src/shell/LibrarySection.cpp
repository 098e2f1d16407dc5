/*
 * Builds the popover's library rows once and redraws them from a StatusLibrary each time draw is
 * called. The constructor creates the widgets and adds them to the given layout in reading order;
 * draw then changes only their text, values and visibility. Each optional field of the model
 * decides whether its row shows, and its value is read only once it is known to be there. The two
 * callbacks are moved into small lambdas given to the link and the button, so this object is not
 * needed to run them.
 */
#include "shell/LibrarySection.h"

#include "shell/ElidedLabel.h"
#include "shell/Palette.h"
#include "shell/PopoverParts.h"
#include "shell/WhyLink.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

using PopoverParts::label;

LibrarySection::LibrarySection(QWidget* parent, QVBoxLayout* layout, std::function<void(const QUrl&)> openLink,
                               std::function<void()> chooseLibrary) {
    // Wrapped labels sit directly in the popover's layouts so that their height follows their width.
    auto* libraryRow = new QHBoxLayout;
    libraryRow->setSpacing(6);
    spinner_ = new QProgressBar(parent);
    // Equal limits of 0 put a QProgressBar in its busy state: it moves without showing a share
    // done.
    spinner_->setRange(0, 0);
    spinner_->setFixedSize(16, 6);
    spinner_->setTextVisible(false);
    spinner_->setAccessibleName(QCoreApplication::translate("StatusView", "Reading the library"));
    libraryLine_ = label(parent);
    libraryRow->addWidget(spinner_);
    libraryRow->addWidget(libraryLine_, 1);
    layout->addLayout(libraryRow);
    source_ = new ElidedLabel(parent);
    source_->setElideMode(Qt::ElideMiddle);
    layout->addWidget(source_);
    conversionLine_ = label(parent);
    conversionProgress_ = new QProgressBar(parent);
    // Counted in thousandths, to which draw scales the model's fraction.
    conversionProgress_->setRange(0, 1000);
    conversionProgress_->setTextVisible(false);
    conversionProgress_->setAccessibleName(QCoreApplication::translate("StatusView", "Conversion progress"));
    conversionProgress_->setFixedHeight(6);
    layout->addWidget(conversionLine_);
    layout->addWidget(conversionProgress_);
    auto* notice = new QVBoxLayout;
    notice->setSpacing(2);
    noticeText_ = label(parent);
    whyLink_ = new WhyLink(
        [open = std::move(openLink)](const QUrl& page) {
            // Calling an empty std::function throws, so a section built without this callback has
            // a link that does nothing.
            if (open) {
                open(page);
            }
        },
        parent);
    whyLink_->setWordWrap(true);
    whyLink_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    notice->addWidget(noticeText_);
    notice->addWidget(whyLink_);
    layout->addLayout(notice);
    choose_ = new QPushButton(QCoreApplication::translate("StatusModel", "Choose Library…"), parent);
    choose_->setAccessibleDescription(QCoreApplication::translate("SetupGuideView", "Chooses another music folder or library"));
    choose_->setFont(Palette::font(StyledText{{}, 11, Tone::primary}));
    choose_->setAutoDefault(false);
    // Hidden until a draw sets offerChoose.
    choose_->setVisible(false);
    // `parent` is the connection's context: the connection ends when the popover's widget is
    // destroyed.
    QObject::connect(choose_, &QPushButton::clicked, parent, [choose = std::move(chooseLibrary)] {
        if (choose) {
            choose();
        }
    });
    layout->addWidget(choose_, 0, Qt::AlignLeft);
}

void LibrarySection::draw(const StatusLibrary& library) {
    libraryLine_->setVisible(library.line.has_value());
    spinner_->setVisible(library.spinner);
    // Where it is read from goes on a line of its own, elided in the middle: a path wraps badly.
    const QString tail = library.source ? QStringLiteral(" \u00B7 ") + *library.source : QString();
    // True only where the line really ends with the source. With the line "120 songs · from
    // ~/Music" and the source "from ~/Music", the tail is the last 15 characters. Without a source
    // the tail is empty and would match every text, hence the test of `source` as well.
    const bool ownLine = library.line && library.source && library.line->text.endsWith(tail);
    source_->setVisible(ownLine);
    if (library.line) {
        StyledText counts = *library.line;
        if (ownLine) {
            // Cuts the tail from the copy, leaving "120 songs" in the example; the model's own
            // line stays whole. When the source is not split off, the line is drawn unchanged.
            counts.text.chop(tail.size());
            Palette::apply(source_, StyledText{*library.source, library.line->points, Tone::secondary});
        }
        Palette::apply(libraryLine_, counts);
    }
    conversionLine_->setVisible(library.conversionLine.has_value());
    if (library.conversionLine) {
        Palette::apply(conversionLine_, *library.conversionLine);
    }
    conversionProgress_->setVisible(library.conversionProgress.has_value());
    if (library.conversionProgress) {
        // Rounds to the nearest thousandth instead of cutting off: 0.4567 gives 457, not 456.
        conversionProgress_->setValue(static_cast<int>(std::lround(*library.conversionProgress * 1000)));
    }
    choose_->setVisible(library.offerChoose);
    noticeText_->setVisible(library.protectionNotice.has_value());
    whyLink_->setVisible(library.protectionNotice.has_value());
    if (library.protectionNotice) {
        Palette::apply(noticeText_, *library.protectionNotice);
        whyLink_->setPage(library.whyLink, 11);
    }
}
