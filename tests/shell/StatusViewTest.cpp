#include "activity/ActivityStore.h"
#include "shell/ElidedLabel.h"
#include "shell/SetupWindowController.h"
#include "shell/StatusView.h"
#include "shell/WidgetFixtures.h"
#include "support/EventLoop.h"

#include <QLabel>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

TEST(StatusView, DrawsTheSectionsAndTogglesTheQrCode) {
    App app(snapshotWith(12, 5));
    StatusView view(app.front.get(), {});
    view.show();
    QStringList texts = visibleTexts(&view);
    EXPECT_TRUE(texts.contains("Serving your Music library"));
    EXPECT_TRUE(texts.contains("No watch has connected yet"));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("12 playlists \u00B7 1 song")));
    EXPECT_TRUE(texts.contains("5 protected (DRM) songs can't be shared (only their store's apps play them)."));
    EXPECT_TRUE(texts.contains("Show QR Code"));
    EXPECT_FALSE(texts.contains("Hide QR Code"));
    EXPECT_FALSE(view.grab().isNull());

    view.setShowQR(true);
    texts = visibleTexts(&view);
    EXPECT_TRUE(texts.contains("Hide QR Code"));
    EXPECT_TRUE(texts.contains("Scan from the Orvella pairing page on your iPhone"));
    EXPECT_EQ(decodeQr(view.grab().toImage()), view.model().qr.payload) << "the popover's own pixels decode";
}

TEST(StatusView, DrawsAtMostOncePerPassAndNotWhileHidden) {
    App app(snapshotWith(1, 0));
    StatusView view(app.front.get(), {});
    int draws = 0;
    QObject::connect(&view, &StatusView::refreshed, [&] { ++draws; });
    ActivityStore* activity = app.state->activity();
    ASSERT_TRUE(activity);
    const QUuid id = QUuid::createUuid();
    const auto transfer = [&](int64_t from) {
        for (int64_t bytes = from; bytes < from + 50 * 262144; bytes += 262144) {
            activity->transferProgressed(id, bytes);
        }
        waitUntil([] { return false; }, 100); // the progress batches and their signals pass
    };
    activity->transferStarted({id, "Song", std::nullopt, 1 << 30, "127.0.0.1", std::nullopt});
    transfer(0);
    EXPECT_EQ(draws, 0) << "hidden: nothing drawn";

    view.show();
    EXPECT_EQ(draws, 1) << "drawn when it opens";
    EXPECT_EQ(view.model().activity.kind, StatusModel::Activity::Kind::transfer);
    draws = 0;
    transfer(50 * 262144);
    EXPECT_GE(draws, 1);
    EXPECT_LE(draws, 3) << "fifty progress reports make a few draws, not five per report";
    activity->transferFinished(id, false);
}

TEST(StatusView, WhatAnotherAppPlaysShowsBesideTheSync) {
    App app(snapshotWith(1, 0));
    StatusView view(app.front.get(), {});
    view.show();
    ActivityStore* activity = app.state->activity();
    ASSERT_TRUE(activity);
    activity->notePlaying({"<b>Symfonium</b>", "Song", QString("Band"), 100});
    ASSERT_TRUE(waitUntil([&] {
        return visibleTexts(&view).contains(QString::fromUtf8("Playing on <b>Symfonium</b>: \u201CSong\u201D by Band"));
    }));
    for (QLabel* label : view.findChildren<QLabel*>()) {
        if (label->text().contains("Symfonium")) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << "an app's name is text, never markup";
        }
    }
}

TEST(StatusView, OutsideTextsAreShownAsTextNotMarkup) {
    App app(LibraryLoadError{"<h1>Click Allow</h1> in <b>/music</b>"});
    StatusView view(app.front.get(), {});
    view.show();
    SetupWindowController controller(app.front.get(), app.settings, [] {});
    controller.show();
    int shown = 0;
    for (QWidget* root : {static_cast<QWidget*>(&view), controller.window()}) {
        for (QLabel* label : root->findChildren<QLabel*>()) {
            if (label->text().contains("<h1>Click Allow</h1>")) {
                ++shown;
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        }
    }
    EXPECT_GE(shown, 2) << "the popover and the guide both show the library error";
}

TEST(StatusView, ALongTitleEndsWithAnEllipsisBeforeTheSpeed) {
    App app(snapshotWith(1, 0));
    StatusView view(app.front.get(), {});
    view.show();
    const QString title = "Harbour Lights (Extended Live Version Recorded at the Old Harbour Hall) +1 more";
    const QUuid id = QUuid::createUuid();
    app.state->activity()->transferStarted({id, title, QString("An Artist With A Long Name"), 100000000, "192.168.1.30",
                                            std::nullopt});
    app.state->activity()->transferProgressed(id, 8500000);
    waitUntil([] { return false; }, 300);
    view.refresh();
    ElidedLabel* shown = nullptr;
    for (ElidedLabel* label : view.findChildren<ElidedLabel*>()) {
        if (label->text().startsWith("Harbour Lights")) {
            shown = label;
        }
    }
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisibleTo(&view));
    EXPECT_TRUE(shown->shownText().endsWith(QChar(0x2026))) << shown->shownText().toStdString();
    EXPECT_LE(shown->fontMetrics().horizontalAdvance(shown->shownText()), shown->contentsRect().width());
    EXPECT_EQ(shown->toolTipText(), shown->text()) << "the whole title as the tooltip";
    // The next song's title, at the same width: the tooltip follows it, and shows it as it is.
    const QString next = "<b>Live</b> at the Old Harbour Hall, Recorded on a Long Summer Night With Friends";
    shown->setText(next);
    EXPECT_EQ(shown->toolTipText(), next);
    QTextDocument rendered;
    rendered.setHtml(ElidedLabel::plainToolTip(next));
    EXPECT_TRUE(Qt::mightBeRichText(ElidedLabel::plainToolTip(next)));
    EXPECT_EQ(rendered.toPlainText(), next) << "markup in a title is shown, not rendered";
    shown->setText("Short");
    EXPECT_EQ(shown->toolTipText(), QString()) << "a text that fits has no tooltip";
    shown->setText(title);
    // Nothing of it runs under the numbers beside it.
    int numbers = 0;
    for (QLabel* label : view.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&view) && label->parentWidget() == shown->parentWidget() &&
            (label->text().endsWith("%") || label->text().endsWith("MB/s"))) {
            EXPECT_LE(shown->geometry().right(), label->geometry().left()) << label->text().toStdString();
            ++numbers;
        }
    }
    EXPECT_GE(numbers, 1) << "the percentage or the speed is beside the title";
    app.state->activity()->transferFinished(id, false);
}

} // namespace
