#include "shell/SetupGuideView.h"
#include "shell/SetupWindowController.h"
#include "shell/WidgetFixtures.h"
#include "support/EventLoop.h"

#include <QPushButton>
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
    EXPECT_TRUE(texts.contains("Show Library Folder"));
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

} // namespace
