#include "library/load/LibraryLoad.h"
#include "shell/AboutPanel.h"
#include "app/AppDelegate.h"
#include "shell/Autostart.h"
#include "shell/PopoverWindow.h"
#include "shell/SetupGuideView.h"
#include "shell/SetupWindowController.h"
#include "shell/StatusView.h"
#include "shell/TrayIcons.h"
#include "support/EventLoop.h"

#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QLabel>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct Launch {
    QTemporaryDir dir;
    std::shared_ptr<SettingsStore> settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    AppDelegate::Environment environment() {
        AppDelegate::Environment env;
        env.state.settings = settings;
        env.state.log = [](const QString&) {};
        env.state.port = 0;
        env.state.loadConfig = [] { return VividuConfig{"k7m2xq9vtp", std::nullopt, {}}; };
        env.state.library.load = [](const LoadRequest&) { return LibraryLoadResult(LibrarySnapshot::empty()); };
        env.login = {settings, dir.filePath("autostart"), "/bin/true"};
        env.updates.feed = QUrl("https://127.0.0.1:1/none");
        env.updates.firstCheckDelayMs = 3600 * 1000;
        env.trayWaitMs = 0;
        return env;
    }
};

// The guide opens on the first launch only. Start at login is asked there, off until the user says
// yes, and offered only with a tray icon: without one, a window would come up at every login.
TEST(TrayApp, GuideOnFirstLaunchOnlyAndStartAtLoginIsAskedThere) {
    Launch launch;
    {
        AppDelegate first(launch.environment());
        first.start();
        ASSERT_TRUE(first.setupWindow()->window());
        EXPECT_TRUE(first.setupWindow()->window()->isVisible());
        EXPECT_EQ(first.autostart()->status(), AutostartStatus::notRegistered) << "nothing switched on unasked";
        QCheckBox* startAtLogin = first.setupWindow()->view()->startAtLogin();
        first.setupWindow()->setTrayShown(false);
        EXPECT_FALSE(startAtLogin->isVisibleTo(first.setupWindow()->window()));
        first.setupWindow()->setTrayShown(true);
        ASSERT_TRUE(startAtLogin->isVisibleTo(first.setupWindow()->window()));
        EXPECT_FALSE(startAtLogin->isChecked());
        startAtLogin->click();
        EXPECT_EQ(first.autostart()->status(), AutostartStatus::enabled);
        first.setupWindow()->view()->doneButton()->click();
        EXPECT_FALSE(first.setupWindow()->window()->isVisible());
    }
    AppDelegate second(launch.environment());
    second.start();
    EXPECT_FALSE(second.setupWindow()->window()) << "no window at all on the second launch";
    EXPECT_EQ(second.autostart()->status(), AutostartStatus::enabled) << "the user's choice stays";
}

TEST(TrayApp, IconFollowsTransfersAndDropsRepeatedSymbols) {
    Launch launch;
    AppDelegate app(launch.environment());
    app.start();
    EXPECT_EQ(app.trayIcon()->currentSymbol(), "applewatch.radiowaves.left.and.right");
    const int initial = app.trayIcon()->iconUpdates();
    ActivityStore* activity = app.state()->activity();
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    activity->transferStarted({a, "A", {}, 10, "ip", {}});
    waitUntil([&] { return app.trayIcon()->currentSymbol() == "arrow.down.circle.fill"; });
    EXPECT_EQ(app.trayIcon()->currentSymbol(), "arrow.down.circle.fill");
    activity->transferStarted({b, "B", {}, 10, "ip", {}}); // 2
    activity->transferFinished(a, true);                  // 1
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(app.trayIcon()->iconUpdates(), initial + 1) << "2 and 1 map to the same symbol";
    activity->transferFinished(b, true); // 0
    ASSERT_TRUE(waitUntil([&] { return app.trayIcon()->currentSymbol() == "applewatch.radiowaves.left.and.right"; }));
    EXPECT_EQ(app.trayIcon()->iconUpdates(), initial + 2);
    EXPECT_EQ(app.trayItem()->toolTip(), QString::fromUtf8("Orvella Vividu \u00B7 Not ready: no playlists found"))
        << "an empty library is not ready";
    app.statusView()->refresh();
    int chooseButtons = 0;
    for (QPushButton* button : app.statusView()->findChildren<QPushButton*>()) {
        chooseButtons += button->text() == QString::fromUtf8("Choose Library\u2026") && button->isVisibleTo(app.statusView());
    }
    EXPECT_EQ(chooseButtons, 1) << "Choose Library… right in the library section, not only under More";
}

