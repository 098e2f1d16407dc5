/*
 * Runs the pairing over real HTTP between the bridge and a watch played by a Python process, so
 * both ends cannot share the same mistake. The test process hosts the bridge and the scripted
 * prompt, while the script gets the port and the expected outcome through environment variables
 * and reports by its output and exit code. One test allows the watch, the other has no password to
 * hand out. Waiting goes through waitUntil(), because the prompt needs this thread's event loop
 * while the script runs.
 */
#include "pairing/PairService.h"
#include "support/BridgeFixture.h"
#include "support/EventLoop.h"
#include "support/ScriptedPrompt.h"
#include "support/TestClient.h"

#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// The watch is played by an independent implementation (Python's cryptography package).
TEST(PairingInterop, WatchPairsDecryptsAndAuthenticates) {
    auto prompt = std::make_shared<ScriptedPrompt>();
    PairService::Environment env;
    env.baseURL = [](const QString&) { return QStringLiteral("http://192.0.2.10:4747"); };
    env.prompt = prompt;
    auto service = std::make_shared<PairService>(
        VividuConfig{QString::fromLatin1(BridgeFixture::password), std::nullopt, {}}, env);
    BridgeFixture bridge(QString::fromLatin1(BridgeFixture::password), service);

    QProcess watch;
    QProcessEnvironment processEnv = QProcessEnvironment::systemEnvironment();
    processEnv.insert("BRIDGE_PORT", QString::number(bridge.port));
    processEnv.insert("EXPECTED_URL", "http://192.0.2.10:4747");
    watch.setProcessEnvironment(processEnv);
    // Error output is merged into standard output, so a Python traceback shows up in the failure
    // messages below.
    watch.setProcessChannelMode(QProcess::MergedChannels);
    watch.start("/usr/bin/python3", {QStringLiteral(PAIRING_WATCH_SCRIPT)});

    // The question appears only after the interpreter has started and sent its request, hence the
    // long limit.
    ASSERT_TRUE(waitUntil([&] { return !prompt->questions.empty(); }, 20000)) << watch.readAll().toStdString();
    EXPECT_EQ(prompt->questions[0].message, QString::fromUtf8("Allow \u201CTest Watch\u201D to connect?"));
    // While the question is open the server keeps answering.
    const QJsonObject ping = bridge.subsonic(bridge.authorizedTarget("ping"));
    EXPECT_EQ(ping.value("status").toString(), "ok");
    // The condition is never true, so this just passes 200 ms with the question unanswered; the
    // result does not matter.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(watch.state(), QProcess::Running) << "the watch is still polling";

    prompt->answerLast(true);
    ASSERT_TRUE(waitUntil([&] { return watch.state() == QProcess::NotRunning; }, 30000));
    // The exit code and the closing message are both checked, so a script that stops early without
    // an error does not pass.
    const QByteArray output = watch.readAll();
    EXPECT_EQ(watch.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("watch: paired and authenticated")) << output.toStdString();
}

// With no password to give, the request is refused without asking anybody, and the watch hears so.
TEST(PairingInterop, AWatchIsRefusedWhenThereIsNoPasswordToGive) {
    auto prompt = std::make_shared<ScriptedPrompt>();
    std::mutex logLock; // the refusal is logged on the server thread
    QStringList log;
    PairService::Environment env;
    env.baseURL = [](const QString&) { return QStringLiteral("http://192.0.2.10:4747"); };
    env.prompt = prompt;
    env.log = [&](const QString& line) {
        const std::lock_guard guard(logLock);
        log << line;
    };
    auto service = std::make_shared<PairService>(VividuConfig{QString(), QString("locked"), {}}, env);
    BridgeFixture bridge(QString(), service);

    QProcess watch;
    QProcessEnvironment processEnv = QProcessEnvironment::systemEnvironment();
    processEnv.insert("BRIDGE_PORT", QString::number(bridge.port));
    processEnv.insert("EXPECTED_URL", "");
    // Tells the script that a denial is the result to expect, so it can still exit with 0.
    processEnv.insert("EXPECT_DENIED", "1");
    watch.setProcessEnvironment(processEnv);
    watch.setProcessChannelMode(QProcess::MergedChannels);
    watch.start("/usr/bin/python3", {QStringLiteral(PAIRING_WATCH_SCRIPT)});
    ASSERT_TRUE(waitUntil([&] { return watch.state() == QProcess::NotRunning; }, 30000));
    const QByteArray output = watch.readAll();
    EXPECT_EQ(watch.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("watch: denied")) << output.toStdString();
    EXPECT_TRUE(prompt->questions.empty()) << "nobody was asked";
    // The log callback runs on another thread, so the list is read under the same lock that it is
    // written under.
    const std::lock_guard guard(logLock);
    EXPECT_EQ(log, QStringList{QString::fromUtf8("OrvellaVividu: a watch (\u201CTest Watch\u201D) asked to pair, but "
                                                 "there is no password to give it: refused")});
}

} // namespace
