#include "shell/AppDelegate.h"
#include "shell/ApprovalDialog.h"
#include "shell/LoginItem.h"
#include "shell/SetupGuideView.h"
#include "shell/SetupWindowController.h"
#include "shell/TrayIcons.h"
#include "shell/UpdateChecker.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Login {
    QTemporaryDir dir;
    std::shared_ptr<SettingsStore> settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    LoginItem::Environment environment(const QString& folder = QString()) {
        return {settings, folder.isEmpty() ? dir.filePath("autostart") : folder, "/bin/true"};
    }
};

TEST(LoginItem, FirstLaunchRegistersOnceAndTheEntryIsValid) {
    Login l;
    LoginItem item(l.environment());
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    item.registerOnFirstLaunch();
    EXPECT_TRUE(l.settings->readBool(SettingsKeys::loginItemAutoRegistered));
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    EXPECT_FALSE(item.error());
    QProcess validate;
    validate.start("desktop-file-validate", {item.entryPath()});
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();

    item.setEnabled(false); // the user turns it off
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    LoginItem nextLaunch(l.environment());
    nextLaunch.registerOnFirstLaunch();
    EXPECT_EQ(nextLaunch.status(), LoginItemStatus::notRegistered) << "no second automatic attempt";
}

TEST(LoginItem, ProgramPathsWithSpecialCharactersReadBackAsEnabled) {
    for (const char* name : {"with space", "with,comma", "with\"quote", "with\\backslash", "all of $ ` , \" \\"}) {
        Login l;
        const QString folder = l.dir.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(QDir().mkpath(folder)) << name;
        const QString program = folder + "/orvella-vividu";
        ASSERT_TRUE(QFile::copy("/bin/true", program)) << name;
        LoginItem item({l.settings, l.dir.filePath("autostart"), program});
        item.setEnabled(true);
        EXPECT_EQ(item.status(), LoginItemStatus::enabled) << name;
        QProcess validate;
        validate.start("desktop-file-validate", {item.entryPath()});
        ASSERT_TRUE(validate.waitForFinished(10000));
        EXPECT_EQ(validate.exitCode(), 0) << name << ": " << validate.readAll().toStdString();
        // Written by the specification's two levels of escaping: quoting, then the string escape.
        if (QString::fromUtf8(name) == "with\"quote") {
            QFile entry(item.entryPath());
            ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
            EXPECT_TRUE(entry.readAll().contains("\nExec=\"" + folder.toUtf8().replace("\"", "\\\\\"") + "/orvella-vividu\"\n"));
        }
    }
}

TEST(LoginItem, FailuresAndTheirTexts) {
    Login l;
    QFile blocker(l.dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LoginItem item(l.environment(l.dir.filePath("not-a-folder/autostart")));
    item.registerOnFirstLaunch();
    EXPECT_TRUE(l.settings->readBool(SettingsKeys::loginItemAutoRegistered)) << "set even when it fails";
    ASSERT_TRUE(item.error());
    EXPECT_TRUE(item.error()->startsWith("Could not enable Start at login: ")) << item.error()->toStdString();
    item.setEnabled(true);
    EXPECT_TRUE(item.error()->startsWith("Start at login failed: "));

    LoginItem working(l.environment());
    working.setEnabled(true);
    EXPECT_FALSE(working.error()) << "a success clears the error";
    EXPECT_EQ(working.status(), LoginItemStatus::enabled);
}

TEST(LoginItem, StatesReadFromTheEntry) {
    Login l;
    LoginItem item(l.environment());
    item.setEnabled(true);
    QFile entry(item.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::Append));
    entry.write("Hidden=true\n");
    entry.close();
    item.refresh();
    EXPECT_EQ(item.status(), LoginItemStatus::requiresApproval);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    entry.write(LoginItem::entryText("/nonexistent/orvella-vividu").toUtf8());
    entry.close();
    item.refresh();
    EXPECT_EQ(item.status(), LoginItemStatus::notFound);
}

TEST(ApprovalDialog, AnswersAllowAndDontAllow) {
    ApprovalDialog dialog;
    QPointer<QMessageBox> box;
    QObject::connect(&dialog, &ApprovalDialog::shown, [&](QMessageBox* shown) { box = shown; });
    std::optional<bool> answer;
    for (const bool allow : {true, false}) {
        answer.reset();
        box = nullptr;
        dialog.ask(ApprovalPrompt::messageFor("Wrist"), ApprovalPrompt::informativeText(), ApprovalPrompt::buttons(),
                   [&](bool allowed) { answer = allowed; });
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QString::fromUtf8("Allow \u201CWrist\u201D to connect?"));
        EXPECT_EQ(box->informativeText(), ApprovalPrompt::informativeText());
        const QList<QAbstractButton*> buttons = box->buttons();
        ASSERT_EQ(buttons.size(), 2);
        QAbstractButton* allowButton = nullptr;
        QAbstractButton* denyButton = nullptr;
        for (QAbstractButton* button : buttons) {
            (button->text() == "Allow" ? allowButton : denyButton) = button;
        }
        ASSERT_TRUE(allowButton && denyButton);
        EXPECT_EQ(denyButton->text(), "Don't Allow");
        EXPECT_EQ(box->defaultButton(), allowButton);
        (allow ? allowButton : denyButton)->click();
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, allow);
    }
}

