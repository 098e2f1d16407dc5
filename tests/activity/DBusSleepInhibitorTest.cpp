// Runs under with-mock-bus: the mode is the first word of the test name.
#include "activity/DBusSleepInhibitor.h"
#include "support/EventLoop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QStringList>
#include <csignal>
#include <gtest/gtest.h>

namespace {

struct Inhibitor {
    QString what, who, why, mode;
};

// Asks logind directly which locks exist, so the test does not rely on what the inhibitor says
// about itself.
std::vector<Inhibitor> logindInhibitors() {
    const QDBusMessage reply = QDBusConnection::systemBus().call(QDBusMessage::createMethodCall(
        "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "ListInhibitors"));
    std::vector<Inhibitor> result;
    if (reply.arguments().isEmpty()) {
        return result;
    }
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Inhibitor entry;
        // Not compared, but they must be read: each entry is four strings and two unsigned
        // integers, and extraction has to follow that order.
        uint uid = 0, pid = 0;
        list.beginStructure();
        list >> entry.what >> entry.who >> entry.why >> entry.mode >> uid >> pid;
        list.endStructure();
        result.push_back(entry);
    }
    list.endArray();
    return result;
}

TEST(LogindBus, HoldsASleepLockUntilReleased) {
    QStringList log;
    DBusSleepInhibitor inhibitor([&](const QString& line) { log << line; });
    const SleepAssertionProvider::Token token = inhibitor.beginAssertion();
    ASSERT_TRUE(token);
    EXPECT_EQ(inhibitor.lastMechanism(), "logind");
    const std::vector<Inhibitor> held = logindInhibitors();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].what, "sleep");
    EXPECT_EQ(held[0].who, "Orvella Vividu");
    EXPECT_EQ(held[0].why, "Serving music to Apple Watch");
    EXPECT_EQ(held[0].mode, "block");
    inhibitor.endAssertion(token);
    // A logind lock lasts as long as its file descriptor is open, and closing one brings no reply,
    // so the list is polled until the lock is gone.
    EXPECT_TRUE(waitUntil([] { return logindInhibitors().empty(); }, 5000));
    EXPECT_TRUE(log.isEmpty());
}

TEST(GnomeBus, AsksTheSessionManagerForSuspendOnly) {
    DBusSleepInhibitor inhibitor([](const QString&) {});
    const SleepAssertionProvider::Token token = inhibitor.beginAssertion();
    ASSERT_TRUE(token);
    EXPECT_EQ(inhibitor.lastMechanism(), "GNOME session manager");
    // Reads back the calls the mock recorded for one method. Each record is a timestamp and an
    // argument list; only the arguments are kept, in the order of the calls.
    auto calls = [](const char* method) {
        QDBusMessage message = QDBusMessage::createMethodCall("org.gnome.SessionManager", "/org/gnome/SessionManager",
                                                              "org.freedesktop.DBus.Mock", "GetMethodCalls");
        message << QString::fromLatin1(method);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(message);
        const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
        QList<QVariantList> result;
        list.beginArray();
        while (!list.atEnd()) {
            qulonglong when = 0;
            QVariantList args;
            list.beginStructure();
            list >> when >> args;
            list.endStructure();
            result << args;
        }
        list.endArray();
        return result;
    };
    const QList<QVariantList> inhibits = calls("Inhibit");
    ASSERT_EQ(inhibits.size(), 1);
    // Inhibit takes the application id, a window id, the reason and the flags, hence the indexes
    // 0, 2 and 3.
    EXPECT_EQ(inhibits[0].at(0).toString(), "Orvella Vividu");
    EXPECT_EQ(inhibits[0].at(2).toString(), "Serving music to Apple Watch");
    EXPECT_EQ(inhibits[0].at(3).toUInt(), 4u) << "suspend, not idle or logout";
    inhibitor.endAssertion(token);
    const QList<QVariantList> releases = calls("Uninhibit");
    ASSERT_EQ(releases.size(), 1);
    // Uninhibit takes the cookie that Inhibit returned, so the token must have kept it from
    // beginAssertion() to endAssertion().
    EXPECT_EQ(releases[0].at(0).toUInt(), 42u);
}

TEST(GnomeBus, AStalledBusHoldsTheMainThreadBrieflyOnly) {
    DBusSleepInhibitor inhibitor([](const QString&) {});
    // Opens the connection while the daemon still runs; the stall should hit the calls, not the
    // connecting.
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    const pid_t daemon = qEnvironmentVariableIntValue("ORVELLA_TEST_SESSION_BUS_PID");
    // An unset variable reads as 0, and kill() with 0 would stop the test's own process group.
    ASSERT_GT(daemon, 0);
    // A stopped daemon keeps its sockets open but answers nothing, so calls run into their timeout
    // instead of failing at once.
    ASSERT_EQ(::kill(daemon, SIGSTOP), 0);
    QElapsedTimer elapsed;
    elapsed.start();
    const SleepAssertionProvider::Token token = inhibitor.beginAssertion();
    // Taken before the daemon is resumed, so it covers the blocked call alone. The daemon is
    // resumed ahead of the checks, whatever their outcome.
    const qint64 waited = elapsed.elapsed();
    ::kill(daemon, SIGCONT);
    EXPECT_FALSE(token);
    // Three services are looked up, each bounded by the short call timeout; D-Bus's default
    // would be 25 s each.
    EXPECT_LT(waited, 15000);
}

TEST(NoBus, LogsOnceAndHoldsNothing) {
    // Set before this process first uses either bus, because Qt keeps a shared connection once it
    // is made. The missing socket path makes both connections fail.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvella-test-bus");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvella-test-bus");
    QStringList log;
    DBusSleepInhibitor inhibitor([&](const QString& line) { log << line; });
    EXPECT_FALSE(inhibitor.beginAssertion());
    // A second failure returns no token either, but must not add a second line to the log.
    EXPECT_FALSE(inhibitor.beginAssertion());
    EXPECT_EQ(log, QStringList({"OrvellaVividu: no sleep inhibitor answers on D-Bus; the computer may "
                                "suspend during transfers"}));
    // Callers may pass back the null token they were given, so releasing it has to be harmless.
    inhibitor.endAssertion(nullptr);
}

} // namespace
