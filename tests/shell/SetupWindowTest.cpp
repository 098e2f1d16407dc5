/*
 * Runs the setup guide against an app state whose config, library and firewall sources are
 * replaced by fixed answers, then looks at the real widgets. Data flows from AppState through
 * BridgeFront to the controller's window. Loads and detection finish later, so the tests turn the
 * event loop with waitUntil() before they read a result that depends on them. The font and the
 * language are set for the whole application, so a test that changes one puts it back at its end.
 */
#include "base/Translations.h"
#include "present/BridgeFront.h"
#include "shell/SetupGuideView.h"
#include "shell/SetupWindowController.h"
#include "shell/WidgetFixtures.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <atomic>
#include <QScrollArea>
#include <QScrollBar>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

TEST(SetupWindow, SameWindowComesBackAndClosingDismisses) {
    App app(LibraryLoadError{"no access"});
    SetupWindowController controller(app.front.get(), app.settings, [] {});
    controller.show();
    QWidget* window = controller.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Welcome to Orvella Vividu");
    EXPECT_EQ(controller.view()->model().state, SetupGuideModel::State::attention);
    const QStringList texts = visibleTexts(window);
    EXPECT_TRUE(texts.contains("Check again"));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Choose\u2026")));
    // The default button is the one Enter presses, so the guide can be finished from the keyboard.
    EXPECT_TRUE(controller.view()->doneButton()->isDefault());

    // Closing does two things: it stores the dismissal and hides the window. The window isn't
    // destroyed, which the pointer comparison below relies on.
    window->close(); // the close button
    EXPECT_TRUE(app.settings->readBool(SettingsKeys::setupGuideDismissed));
    EXPECT_FALSE(window->isVisible());
    // An explicit show() brings the guide back although the dismissal is already stored.
    controller.show();
    EXPECT_EQ(controller.window(), window);
    EXPECT_TRUE(window->isVisible());

    // The library step follows the app state live.
    app.state->reloadLibrary();
    // The load finishes while the guide is open, so its result reaches a live window before Done
    // is clicked.
    waitUntil([&] { return !app.state->libraryLoading(); });
    controller.view()->doneButton()->click();
    EXPECT_FALSE(window->isVisible());
}

TEST(SetupWindow, AFirewallThatIsOnGetsItsCommandAndACopyButton) {
    QTemporaryDir dir;
    AppState::Environment env;
    env.settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    env.log = [](const QString&) {};
    // Port 0 asks the system for any free port, so tests running side by side don't collide.
    env.port = 0;
    env.loadConfig = [] { return VividuConfig{"k7m2xq9vtp", std::nullopt, {}}; };
    env.library.load = [](const LoadRequest&) { return LibraryLoadResult(snapshotWith(1, 0)); };
    env.detectFirewalls = [] { return ActiveFirewalls{true, false}; };
    AppState state(env);
    // Detection reports back through the event loop. The guide is built only once the result is
    // in, so its first texts can already hold the command.
    ASSERT_TRUE(waitUntil([&] { return state.firewalls().ufw; }));
    // The front is given a pointer to the state. Declared after it, the front is destroyed first,
    // and the controller before both.
    BridgeFront front(&state, env.settings, "kestrand.dev");
    SetupWindowController controller(&front, env.settings, [] {});
    controller.show();
    // The server took a free port of its own: the command opens that one.
    ASSERT_NE(state.port(), 4747);
    const QString command = QStringLiteral("sudo ufw allow %1/tcp").arg(state.port());
    const QStringList texts = visibleTexts(controller.window());
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(command); }));
    QPushButton* copy = nullptr;
    for (QPushButton* button : controller.window()->findChildren<QPushButton*>()) {
        if (button->text() == "Copy") {
            copy = button;
        }
    }
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isVisibleTo(controller.window()));
    copy->click();
    // The text on screen may have words around the command, but the clipboard must hold the
    // command alone, ready to paste.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), command);
}

