/*
 * Puts questions to a terminal prompt and checks how typed lines become answers. The prompt
 * watches a file descriptor and reports through a callback, so the tests write to the other end
 * and run the event loop until the answer arrives. The first test uses a socket pair; the second
 * uses a pseudo-terminal and asks through the pairing service.
 */
#include "app/TerminalPrompt.h"
#include "pairing/PairService.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

TEST(TerminalPrompt, AsksAndReadsTheAnswerWithoutBlocking) {
    // The prompt reads fds[0], and whatever the test writes to fds[1] arrives there as typed
    // input.
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    QString written;
    TerminalPrompt prompt(fds[0], [&](const QString& text) { written += text; });
    std::optional<bool> answer;
    prompt.ask("Allow \u201CWrist\u201D to connect?", "It will be able to...", {"Allow", "Don't Allow"},
               [&](bool allowed) { answer = allowed; });
    EXPECT_TRUE(written.contains(QString::fromUtf8("Allow \u201CWrist\u201D to connect?")));
    EXPECT_TRUE(written.contains("[a] Allow   [d] Don't Allow ? "));
    ASSERT_EQ(::write(fds[1], "maybe\n", 6), 6);
    waitUntil([] { return false; }, 100);
    EXPECT_FALSE(answer) << "an unclear answer asks again";
    EXPECT_TRUE(written.contains("Type a to allow or d to refuse: "));
    ASSERT_EQ(::write(fds[1], "d\n", 2), 2);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);

    // Cleared so that the wait below cannot succeed on the previous answer.
    answer.reset();
    prompt.ask("Again?", "...", {"Allow", "Don't Allow"}, [&](bool allowed) { answer = allowed; });
    ASSERT_EQ(::write(fds[1], "allow\n", 6), 6);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);

    // A question whose request expired: the terminal says so, and a late answer answers nothing.
    answer.reset();
    prompt.ask("Late?", "...", {"Allow", "Don't Allow"}, [&](bool allowed) { answer = allowed; });
    prompt.withdraw("The pairing request expired before it was answered; the watch can ask again.");
    EXPECT_TRUE(written.endsWith("\nThe pairing request expired before it was answered; the watch can ask again.\n"));
    ASSERT_EQ(::write(fds[1], "a\n", 2), 2);
    waitUntil([] { return false; }, 100);
    EXPECT_FALSE(answer);
    ::close(fds[1]);
    ::close(fds[0]);
}

// A pseudo-terminal: the prompt reads the terminal side, the test types on the other.
struct PseudoTerminal {
    int master = -1;
    int terminal = -1;
    // If a step fails, terminal stays at -1, which the test checks before going on. O_NOCTTY keeps
    // the pair from becoming the test process's controlling terminal.
    PseudoTerminal() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            return;
        }
        terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        termios modes{};
        ::tcgetattr(terminal, &modes);
        // The current modes are read first so that only echo changes. With echo on, typed text
        // would also come back on the master side, which nothing here reads.
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(terminal, TCSANOW, &modes);
    }
    ~PseudoTerminal() {
        ::close(terminal);
        ::close(master);
    }
    // A failed ASSERT only returns from this function; the calling test carries on.
    void type(const char* text) const { ASSERT_EQ(::write(master, text, strlen(text)), static_cast<ssize_t>(strlen(text))); }
};

TEST(TerminalPrompt, HostileNamesArePrintedCleanAndTypedAheadAnswersDoNotCount) {
    PseudoTerminal tty;
    ASSERT_GE(tty.terminal, 0);
    QByteArray written;
    auto prompt = std::make_shared<TerminalPrompt>(tty.terminal, [&](const QString& text) { written += text.toUtf8(); });
    PairService::Environment env;
    env.baseURL = [](const QString&) { return QStringLiteral("http://192.0.2.10:4747"); };
    env.prompt = prompt;
    env.log = [](const QString&) {};
    auto service = std::make_shared<PairService>(VividuConfig{"k7m2xq9vtp", std::nullopt, {}}, env);
    const QString key = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8");

    // An "a" typed before the question, then a name that tries to redraw the screen.
    tty.type("a\n");
    waitUntil([] { return false; }, 50);
    // The escape, bell, U+202E and U+0085 characters must vanish, while the printable rest of each
    // sequence stays: "[2J[HWrist]0;title".
    service->requestPairing(QString::fromUtf8("\x1b[2J\x1b[HWrist\u202E\x1b]0;title\x07\u0085"), key, "ABCD2345");
    QCoreApplication::processEvents();
    EXPECT_EQ(written, QByteArray("\nAllow \xE2\x80\x9C[2J[HWrist]0;title\xE2\x80\x9D to connect?\n"
                                  "It will be able to browse and download your Music library playlists over "
                                  "your local network.\n[a] Allow   [d] Don't Allow ? "));
    // Gives a leftover "a" time to be read; had it counted, the status would no longer be pending.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(service->pairingStatus(key).body, "{\"status\":\"pending\"}") << "the typed-ahead line was discarded";
    tty.type("d\n");
    // Only the "d" typed after the question decides the request, and the answer reaches the
    // service through the event loop.
    ASSERT_TRUE(waitUntil([&] { return service->pairingStatus(key).body == "{\"status\":\"denied\"}"; }));
}

} // namespace
