/*
 * Checks the QR image, the status popover and the setup window as real widgets. App builds a state
 * from one fixed load result, the views draw from that state, and the tests read back visible
 * texts, pixels and models. The views keep using the state through a raw pointer, so App is
 * declared before them. Progress reports are batched through the event loop, which has to run
 * before draws are counted.
 */
#include "activity/ActivityStore.h"
#include "config/ConnectionInfo.h"
#include "core/AppState.h"
#include "shell/QrImage.h"
#include "shell/SetupGuideView.h"
#include "shell/SetupWindowController.h"
#include "shell/StatusView.h"
#include "support/EventLoop.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Decodes a QR image with a real decoder (zbarimg from zbar-tools).
QString decodeQr(const QImage& image) {
    QTemporaryDir dir;
    const QString path = dir.filePath("qr.png");
    // The decoder reads a file, so the image goes through a PNG, which loses no pixels, in a
    // folder that is deleted on return.
    image.save(path);
    QProcess zbar;
    // --raw leaves out the symbol type in front of the data, and -Sbinary keeps the bytes from
    // being converted, so non-ASCII payloads come back as they were encoded.
    zbar.start("zbarimg", {"--raw", "-q", "-Sbinary", path});
    zbar.waitForFinished(20000);
    QByteArray out = zbar.readAllStandardOutput();
    // At most one newline is taken off the end: "abc\n" becomes "abc", and output without a
    // newline stays whole.
    if (out.endsWith('\n')) {
        out.chop(1);
    }
    return QString::fromUtf8(out);
}

TEST(QrImage, DecodesBackToTheExactPayload) {
    // The payloads differ in what has to survive: a plain address, mixed case with a slash and a
    // quote, and characters that take several bytes in UTF-8.
    for (const QString& payload :
         {ConnectionInfo::connectionPayload("k7m2xq9vtp", "http://192.168.1.20:4747"),
          ConnectionInfo::connectionPayload("Mixed/Case\"Pass", "http://?:4747"), QString::fromUtf8("ünïcode ✓")}) {
        const std::optional<QImage> image = qrImage(payload);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), image->height());
        EXPECT_EQ(image->width() % 8, 0) << "whole 8-pixel modules";
        EXPECT_EQ(decodeQr(*image), payload);
    }
}

// A state whose first load has been waited for. The order of the members matters: settings takes
// its path from dir, and destruction runs backwards, so the state goes before the folder its
// settings live in.
struct App {
    QTemporaryDir dir;
    std::shared_ptr<SettingsStore> settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    std::unique_ptr<AppState> state;
    explicit App(LibraryLoadResult result) {
        AppState::Environment env;
        env.settings = settings;
        env.log = [](const QString&) {};
        env.port = 0;
        env.loadConfig = [] { return VividuConfig{"k7m2xq9vtp", std::nullopt, {}}; };
        // Each load returns a copy of the same result, so a reload in a test ends as the first one
        // did.
        env.loadLibrary = [result] { return result; };
        state = std::make_unique<AppState>(env);
        // Without this wait a view made right after the fixture could start in the loading state.
        waitUntil([&] { return !state->libraryLoading(); });
    }
};

// The playlists all share one track, so the song count stays at 1: snapshotWith(12, 5) has 12
// playlists, 1 servable song and 5 excluded ones, all of them counted as DRM.
SnapshotRef snapshotWith(int playlists, int64_t drm) {
    auto snapshot = std::make_shared<LibrarySnapshot>();
    auto track = std::make_shared<const VividuTrack>(VividuTrack{"1", "t", {}, {}, 1, 1, "mp3", "/t.mp3"});
    snapshot->trackByID.insert(track);
    for (int i = 0; i < playlists; ++i) {
        snapshot->playlists.push_back({std::to_string(i), "P", {track}});
    }
    snapshot->servableTrackCount = 1;
    snapshot->excludedCount = drm;
    snapshot->drmCount = drm;
    return snapshot;
}

// isVisibleTo(root) tells whether a widget would be seen if root were shown, so this works on a
// hidden root too. Labels come before buttons, whatever their place on screen, so callers look for
// texts and not for positions.
QStringList visibleTexts(QWidget* root) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root) && !label->text().isEmpty()) {
            texts << label->text();
        }
    }
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->isVisibleTo(root)) {
            texts << button->text();
        }
    }
    return texts;
}

