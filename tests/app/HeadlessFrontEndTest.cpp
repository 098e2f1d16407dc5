#include "app/HeadlessFrontEnd.h"
#include "core/AppState.h"
#include "present/StatusModel.h"
#include "support/EventLoop.h"
#include "support/LinuxWords.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What a start prints, with the output on a terminal (where the connection would be shown).
QString startupOutput(const VividuConfig& config, LibraryLoadResult library = LibrarySnapshot::empty(),
                      std::optional<ActiveFirewalls> firewalls = std::nullopt) {
    QTemporaryDir dir;
    AppState::Environment env;
    env.settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    env.log = [](const QString&) {};
    env.port = 0;
    env.loadConfig = [config] { return config; };
    env.library.load = [library](const LoadRequest&) { return library; };
    if (firewalls) {
        env.detectFirewalls = [found = *firewalls] { return found; };
    }
    AppState state(env);
    waitUntil([&] { return !state.libraryLoading(); });
    QString written;
    HeadlessFrontEnd frontEnd(&state, true, [&](const QString& text) { written += text; });
    frontEnd.printStartup();
    waitUntil([] { return false; }, firewalls ? 300 : 0); // the check answers from a thread of its own
    return written;
}

TEST(HeadlessFrontEnd, WithoutAPasswordThereIsNoReadyNoConnectionLineAndNoQrCode) {
    const QString reason = "The desktop keyring is unavailable: the keyring that holds the password is locked";
    const QString out = startupOutput(VividuConfig{QString(), reason, "Secret Service (desktop keyring)"});
    EXPECT_FALSE(out.contains("Ready")) << out.toStdString();
    EXPECT_FALSE(out.contains("Connect a watch by hand")) << out.toStdString();
    EXPECT_FALSE(out.contains(QChar(0x2588))) << "no QR code";
    EXPECT_FALSE(out.contains("--connection")) << "nothing to show there either";
    EXPECT_TRUE(out.contains("Not ready: no password for the watch")) << out.toStdString();
    EXPECT_TRUE(out.contains("Warning: " + credentialProblemText(reason))) << out.toStdString();

    // With a password, the same start offers the connection.
    const QString ready = startupOutput(VividuConfig{"k7m2xq9vtp", std::nullopt, "private file store"});
    EXPECT_TRUE(ready.contains("Ready for Orvella to connect"));
    EXPECT_TRUE(ready.contains("Connect a watch by hand: "));
    EXPECT_TRUE(ready.contains(QChar(0x2588)));
}

TEST(HeadlessFrontEnd, NoMacPlacesInWhatAStartPrints) {
    const QString out = startupOutput(VividuConfig{QString(), QString("The desktop keyring is unavailable: locked"), "Secret Service"},
                                      LibraryLoadError{"/srv/music: permission denied"}, ActiveFirewalls{true, true});
    EXPECT_TRUE(out.contains("permission denied")) << out.toStdString();
    EXPECT_TRUE(out.contains("A firewall (ufw and firewalld) is on")) << out.toStdString();
    EXPECT_FALSE(macWordIn(out)) << out.toStdString();
}

TEST(HeadlessFrontEnd, AnActiveFirewallIsNamedOnceWithItsCommands) {
    const QString out = startupOutput(VividuConfig{"k7m2xq9vtp", std::nullopt, "private file store"},
                                      LibrarySnapshot::empty(), ActiveFirewalls{false, true});
    EXPECT_EQ(out.count("A firewall (firewalld) is on"), 1) << out.toStdString();
    // The command opens the port the server took (a free one here), the one the connection line names.
    const QRegularExpressionMatch command =
        QRegularExpression("sudo firewall-cmd --permanent --add-port=(\\d+)/tcp\nsudo firewall-cmd --reload").match(out);
    ASSERT_TRUE(command.hasMatch()) << out.toStdString();
    EXPECT_NE(command.captured(1), "4747");
    EXPECT_TRUE(out.contains(QStringLiteral(":%1  \u00B7  ").arg(command.captured(1)))) << out.toStdString();
    const QString quiet = startupOutput(VividuConfig{"k7m2xq9vtp", std::nullopt, "private file store"},
                                        LibrarySnapshot::empty(), ActiveFirewalls{});
    EXPECT_FALSE(quiet.contains("firewall")) << "nothing to say without a firewall";
}

} // namespace
