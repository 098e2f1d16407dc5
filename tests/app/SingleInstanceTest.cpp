#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <future>
#include <gtest/gtest.h>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Runs `work` on a thread of its own while this thread's event loop lets the running bridge answer.
template <typename Work>
auto whileAnswering(Work work) {
    auto result = std::async(std::launch::async, work);
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        QCoreApplication::processEvents();
    }
    return result.get();
}

// A name held by anything but this user's bridge (here a socket bound and never listened on, as
// another user could hold it) does not keep the bridge from starting: it says what it found.
TEST(SingleInstance, ANameHeldByAnythingButABridgeOfThisUsersIsNoBridge) {
    const QString name = QStringLiteral("orvella-vividu-squat-%1").arg(::getpid());
    const int squatter = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(squatter, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = name.toUtf8();
    std::memcpy(address.sun_path + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
    ASSERT_EQ(::bind(squatter, reinterpret_cast<sockaddr*>(&address),
                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + bytes.size())),
              0);
    SingleInstance later(name);
    EXPECT_FALSE(later.acquire());
    EXPECT_FALSE(later.error().isEmpty()) << "not a running bridge";
    EXPECT_TRUE(later.error().contains(name)) << later.error().toStdString();
    EXPECT_EQ(later.runningPid(), 0);
    ::close(squatter);
}

TEST(SingleInstance, ALaterStartFindsTheRunningBridgeAndAnIdleGuestIsLetGo) {
    const QString name = QStringLiteral("orvella-vividu-test-%1").arg(::getpid());
    SingleInstance running(name);
    ASSERT_TRUE(running.acquire()) << running.error().toStdString();
    running.setIdleTimeout(200);
    QList<QByteArray> tokens; // the activation tokens handed on
    running.listen([&tokens](const QByteArray& token) { return tokens.append(token), true; }, [] { return 5840; });

    SingleInstance later(name);
    EXPECT_FALSE(later.acquire());
    EXPECT_TRUE(later.error().isEmpty()) << "taken by this user's bridge: " << later.error().toStdString();
    EXPECT_EQ(whileAnswering([&] { return later.runningPid(); }), ::getpid());
    EXPECT_EQ(whileAnswering([&] { return later.runningPort(2000); }), 5840);
    EXPECT_TRUE(whileAnswering([&] { return later.showRunning(2000); }));
    // A launcher's token goes on to the running bridge, which may take the focus with it; anything
    // that is not a plain token does not.
    EXPECT_TRUE(whileAnswering([&] { return later.showRunning(2000, "gnome-shell/Files/4521-4-host_TIME123"); }));
    EXPECT_TRUE(whileAnswering([&] { return later.showRunning(2000, "two words"); }));
    EXPECT_EQ(tokens, (QList<QByteArray>{"", "gnome-shell/Files/4521-4-host_TIME123", ""}));

    // A client that connects and says nothing is let go, for however many of them come.
    const bool letGo = whileAnswering([&] {
        std::vector<std::unique_ptr<QLocalSocket>> guests;
        for (int i = 0; i < 5; ++i) {
            guests.push_back(std::make_unique<QLocalSocket>());
            guests.back()->setSocketOptions(QLocalSocket::AbstractNamespaceOption);
            guests.back()->connectToServer(name);
            if (!guests.back()->waitForConnected(2000)) {
                return false;
            }
        }
        QElapsedTimer clock;
        clock.start();
        for (auto& guest : guests) {
            if (guest->state() != QLocalSocket::UnconnectedState && !guest->waitForDisconnected(3000)) {
                return false;
            }
        }
        return clock.elapsed() >= 100; // not at once: after the idle time
    });
    EXPECT_TRUE(letGo);

    // Another name is another bridge; and the name is free again once the bridge is gone.
    SingleInstance other(name + "-other");
    EXPECT_TRUE(other.acquire());
    {
        SingleInstance gone(name + "-gone");
        ASSERT_TRUE(gone.acquire());
    }
    SingleInstance next(name + "-gone");
    EXPECT_TRUE(next.acquire());
}

} // namespace