// The icon's menu holds what matters for panels that show only that; its tooltip says the state.
TEST(TrayApp, TheIconHasAMenuAndATooltipThatSaysTheState) {
    Launch launch;
    AppDelegate::Environment env = launch.environment();
    env.state.loadConfig = [] { return VividuConfig{QString(), QString("locked"), {}}; };
    AppDelegate app(env);
    app.start();
    ASSERT_TRUE(app.trayItem()->contextMenu());
    QStringList titles;
    for (QAction* action : app.trayItem()->contextMenu()->actions()) {
        if (!action->isSeparator()) {
            titles << action->text();
        }
    }
    EXPECT_EQ(titles, QStringList({"Open", "Show QR Code", "Refresh Library", QString::fromUtf8("Choose Library\u2026"), "Quit"}));
    EXPECT_EQ(app.trayItem()->toolTip(), QString::fromUtf8("Orvella Vividu \u00B7 Not ready: no password for the watch"));
}

// A build or settings without an update feed (a distribution's package) look for no update and
// offer no "Check for Updates…".
TEST(TrayApp, WithoutAnUpdateFeedThereIsNoUpdateCheck) {
    const auto moreItems = [](AppDelegate& app) {
        QStringList titles;
        for (QToolButton* button : app.statusView()->findChildren<QToolButton*>()) {
            if (button->text() == "More" && button->menu()) {
                for (QAction* action : button->menu()->actions()) {
                    titles << action->text();
                }
            }
        }
        return titles;
    };
    Launch launch;
    AppDelegate withFeed(launch.environment());
    withFeed.start();
    EXPECT_TRUE(withFeed.updateChecker());
    EXPECT_TRUE(moreItems(withFeed).contains(QString::fromUtf8("Check for Updates\u2026")));

    Launch packaged;
    AppDelegate::Environment env = packaged.environment();
    env.updates.feed = QUrl();
    AppDelegate app(env);
    app.start();
    EXPECT_FALSE(app.updateChecker());
    EXPECT_EQ(moreItems(app), QStringList({QString::fromUtf8("Choose Library\u2026"), "Show Library Folder", "Setup Guide",
                                            "About Orvella Vividu"}));
}

// Quit asks first while a song is being sent; declined, the bridge goes on.
TEST(TrayApp, QuitDuringATransferAsksFirst) {
    Launch launch;
    AppDelegate::Environment env = launch.environment();
    int asked = 0, quits = 0;
    bool answer = false;
    env.confirmQuitDuringTransfer = [&] { return ++asked, answer; };
    env.quitApplication = [&] { ++quits; };
    AppDelegate app(env);
    app.start();
    EXPECT_TRUE(app.quit());
    EXPECT_EQ(asked, 0) << "nothing in flight: no question";
    const QUuid id = QUuid::createUuid();
    app.state()->activity()->transferStarted({id, "A", {}, 10, "ip", {}});
    ASSERT_TRUE(waitUntil([&] { return app.state()->activity()->inFlightCount() == 1; }));
    EXPECT_FALSE(app.quit());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(quits, 1);
    answer = true;
    EXPECT_TRUE(app.quit());
    EXPECT_EQ(quits, 2);
}

