/*
 * Builds the widgets once, in the constructor, and from then on draw() just shows, hides and fills
 * them from the model's Activity. The transfer card and the session summary exclude each other,
 * chosen by the activity's kind, while the lines for other players are drawn whatever the kind is.
 * The layout order fixes the order on screen: card, summary, playing lines.
 */
#include "shell/ActivitySection.h"

#include "shell/ElidedLabel.h"
#include "shell/Palette.h"
#include "shell/PopoverParts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

using PopoverParts::label;

ActivitySection::ActivitySection(QWidget* parent, QVBoxLayout* layout, Announce announce)
    : announce_(std::move(announce)) {
    transferCard_ = new QWidget(parent);
    QVBoxLayout* cardLayout = PopoverParts::card(transferCard_, QStringLiteral("transferCard"), Tone::accent, 8, 8, 4);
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
    // The stretch gives the spare width to the texts, so the numbers stay at the right edge.
    cardRow->addLayout(cardTexts, 1);
    cardRow->addLayout(cardNumbers);
    progress_ = new QProgressBar(transferCard_);
    // Thousandths rather than percent, so the bar moves in finer steps; draw() scales its value to
    // this range.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setAccessibleName(QCoreApplication::translate("StatusView", "Transfer progress"));
    progress_->setFixedHeight(6);
    cardLayout->addLayout(cardRow);
    cardLayout->addWidget(progress_);
    layout->addWidget(transferCard_);

    summary_ = new QWidget(parent);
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
        // The three vectors are filled together: one index means the same row in each, and draw()
        // relies on that.
        rows_.push_back(row);
        rowTitles_.push_back(title);
        rowDetails_.push_back(detail);
    }
    layout->addWidget(summary_);
    for (int i = 0; i < 3; ++i) {
        auto* line = new ElidedLabel(parent);
        // Hidden from the start, so no empty line shows before the first draw.
        line->setVisible(false);
        layout->addWidget(line);
        playing_.push_back(line);
    }
}

void ActivitySection::draw(const StatusModel::Activity& activity) {
    using Kind = StatusModel::Activity::Kind;
    for (size_t i = 0; i < playing_.size(); ++i) {
        // With one player active, the first line shows and the other two hide; entries beyond the
        // third are not drawn.
        const bool shown = i < activity.playing.size();
        playing_[i]->setVisible(shown);
        if (shown) {
            Palette::apply(playing_[i], activity.playing[i]);
        }
    }
    // A kind that is neither of the two hides both blocks.
    transferCard_->setVisible(activity.kind == Kind::transfer);
    summary_->setVisible(activity.kind == Kind::summary);
    if (activity.kind == Kind::transfer) {
        Palette::apply(cardTitle_, activity.cardTitle);
        Palette::apply(transferLine_, activity.transferLine);
        Palette::apply(percent_, activity.percent);
        // Without a speed the label is hidden, since it is not refilled and would still show the
        // last one.
        speed_->setVisible(activity.speed.has_value());
        if (activity.speed) {
            Palette::apply(speed_, *activity.speed);
        }
        // The cast cuts off the fraction: 0.25 gives 250, and 0.9996 gives 999, so the bar is full
        // just at 1.0.
        progress_->setValue(static_cast<int>(activity.progress * 1000));
    } else if (activity.kind == Kind::summary) {
        // Called before the label is restyled, while it still holds what the last draw left there,
        // so the callback can compare old and new. It runs on every draw of a summary, changed or
        // not.
        announce_(sessionLine_, activity.sessionLine.text); // a transfer has finished
        Palette::apply(sessionLine_, activity.sessionLine);
        for (size_t i = 0; i < rows_.size(); ++i) {
            const bool shown = i < activity.rows.size();
            rows_[i]->setVisible(shown);
            if (shown) {
                Palette::apply(rowTitles_[i], activity.rows[i].title);
                Palette::apply(rowDetails_[i], activity.rows[i].detail);
            }
        }
    }
}
