// The firewalld cases run under with-mock-bus: the mode is the first word of the test name.
#include "host/FirewallCheck.h"

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The same file is overwritten at each call, so only the latest text counts. The QFile closes on
// return, which flushes the bytes before the caller reads the path.
QString configWith(QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath("ufw.conf");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    return path;
}

// Quotes, spaces around the equals sign and capitals in the value are accepted; a commented line
// or a longer key such as ENABLEDX is not. A missing file counts as disabled.
TEST(UfwConfig, EnabledOnlyWhenItsConfigurationSaysSo) {
    const std::pair<QByteArray, bool> cases[] = {
        {"# /etc/ufw/ufw.conf\nENABLED=yes\nLOGLEVEL=low\n", true},
        {"ENABLED=no\n", false},
        {"ENABLED=\"yes\"\n", true},
        {"ENABLED = Yes\n", true},
        {"#ENABLED=yes\nENABLED=no\n", false},
        {"ENABLEDX=yes\n", false},
        {"", false},
    };
    QTemporaryDir dir;
    for (const auto& [text, enabled] : cases) {
        EXPECT_EQ(FirewallCheck::ufwEnabled(configWith(dir, text)), enabled) << text.constData();
    }
    EXPECT_FALSE(FirewallCheck::ufwEnabled(dir.filePath("not installed")));
}

TEST(FirewalldBus, BothFirewallsAndEachAlone) {
    QTemporaryDir dir;
    EXPECT_TRUE(FirewallCheck::firewalldRunning(QDBusConnection::systemBus()));
    // The first flag is ufw, read from the file, and the second firewalld, asked for on the bus.
    // Changing only the file must change only the first.
    EXPECT_EQ(FirewallCheck::detect(configWith(dir, "ENABLED=yes\n")), (ActiveFirewalls{true, true}));
    EXPECT_EQ(FirewallCheck::detect(configWith(dir, "ENABLED=no\n")), (ActiveFirewalls{false, true}));
}

TEST(NoFirewalldBus, UfwAloneAndNeither) {
    QTemporaryDir dir;
    EXPECT_FALSE(FirewallCheck::firewalldRunning(QDBusConnection::systemBus()));
    // With no firewalld on the bus the second flag stays false whatever the file says.
    EXPECT_EQ(FirewallCheck::detect(configWith(dir, "ENABLED=yes\n")), (ActiveFirewalls{true, false}));
    EXPECT_EQ(FirewallCheck::detect(configWith(dir, "ENABLED=no\n")), (ActiveFirewalls{false, false}));
}

} // namespace