// Every state of the guide fits its window, at the desktop's font size and at one and a half
// times it: no button lies outside the window, Done least of all.
TEST(SetupWindow, EveryButtonLiesInsideTheWindowInEveryStateAndFontSize) {
    // `firewalls` and `found` are optional parts: when one is empty, the matching function of the
    // environment is left as AppState has it.
    struct State {
        const char* name;
        LibraryLoadResult library;
        VividuConfig config;
        std::optional<ActiveFirewalls> firewalls;
        std::vector<PlayerLibraries::Found> found = {};
    };
    const State states[] = {
        {"ready, with protected songs", snapshotWith(3, 2), VividuConfig{"k7m2xq9vtp", std::nullopt, {}}, {}},
        {"no playlists", snapshotWith(0, 0), VividuConfig{"k7m2xq9vtp", std::nullopt, {}}, {}},
        {"an error", LibraryLoadError{QString("/srv/a/rather/long/path/to/somebody's/music/collection: permission denied")},
         VividuConfig{"k7m2xq9vtp", std::nullopt, {}}, {}},
        {"no password and firewalls", snapshotWith(0, 1),
         VividuConfig{QString(), QString("The desktop keyring is unavailable: the keyring that holds the password is locked"), {}},
         ActiveFirewalls{true, true}},
        {"a player's library found", snapshotWith(0, 0), VividuConfig{"k7m2xq9vtp", std::nullopt, {}}, {},
         {{LibraryKind::strawberry, "/home/somebody/.local/share/strawberry/strawberry/strawberry.db", 12, 3400}}},
    };
    const QFont desktop = QApplication::font();
    for (double scale : {1.0, 1.5}) {
        // Set before any widget is built, so the whole guide is laid out in this size. With a 10
        // point desktop font the second round uses 15.
        QFont font = desktop;
        font.setPointSizeF(desktop.pointSizeF() * scale);
        QApplication::setFont(font);
        for (const State& state : states) {
            QTemporaryDir dir;
            AppState::Environment env;
            env.settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
            env.settings->writeText(SettingsKeys::libraryPath, dir.path());
            env.log = [](const QString&) {};
            env.port = 0;
            // The function is stored in the environment and called later, so it carries its own
            // copy of the value rather than a reference.
            env.loadConfig = [config = state.config] { return config; };
            env.library.load = [library = state.library](const LoadRequest&) { return library; };
            if (!state.found.empty()) {
                env.library.discover = [found = state.found] { return found; };
            }
            if (state.firewalls) {
                env.detectFirewalls = [found = *state.firewalls] { return found; };
            }
            AppState app(env);
            BridgeFront front(&app, env.settings, "kestrand.dev");
            SetupWindowController controller(&front, env.settings, [] {});
            controller.show();
            // The firewall result is waited for only in a state that supplies one; the others go
            // on as soon as the library is loaded.
            waitUntil([&] { return !app.libraryLoading() && (!state.firewalls || app.firewalls().any()); });
            waitUntil([] { return false; }, 50); // the layout settles
            QWidget* window = controller.window();
            int buttons = 0;
            // A button among the steps is inside them (the steps scroll on a short screen); Done
            // and the buttons beside it are inside the window.
            QWidget* steps = controller.view()->body()->widget();
            for (QPushButton* button : window->findChildren<QPushButton*>()) {
                if (!button->isVisibleTo(window)) {
                    continue;
                }
                ++buttons;
                // For a button among the steps the frame is the scrolled content, not the part on
                // view, so a button further down the list still counts as inside.
                QWidget* within = steps->isAncestorOf(button) ? steps : window;
                const QRect area(button->mapTo(within, QPoint(0, 0)), button->size());
                EXPECT_TRUE(within->rect().contains(area))
                    << state.name << " at " << scale << "x: " << button->text().toStdString() << " at ("
                    << area.x() << "," << area.y() << " " << area.width() << "x" << area.height() << ") in a "
                    << within->width() << "x" << within->height() << (within == window ? " window" : " list of steps");
            }
            // Measured against the window whatever its parent is. If Done ever moved in among the
            // steps, the loop above would compare it with the list and could accept it out of
            // sight.
            EXPECT_TRUE(window->rect().contains(QRect(controller.view()->doneButton()->mapTo(window, QPoint(0, 0)),
                                                      controller.view()->doneButton()->size())))
                << state.name << " at " << scale << "x: Done is off the window";
            // Hidden buttons are skipped, so without a minimum a guide that shows none would pass.
            EXPECT_GE(buttons, 2) << state.name; // Choose… and Done at least
        }
    }
    // The checks in the loops are EXPECT and not ASSERT, so a failure doesn't leave the test
    // before the font is restored.
    QApplication::setFont(desktop);
}

