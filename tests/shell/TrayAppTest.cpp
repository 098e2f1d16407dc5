#include "shell/AppDelegate.h"
#include "shell/LoginItem.h"
#include "shell/SetupGuideView.h"
#include "shell/SetupWindowController.h"
#include "shell/TrayIcons.h"
#include "support/EventLoop.h"

#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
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
        env.state.loadLibrary = [] { return LibraryLoadResult(LibrarySnapshot::empty()); };
        env.login = {settings, dir.filePath("autostart"), "/bin/true"};
        env.updates.feed = QUrl("https://127.0.0.1:1/none");
        env.updates.firstCheckDelayMs = 3600 * 1000;
        env.trayWaitMs = 0;
        return env;
    }
};

TEST(TrayApp, GuideOnFirstLaunchOnlyAndLoginRegisteredOnce) {
    Launch launch;
    {
        // The block destroys the first app before the second starts, so the second can know of it
        // only through the settings and the folder they share.
        AppDelegate first(launch.environment());
        first.applicationDidFinishLaunching();
        ASSERT_TRUE(first.setupWindow()->window());
        EXPECT_TRUE(first.setupWindow()->window()->isVisible());
        EXPECT_EQ(first.loginItem()->status(), LoginItemStatus::enabled);
        // Done dismisses the guide for good; the second launch depends on that to open no window.
        first.setupWindow()->view()->doneButton()->click();
        EXPECT_FALSE(first.setupWindow()->window()->isVisible());
    }
    AppDelegate second(launch.environment());
    second.applicationDidFinishLaunching();
    // A null pointer means that the window was never built, which says more than a hidden one
    // would.
    EXPECT_FALSE(second.setupWindow()->window()) << "no window at all on the second launch";
}

TEST(TrayApp, IconFollowsTransfersAndDropsRepeatedSymbols) {
    Launch launch;
    AppDelegate app(launch.environment());
    app.applicationDidFinishLaunching();
    EXPECT_EQ(app.currentSymbol(), "applewatch.radiowaves.left.and.right");
    const int initial = app.iconUpdates();
    ActivityStore* activity = app.state()->activity();
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    activity->transferStarted({a, "A", {}, 10, "ip", {}});
    waitUntil([&] { return app.currentSymbol() == "arrow.down.circle.fill"; });
    EXPECT_EQ(app.currentSymbol(), "arrow.down.circle.fill");
    activity->transferStarted({b, "B", {}, 10, "ip", {}}); // 2
    activity->transferFinished(a, true);                  // 1
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(app.iconUpdates(), initial + 1) << "2 and 1 map to the same symbol";
    activity->transferFinished(b, true); // 0
    ASSERT_TRUE(waitUntil([&] { return app.currentSymbol() == "applewatch.radiowaves.left.and.right"; }));
    EXPECT_EQ(app.iconUpdates(), initial + 2);
    EXPECT_EQ(app.statusItem()->toolTip(), "Orvella Vividu");
}

TEST(TrayApp, PopoverToggles) {
    Launch launch;
    AppDelegate app(launch.environment());
    app.applicationDidFinishLaunching();
    // Hidden first, so the toggling starts from a known state whether or not the launch showed the
    // popover.
    app.popover()->hide();
    app.togglePopover();
    EXPECT_TRUE(app.popover()->isVisible());
    app.togglePopover();
    EXPECT_FALSE(app.popover()->isVisible());
}

} // namespace