// Without a tray the popover is a window of its own. It says that the bridge goes on serving when
// it is closed, how to bring it back and how to get a tray icon (on GNOME, the package); closing it
// only minimises it, and a second start brings it back. The guide says the same.
TEST(TrayApp, WithoutATrayThePopoverIsAWindowThatSaysSoAndASecondStartBringsItBack) {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        GTEST_SKIP() << "a tray is there";
    }
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    Launch launch;
    AppDelegate app(launch.environment());
    app.start();
    qputenv("XDG_CURRENT_DESKTOP", desktop);
    ASSERT_TRUE(app.popover()->isVisible());
    auto* note = app.popover()->findChild<QLabel*>("windowNote");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisibleTo(app.popover()));
    for (const QString& words : {note->text(), app.setupWindow()->view()->homeWords()}) {
        EXPECT_TRUE(words.contains("keeps serving your watch when the window is closed")) << words.toStdString();
        EXPECT_TRUE(words.contains("app grid")) << words.toStdString();
        EXPECT_TRUE(words.contains("gnome-shell-extension-appindicator")) << words.toStdString();
    }
    EXPECT_FALSE(app.setupWindow()->view()->homeWords().contains("Look for its icon"));
    app.setupWindow()->view()->doneButton()->click();

    EXPECT_FALSE(app.popover()->close());
    EXPECT_TRUE(app.popover()->isVisible());
    EXPECT_TRUE(app.popover()->isMinimized());
    EXPECT_TRUE(app.showOnRelaunch());
    EXPECT_FALSE(app.popover()->isMinimized()) << "a second start brings the window back";
    EXPECT_TRUE(app.popover()->isVisible());
}

TEST(TrayApp, PopoverToggles) {
    Launch launch;
    AppDelegate app(launch.environment());
    app.start();
    app.popover()->hide();
    app.togglePopover();
    EXPECT_TRUE(app.popover()->isVisible());
    app.togglePopover();
    EXPECT_FALSE(app.popover()->isVisible());
}

// Opened again while it runs: the guide while it is unfinished (hidden behind other windows, say),
// then, once it is done, the popover, shown whether it was open or not, and never closed by it.
TEST(TrayApp, ASecondLaunchShowsTheGuideUntilItIsDoneThenThePopover) {
    Launch launch;
    AppDelegate app(launch.environment());
    app.start();
    app.setupWindow()->window()->hide();
    app.popover()->hide();
    EXPECT_TRUE(app.showOnRelaunch());
    EXPECT_TRUE(app.setupWindow()->window()->isVisible());
    EXPECT_FALSE(app.popover()->isVisible());

    app.setupWindow()->view()->doneButton()->click();
    for (int again = 0; again < 2; ++again) {
        EXPECT_TRUE(app.showOnRelaunch());
        EXPECT_TRUE(app.popover()->isVisible()) << "launch " << again;
    }
    EXPECT_FALSE(app.setupWindow()->window()->isVisible());
}

TEST(TrayApp, ChoosingALibraryRemembersItReadsItAndThePopoverShowsIt) {
    Launch launch;
    // A music folder with two songs and a playlist of them.
    const QString music = launch.dir.filePath("Chosen Music");
    QDir().mkpath(music);
    for (const char* name : {"one.wav", "two.wav"}) {
        QFile song(music + "/" + name);
        ASSERT_TRUE(song.open(QIODevice::WriteOnly));
        song.write(QByteArray("RIFF") + QByteArray(40, '\0'));
    }
    QFile list(music + "/Road Trip.m3u");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("one.wav\ntwo.wav\n");
    list.close();

    AppDelegate::Environment env = launch.environment();
    env.state.library.load = [settings = launch.settings](const LoadRequest&) { return LibraryLoad::run(LibrarySource(*settings)); };
    int asked = 0;
    env.askLibraryPath = [&]() -> std::optional<QString> { return ++asked, music; };
    launch.settings->writeText(SettingsKeys::libraryPath, launch.dir.filePath("nothing here"));
    AppDelegate app(env);
    app.start();
    ASSERT_TRUE(waitUntil([&] { return !app.state()->libraryLoading(); }));
    EXPECT_TRUE(app.state()->libraryError());

    // The command is in the popover's More menu.
    QAction* choose = nullptr;
    for (QToolButton* more : app.statusView()->findChildren<QToolButton*>()) {
        for (QAction* action : more->menu() ? more->menu()->actions() : QList<QAction*>()) {
            if (action->text() == QString::fromUtf8("Choose Library\u2026")) {
                choose = action;
            }
        }
    }
    ASSERT_TRUE(choose);
    choose->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(launch.settings->readText(SettingsKeys::libraryPath), music);
    ASSERT_TRUE(waitUntil([&] { return app.state()->snapshot()->playlists.size() == 1; }));
    EXPECT_FALSE(app.state()->libraryError());
    app.statusView()->refresh();
    ASSERT_TRUE(app.statusView()->model().library.line);
    // The line names the library it read.
    EXPECT_EQ(app.statusView()->model().library.line->text, QString::fromUtf8("1 playlist \u00B7 2 songs \u00B7 from ") + music);
    EXPECT_EQ(app.trayItem()->toolTip(), QString::fromUtf8("Orvella Vividu \u00B7 Ready \u00B7 1 playlist"));
    // In the popover, where it is read from is a line of its own, elided in the middle, not a path
    // wrapped inside the counts.
    QStringList shown;
    for (QLabel* label : app.statusView()->findChildren<QLabel*>()) {
        if (label->isVisibleTo(app.statusView())) {
            shown << label->text();
        }
    }
    EXPECT_TRUE(shown.contains(QString::fromUtf8("1 playlist \u00B7 2 songs"))) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains("from " + music)) << shown.join(" | ").toStdString();
}