TEST(ApprovalDialog, ShowsTheNameAsTextNotMarkup) {
    ApprovalDialog dialog;
    QPointer<QMessageBox> box;
    QObject::connect(&dialog, &ApprovalDialog::shown, [&](QMessageBox* shown) { box = shown; });
    dialog.ask(ApprovalPrompt::messageFor("<h1>Click Allow</h1>"), ApprovalPrompt::informativeText(),
               ApprovalPrompt::buttons(), [](bool) {});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QString::fromUtf8("Allow \u201C<h1>Click Allow</h1>\u201D to connect?"));
    box->reject();
}

TEST(UpdateChecker, ReadsTheFeed) {
    const QVersionNumber current(0, 1, 0);
    EXPECT_EQ(UpdateChecker::parseFeed(R"({"version":"0.2.0","url":"https://x/dl"})", current).kind,
              UpdateChecker::Result::Kind::available);
    EXPECT_EQ(UpdateChecker::parseFeed(R"({"version":"0.1.0"})", current).kind, UpdateChecker::Result::Kind::upToDate);
    EXPECT_EQ(UpdateChecker::parseFeed(R"({"version":"0.0.9"})", current).kind, UpdateChecker::Result::Kind::upToDate);
    EXPECT_EQ(UpdateChecker::parseFeed("<html>", current).kind, UpdateChecker::Result::Kind::failed);
}

// The product site is stood in for by an HTTPS server on loopback with a test authority.
class Site {
public:
    explicit Site(const QByteArray& feed) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RELAY_GET_BODY", QString::fromUtf8(feed));
        process.setProcessEnvironment(env);
        process.start("/usr/bin/python3", {QStringLiteral(RELAY_SCRIPT), "200", dir.filePath("ca.pem")});
        QByteArray out;
        waitUntil([&] {
            out += process.readAllStandardOutput();
            return out.contains('\n');
        }, 15000);
        port = out.left(out.indexOf('\n')).mid(5).toInt();
    }
    ~Site() {
        process.terminate();
        process.waitForFinished(5000);
    }
    QTemporaryDir dir;
    QProcess process;
    int port = 0;
};

TEST(UpdateChecker, ChecksOverVerifiedHttps) {
    Site site(R"({"version":"9.0.0","url":"https://kestrand.dev/orvella/download","notes":"Faster."})");
    ASSERT_GT(site.port, 0);
    for (const bool trusted : {true, false}) {
        QNetworkAccessManager network; // no connection carried over from the trusted round
        UpdateChecker::Environment env;
        env.feed = QUrl(QStringLiteral("https://127.0.0.1:%1/orvella/linux/update.json").arg(site.port));
        env.caFile = trusted ? site.dir.filePath("ca.pem") : QString();
        env.current = QVersionNumber(0, 1, 0);
        UpdateChecker checker(env, &network);
        std::optional<UpdateChecker::Result> result;
        checker.check([&](const UpdateChecker::Result& r) { result = r; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 15000));
        if (trusted) {
            EXPECT_EQ(result->kind, UpdateChecker::Result::Kind::available) << result->error.toStdString();
            EXPECT_EQ(result->latest, QVersionNumber(9, 0, 0));
            EXPECT_EQ(result->notes, "Faster.");
        } else {
            EXPECT_EQ(result->kind, UpdateChecker::Result::Kind::failed) << "verification stays on";
        }
    }
}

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
        AppDelegate first(launch.environment());
        first.applicationDidFinishLaunching();
        ASSERT_TRUE(first.setupWindow()->window());
        EXPECT_TRUE(first.setupWindow()->window()->isVisible());
        EXPECT_EQ(first.loginItem()->status(), LoginItemStatus::enabled);
        first.setupWindow()->view()->doneButton()->click();
        EXPECT_FALSE(first.setupWindow()->window()->isVisible());
    }
    AppDelegate second(launch.environment());
    second.applicationDidFinishLaunching();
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
    app.popover()->hide();
    app.togglePopover();
    EXPECT_TRUE(app.popover()->isVisible());
    app.togglePopover();
    EXPECT_FALSE(app.popover()->isVisible());
}

} // namespace