// A player's library found in the user's folders is one click from being the library.
TEST(SetupWindow, AFoundPlayersLibraryIsOneClickAway) {
    QTemporaryDir dir;
    AppState::Environment env;
    env.settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    env.log = [](const QString&) {};
    env.port = 0;
    env.loadConfig = [] { return VividuConfig{"k7m2xq9vtp", std::nullopt, {}}; };
    // Declared before the state, so it outlives the load function that holds a reference to it.
    std::atomic<int> loads{0}; // counted on the loads' thread
    // The comma first counts the load, then yields the result. The library is empty, so the
    // playlists on offer can only come from the player that was found.
    env.library.load = [&loads](const LoadRequest&) { return ++loads, LibraryLoadResult(snapshotWith(0, 0)); };
    env.library.discover = [] {
        return std::vector<PlayerLibraries::Found>{{LibraryKind::rhythmbox, "/r/playlists.xml", 8, 120}};
    };
    AppState state(env);
    BridgeFront front(&state, env.settings, "kestrand.dev");
    SetupWindowController controller(&front, env.settings, [] {});
    controller.show();
    // The search for players' libraries ends some time after show(), and the offer is in the model
    // only then.
    ASSERT_TRUE(waitUntil([&] { return controller.view()->model().useLibrary.has_value(); }));
    const QStringList texts = visibleTexts(controller.window());
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const QString& t) { return t.contains("Rhythmbox found: use its 8 playlists?"); }));
    QPushButton* use = nullptr;
    for (QPushButton* button : controller.window()->findChildren<QPushButton*>()) {
        if (button->text() == "Use Rhythmbox" && button->isVisibleTo(controller.window())) {
            use = button;
        }
    }
    ASSERT_TRUE(use);
    // Loads made at the start are already counted, so the click is judged by the increase and not
    // by a total.
    const int before = loads.load();
    use->click();
    // The path has to be stored by the time click() returns, while the reload it causes may take a
    // while and is waited for.
    EXPECT_EQ(env.settings->readText(SettingsKeys::libraryPath), QString("/r/playlists.xml"));
    EXPECT_TRUE(waitUntil([&] { return loads > before; }));
}

} // namespace

// On a short screen (1366 × 768 less a dock), in German, the guide fits the screen's free height:
// its steps scroll, Done stays in view.
TEST(SetupWindow, TheGuideFitsAShortScreenWithItsButtonsInView) {
    QProcessEnvironment german;
    german.insert("LANG", "de_DE.UTF-8");
    // Installed before the guide exists, so its texts are German from the moment they are set.
    Translations::install(german);
    QTemporaryDir dir;
    AppState::Environment env;
    env.settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    env.log = [](const QString&) {};
    env.port = 0;
    env.loadConfig = [] { return VividuConfig{QString(), QString("Der Schlüsselbund ist gesperrt"), {}}; };
    env.library.load = [](const LoadRequest&) { return LibraryLoadResult(snapshotWith(0, 1)); };
    env.detectFirewalls = [] { return ActiveFirewalls{true, true}; };
    AppState app(env);
    BridgeFront front(&app, env.settings, "kestrand.dev");
    SetupWindowController controller(&front, env.settings, [] {});
    controller.show();
    waitUntil([&] { return !app.libraryLoading() && app.firewalls().any(); });
    // 768 less 60 leaves 708 pixels, and the title bar's allowance comes off that, because the
    // window height measured below doesn't include the frame.
    const int free = 768 - 60 - SetupWindowController::titleBarAllowance; // a 60 px dock
    controller.view()->setMaximumGuideHeight(free);
    // The window shrinks to the new limit here; the short wait after it lets the layout finish
    // before anything is measured.
    controller.window()->adjustSize();
    waitUntil([] { return false; }, 50);
    QWidget* window = controller.window();
    EXPECT_LE(window->height(), free);
    QPushButton* done = controller.view()->doneButton();
    EXPECT_EQ(done->text(), "Fertig");
    EXPECT_TRUE(window->rect().contains(QRect(done->mapTo(window, QPoint(0, 0)), done->size())));
    // A maximum above 0 means the steps are taller than the space they have. It shows that the
    // limit was really at work, not that the content happened to be short.
    EXPECT_GT(controller.view()->body()->verticalScrollBar()->maximum(), 0) << "the steps scroll instead";
    // An environment without LANG takes the German away again, as other tests in the process look
    // for English texts such as "Copy".
    Translations::install(QProcessEnvironment());
}