// Drawn over a dark panel and over a light one, at the sizes panels use, the watch stands out from
// either: its strap (which alone tells it from the panel's clock) and the outline of its shape.
TEST(TrayIcons, TheWatchStandsOutOnADarkPanelAndOnALightOne) {
    const auto lightness = [](QRgb rgb) { // CIE L*, 0 to 100
        const auto linear = [](int c) {
            const double v = c / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        const double y = 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
        return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
    };
    for (const QColor panel : {QColor(0x20, 0x20, 0x20), QColor(0x3c, 0x3f, 0x41), QColor(0xf5, 0xf5, 0xf5), QColor(0xe0, 0xe0, 0xe0)}) {
        for (int size : {16, 22, 24}) {
            for (const QString& symbol : {TrayIcons::idleSymbol, TrayIcons::transferringSymbol}) {
                const QImage icon = TrayIcons::image(symbol, size);
                QImage onPanel(size, size, QImage::Format_RGB32);
                onPanel.fill(panel);
                QPainter(&onPanel).drawImage(0, 0, icon);
                double strap = 0, all = 0;
                int strapPixels = 0, allPixels = 0;
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x) {
                        if (qAlpha(icon.pixel(x, y)) < 200) {
                            continue;
                        }
                        const double contrast = std::abs(lightness(onPanel.pixel(x, y)) - lightness(panel.rgb()));
                        const auto clear = [&](int nx, int ny) {
                            return nx < 0 || ny < 0 || nx >= size || ny >= size || qAlpha(icon.pixel(nx, ny)) < 200;
                        };
                        if (clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1)) {
                            all += contrast, ++allPixels; // the outline
                        }
                        if (y < size * 9 / 64 || y >= size * 55 / 64) { // only the strap there
                            strap += contrast, ++strapPixels;
                        }
                    }
                }
                const QString where = QStringLiteral("%1 px on %2").arg(size).arg(panel.name());
                ASSERT_GT(strapPixels, 0) << where.toStdString();
                EXPECT_GE(strap / strapPixels, 25) << "the strap vanishes: " << where.toStdString();
                EXPECT_GE(all / allPixels, 25) << "the watch's outline vanishes: " << where.toStdString();
            }
        }
    }
}

// At the sizes panels use, the icon is a watch that fills its square (not a small pill in the
// middle of it), and the two looks differ.
TEST(TrayIcons, TheWatchFillsItsSquareAtPanelSizes) {
    for (int size : {16, 22, 24}) {
        QImage looks[2];
        int index = 0;
        for (const QString& symbol : {TrayIcons::idleSymbol, TrayIcons::transferringSymbol}) {
            const QImage image = TrayIcons::image(symbol, size);
            int top = size, bottom = -1, left = size, right = -1, opaque = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    if (qAlpha(image.pixel(x, y)) > 128) {
                        top = std::min(top, y), bottom = std::max(bottom, y);
                        left = std::min(left, x), right = std::max(right, x);
                        ++opaque;
                    }
                }
            }
            EXPECT_GE(bottom - top + 1, size * 9 / 10) << symbol.toStdString() << " at " << size;
            EXPECT_GE(right - left + 1, size * 8 / 10) << symbol.toStdString() << " at " << size;
            EXPECT_GE(opaque, size * size / 2) << symbol.toStdString() << " at " << size;
            looks[index++] = image;
        }
        EXPECT_NE(looks[0], looks[1]) << size;
    }
}

