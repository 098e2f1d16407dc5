#include "shell/SetupGuideView.h"
#include "shell/SetupWindowController.h"
#include "shell/WidgetFixtures.h"
#include "support/EventLoop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Choose Library\u2026")));
    EXPECT_TRUE(controller.view()->doneButton()->isDefault());

    window->close(); // the close button
    EXPECT_TRUE(app.settings->readBool(SettingsKeys::setupGuideDismissed));
    EXPECT_FALSE(window->isVisible());
    controller.show();
    EXPECT_EQ(controller.window(), window);
    EXPECT_TRUE(window->isVisible());

    // The library step follows the app state live.
    app.state->reloadLibrary();
    waitUntil([&] { return !app.state->libraryLoading(); });
    controller.view()->doneButton()->click();
    EXPECT_FALSE(window->isVisible());
}

TEST(SetupWindow, AFirewallThatIsOnGetsItsCommandAndACopyButton) {
    QTemporaryDir dir;
    AppState::Environment env;
    env.settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    env.log = [](const QString&) {};
    env.port = 0;
    env.loadConfig = [] { return VividuConfig{"k7m2xq9vtp", std::nullopt, {}}; };
    env.library.load = [](const LoadRequest&) { return LibraryLoadResult(snapshotWith(1, 0)); };
    env.detectFirewalls = [] { return ActiveFirewalls{true, false}; };
    AppState state(env);
    ASSERT_TRUE(waitUntil([&] { return state.firewalls().ufw; }));
    SetupWindowController controller(&state, env.settings, "kestrand.dev", [] {});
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
    EXPECT_EQ(QGuiApplication::clipboard()->text(), command);
}

} // namespace