TEST(StatusView, DrawsTheSectionsAndTogglesTheQrCode) {
    App app(snapshotWith(12, 5));
    StatusView view(app.state.get(), {}, "kestrand.dev");
    view.show();
    QStringList texts = visibleTexts(&view);
    EXPECT_TRUE(texts.contains("Serving your Music library"));
    EXPECT_TRUE(texts.contains("No watch has connected yet"));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("12 playlists \u00B7 1 songs")));
    EXPECT_TRUE(texts.contains("5 Apple Music tracks can't be shared (they only play in Apple's apps)."));
    EXPECT_TRUE(texts.contains("Show QR Code"));
    EXPECT_FALSE(texts.contains("Hide QR Code"));
    EXPECT_FALSE(view.grab().isNull());

    view.setShowQR(true);
    texts = visibleTexts(&view);
    EXPECT_TRUE(texts.contains("Hide QR Code"));
    EXPECT_TRUE(texts.contains("Scan from the Orvella pairing page on your iPhone"));
    // The grab holds the whole view, so the code must decode at the size and with the margin it is
    // drawn with, among the texts around it.
    EXPECT_EQ(decodeQr(view.grab().toImage()), view.model().qr.payload) << "the popover's own pixels decode";
}

TEST(StatusView, DrawsAtMostOncePerPassAndNotWhileHidden) {
    App app(snapshotWith(1, 0));
    StatusView view(app.state.get(), {}, "kestrand.dev");
    int draws = 0;
    QObject::connect(&view, &StatusView::refreshed, [&] { ++draws; });
    ActivityStore* activity = app.state->activity();
    ASSERT_TRUE(activity);
    const QUuid id = QUuid::createUuid();
    // Sends fifty reports of 262144 bytes each without running the event loop in between. The
    // second call starts at 13107200, where the first stopped, so the byte count keeps rising.
    const auto transfer = [&](int64_t from) {
        for (int64_t bytes = from; bytes < from + 50 * 262144; bytes += 262144) {
            activity->transferProgressed(id, bytes);
        }
        waitUntil([] { return false; }, 100); // the progress batches and their signals pass
    };
    // The total of 1 << 30 bytes is far above what the two rounds report, so the transfer stays
    // unfinished until the end of the test.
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

TEST(StatusView, OutsideTextsAreShownAsTextNotMarkup) {
    App app(LibraryLoadError{"<h1>Click Allow</h1> in <b>/music</b>"});
    StatusView view(app.state.get(), {}, "kestrand.dev");
    view.show();
    SetupWindowController controller(app.state.get(), app.settings, "kestrand.dev", [] {});
    controller.show();
    int shown = 0;
    // The cast gives both list entries the same pointer type; the braced list can't be deduced
    // from two different ones.
    for (QWidget* root : {static_cast<QWidget*>(&view), controller.window()}) {
        for (QLabel* label : root->findChildren<QLabel*>()) {
            if (label->text().contains("<h1>Click Allow</h1>")) {
                ++shown;
                // A QLabel's default format guesses from the text and would render this one as
                // markup, so plain text has to be set on the label.
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        }
    }
    EXPECT_GE(shown, 2) << "the popover and the guide both show the library error";
}

TEST(SetupWindow, SameWindowComesBackAndClosingDismisses) {
    App app(LibraryLoadError{"no access"});
    SetupWindowController controller(app.state.get(), app.settings, "kestrand.dev", [] {});
    controller.show();
    QWidget* window = controller.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Welcome to Orvella Vividu");
    EXPECT_EQ(controller.view()->model().state, SetupGuideModel::State::attention);
    const QStringList texts = visibleTexts(window);
    EXPECT_TRUE(texts.contains("Check again"));
    EXPECT_TRUE(texts.contains("Open Privacy Settings"));
    EXPECT_TRUE(controller.view()->doneButton()->isDefault());

    window->close(); // the close button
    EXPECT_TRUE(app.settings->readBool(SettingsKeys::setupGuideDismissed));
    EXPECT_FALSE(window->isVisible());
    // Showing again must bring back the same object, as callers may still hold its pointer.
    controller.show();
    EXPECT_EQ(controller.window(), window);
    EXPECT_TRUE(window->isVisible());

    // The library step follows the app state live.
    app.state->reloadLibrary();
    waitUntil([&] { return !app.state->libraryLoading(); });
    controller.view()->doneButton()->click();
    EXPECT_FALSE(window->isVisible());
}

} // namespace