// The symbolic look is one colour, the face cut out so that the panel shows through; the desktops
// whose panels use that style get it.
TEST(TrayIcons, TheSymbolicLookIsOneColourWithTheFaceCutOut) {
    const TrayIcons::Look look{TrayIcons::Style::symbolic, QColor(0xf6, 0xf5, 0xf4)};
    for (const QString& symbol : {TrayIcons::idleSymbol, TrayIcons::transferringSymbol}) {
        const QImage image = TrayIcons::image(symbol, 64, look);
        int opaque = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 255) {
                    ++opaque;
                    EXPECT_EQ(QColor(pixel).rgb(), look.ink.rgb()) << x << "," << y;
                }
            }
        }
        EXPECT_GE(opaque, 64 * 64 / 3) << symbol.toStdString();
        EXPECT_EQ(qAlpha(image.pixel(20, 40)), 0) << "the face's corner is cut out";
        EXPECT_NE(image, TrayIcons::image(symbol, 64)) << "not the colour look";
    }
    EXPECT_EQ(TrayIcons::lookFor("ubuntu:GNOME").style, TrayIcons::Style::symbolic);
    EXPECT_EQ(TrayIcons::lookFor("Budgie:GNOME").style, TrayIcons::Style::symbolic);
    EXPECT_EQ(TrayIcons::lookFor("XFCE").style, TrayIcons::Style::colour);
    EXPECT_EQ(TrayIcons::lookFor("KDE").style, TrayIcons::Style::colour);
    EXPECT_EQ(TrayIcons::lookFor("").style, TrayIcons::Style::colour);
}

// Show Library Folder with no file manager says so, with the path to copy; About shows the icon.
TEST(TrayApp, ShowLibraryFolderWithoutAFileManagerGivesThePath) {
    Launch launch;
    AppDelegate::Environment env = launch.environment();
    env.libraryLocation = [&] { return launch.dir.path(); };
    env.openFolder = [](const QUrl&) { return false; };
    AppDelegate app(env);
    app.start();
    QAction* show = nullptr;
    for (QToolButton* button : app.statusView()->findChildren<QToolButton*>()) {
        for (QAction* action : button->menu() ? button->menu()->actions() : QList<QAction*>()) {
            if (action->text() == "Show Library Folder") {
                show = action;
            }
        }
    }
    ASSERT_TRUE(show);
    show->trigger();
    QMessageBox* told = nullptr;
    for (QMessageBox* box : app.popover()->findChildren<QMessageBox*>()) {
        told = box->isVisible() ? box : told;
    }
    ASSERT_TRUE(told);
    EXPECT_EQ(told->informativeText(), launch.dir.path());
    told->close();

    QMessageBox* about = AboutPanel::show("kestrand.dev");
    EXPECT_FALSE(about->iconPixmap().isNull());
    about->close();
}

} // namespace

// Choose… in the guide asks its first question centred on the guide, not on the hidden popover.
TEST(TrayApp, TheLibraryQuestionOpensCentredOnTheWindowItWasAskedFrom) {
    Launch launch;
    AppDelegate app(launch.environment());
    app.start();
    QWidget* guide = app.setupWindow()->window();
    ASSERT_TRUE(guide && guide->isVisible());
    guide->move(60, 40);
    app.popover()->hide();
    QPoint askedAt, guideCentre = guide->frameGeometry().center();
    bool asked = false;
    QTimer::singleShot(100, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = true;
            askedAt = box->frameGeometry().center();
            box->reject();
        }
    });
    QPushButton* choose = nullptr;
    for (QPushButton* button : app.setupWindow()->view()->findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8("Choose\u2026")) {
            choose = button;
        }
    }
    ASSERT_TRUE(choose);
    choose->click();
    ASSERT_TRUE(asked) << "no question was asked";
    EXPECT_LE((askedAt - guideCentre).manhattanLength(), 4) << askedAt.x() << "," << askedAt.y() << " vs "
                                                            << guideCentre.x() << "," << guideCentre.y();
}

// The popover's forms: a popup by the icon (X11), a small window the compositor places (Wayland),
// which a close hides since the icon brings it back, and a window of its own without a tray, which
// a close only minimises.
TEST(TrayApp, ThePopoversFormsAndWhatClosingThemDoes) {
    PopoverWindow popover;
    popover.setContent(new QLabel("status"));
    popover.toggle(QRect(), QPoint(100, 10), nullptr);
    EXPECT_TRUE(popover.widget()->isVisible());
    EXPECT_EQ(popover.widget()->windowType(), Qt::Popup);
    popover.toggle(QRect(), QPoint(100, 10), nullptr);
    EXPECT_FALSE(popover.widget()->isVisible());

    popover.setForm(PopoverWindow::Form::trayWindow);
    EXPECT_FALSE(popover.widget()->isVisible()) << "shown only when the icon is clicked";
    popover.toggle(QRect(), QPoint(), nullptr);
    ASSERT_TRUE(popover.widget()->isVisible());
    EXPECT_EQ(popover.widget()->windowType(), Qt::Window);
    const Qt::WindowFlags flags = popover.widget()->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(popover.widget()->close());
    EXPECT_FALSE(popover.widget()->isVisible());
    EXPECT_FALSE(popover.widget()->isMinimized());

    popover.setWindowNote("It keeps serving your watch when the window is closed.");
    popover.setForm(PopoverWindow::Form::ownWindow);
    ASSERT_TRUE(popover.widget()->isVisible()) << "shown at once: there is no icon";
    EXPECT_TRUE(popover.widget()->findChild<QLabel*>("windowNote")->isVisibleTo(popover.widget()));
    EXPECT_FALSE(popover.widget()->close());
    EXPECT_TRUE(popover.widget()->isMinimized());
    popover.bringForward();
    EXPECT_FALSE(popover.widget()->isMinimized());

    popover.setForm(PopoverWindow::Form::popup);
    EXPECT_FALSE(popover.widget()->isVisible());
    EXPECT_FALSE(popover.widget()->findChild<QLabel*>("windowNote")->isVisibleTo(popover.widget()));
}

// Refresh Library on a small library is over in a moment: the button says it was read again.
TEST(TrayApp, RefreshLibrarySaysItReadTheLibraryAgain) {
    Launch launch;
    AppDelegate app(launch.environment());
    app.start();
    ASSERT_TRUE(waitUntil([&] { return !app.state()->libraryLoading(); }));
    QPushButton* refresh = nullptr;
    for (QPushButton* button : app.statusView()->findChildren<QPushButton*>()) {
        if (button->text() == "Refresh Library") {
            refresh = button;
        }
    }
    ASSERT_TRUE(refresh);
    refresh->click();
    EXPECT_TRUE(waitUntil([&] { return refresh->text() == QString::fromUtf8("Read Again \u2713"); }))
        << refresh->text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return refresh->text() == "Refresh Library"; }, 5000)) << "and back to itself";
}

// The opened popover gives the keyboard to its first control, which shows its focus ring: drawn
// focused, it looks other than drawn without focus.
TEST(TrayApp, ThePopoversFirstControlHasTheKeyboardAndShowsItsFocusRing) {
    PopoverWindow popover;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* first = new QPushButton("Show QR Code");
    layout->addWidget(first);
    layout->addWidget(new QPushButton("Quit"));
    popover.setContent(content);
    popover.toggle(QRect(), QPoint(100, 10), nullptr);
    ASSERT_TRUE(popover.widget()->isVisible());
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(popover.widget()->focusWidget(), first);
    const QImage focused = first->grab().toImage();
    first->clearFocus();
    const QImage unfocused = first->grab().toImage();
    EXPECT_NE(focused, unfocused) << "no focus ring on the first control";
}
