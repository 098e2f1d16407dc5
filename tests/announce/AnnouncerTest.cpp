/*
 * Runs an announcer against a local HTTPS relay and checks what the relay receives. The relay is a
 * Python child process that prints its port and then one JSON line for each request, which the
 * tests poll while the event loop runs. The announcer asks its environment's callbacks for address
 * and name as it goes, so a test can change them between ticks. The announcer has to be destroyed
 * before the network manager it was given.
 */
#include "announce/Announcer.h"
#include "support/EventLoop.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The stand-in relay: an HTTPS server on loopback whose certificate comes from a test authority.
class Relay {
public:
    // Blocks until the script has printed its first line, so that the port is known before an
    // announcer is made. The script gets the path of the CA file inside the new, empty directory
    // and has to write it there.
    explicit Relay(int status, const QString& mode = QString()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RELAY_MODE", mode);
        process.setProcessEnvironment(env);
        process.setProgram("/usr/bin/python3");
        process.setArguments({QStringLiteral(RELAY_SCRIPT), QString::number(status), caFile()});
        process.start();
        waitUntil([&] {
            output += process.readAllStandardOutput();
            return output.contains('\n');
        }, 15000);
        // The port follows a five-character prefix, which mid(5) skips. If nothing is printed
        // within 15 s the text is empty and the port becomes 0, which the tests that assert on it
        // report.
        port = output.left(output.indexOf('\n')).mid(5).toInt();
        // Only the port line is dropped; request lines that came in the same read stay in the
        // buffer.
        output = output.mid(output.indexOf('\n') + 1);
    }
    ~Relay() {
        process.terminate();
        process.waitForFinished(5000);
    }
    QString caFile() const { return dir.filePath("ca.pem"); }
    // Gives the requests received since the start, not just the new ones, because output is kept
    // between calls. Tests can therefore wait for a total, and back() is the newest.
    std::vector<QJsonObject> requests() {
        output += process.readAllStandardOutput();
        std::vector<QJsonObject> result;
        for (const QByteArray& line : output.split('\n')) {
            if (!line.isEmpty()) {
                result.push_back(QJsonDocument::fromJson(line).object());
            }
        }
        return result;
    }

    // Declared before process, so it is destroyed after it and the directory outlasts the child
    // that uses it.
    QTemporaryDir dir;
    QProcess process;
    QByteArray output;
    int port = 0;
};

struct Fixture {
    QStringList log;
    std::optional<QString> address = QString("192.168.1.20");
    QString name = "Study PC";
    QNetworkAccessManager network;

    // The callbacks keep a pointer to this fixture, and the announcer uses its network manager, so
    // the fixture must outlive the announcer. With trustRelay false the relay's CA file is not
    // passed on, and its certificate cannot be verified.
    std::unique_ptr<Announcer> make(const Relay& relay, bool trustRelay = true) {
        Announcer::Environment env;
        env.relayHost = QStringLiteral("127.0.0.1:%1").arg(relay.port);
        env.relayCAFile = trustRelay ? relay.caFile() : QString();
        env.lanAddress = [this] { return address; };
        env.bridgeID = [] { return QStringLiteral("3f2b1c4d-0000-4000-8000-000000000001"); };
        env.computerName = [this] { return name; };
        env.intervalMs = 300;
        env.log = [this](const QString& line) { log << line; };
        return std::make_unique<Announcer>(env, &network);
    }
};

TEST(Announcer, AnnouncesAtOnceAndOnEveryTick) {
    Relay relay(200);
    ASSERT_GT(relay.port, 0);
    Fixture f;
    auto announcer = f.make(relay);
    announcer->start();
    ASSERT_TRUE(waitUntil([&] { return relay.requests().size() >= 1; }, 10000));
    const QJsonObject first = relay.requests().front();
    EXPECT_EQ(first.value("path").toString(), "/v1/announce");
    EXPECT_EQ(first.value("content_type").toString(), "application/json");
    EXPECT_EQ(QJsonDocument::fromJson(first.value("body").toString().toUtf8()).object(),
              QJsonObject({{"id", "3f2b1c4d-0000-4000-8000-000000000001"}, {"url", "http://192.168.1.20:4747"},
                           {"name", "Study PC"}}));
    // A new address shows in the next announcement; a nameless computer is "Linux computer".
    f.address = QString("10.0.0.7");
    f.name = QString();
    // A second announcement may already have left with the old address when the fields change, so
    // the test waits for a third and reads the newest.
    ASSERT_TRUE(waitUntil([&] { return relay.requests().size() >= 3; }, 10000));
    const QJsonObject later =
        QJsonDocument::fromJson(relay.requests().back().value("body").toString().toUtf8()).object();
    EXPECT_EQ(later.value("url").toString(), "http://10.0.0.7:4747");
    EXPECT_EQ(later.value("name").toString(), "Linux computer");
    // Still a single line with the first address: later announcements are not logged, even when
    // the address changes.
    EXPECT_EQ(f.log, QStringList({QStringLiteral("announce id=3f2b1c4d-0000-4000-8000-000000000001 "
                                                 "url=http://192.168.1.20:4747 relay=127.0.0.1")}));
}

TEST(Announcer, KeepsAnnouncingWhenTheRelayFails) {
    Relay relay(500);
    Fixture f;
    auto announcer = f.make(relay);
    announcer->start();
    EXPECT_TRUE(waitUntil([&] { return relay.requests().size() >= 3; }, 10000));
    EXPECT_EQ(f.log.size(), 1);
}

TEST(Announcer, NothingWithoutALanAddress) {
    Relay relay(200);
    Fixture f;
    f.address.reset();
    auto announcer = f.make(relay);
    announcer->start();
    // A condition that is never true simply runs the event loop for the full second, about three
    // ticks of 300 ms.
    waitUntil([] { return false; }, 1000);
    EXPECT_TRUE(relay.requests().empty());
    EXPECT_TRUE(f.log.isEmpty());
    EXPECT_FALSE(announcer->loggedFirstAnnounce());
    // No restart is needed: a later tick finds the address and makes the first announcement, which
    // is then logged.
    f.address = QString("192.168.1.20");
    EXPECT_TRUE(waitUntil([&] { return relay.requests().size() >= 1; }, 10000));
    EXPECT_EQ(f.log.size(), 1);
}

TEST(Announcer, AnUntrustedRelayReceivesNothing) {
    Relay relay(200);
    Fixture f;
    auto announcer = f.make(relay, false);
    announcer->start();
    waitUntil([] { return false; }, 1500);
    EXPECT_TRUE(relay.requests().empty()) << "certificate verification stays on";
}

// At shutdown the announcer goes with requests in flight, whatever state the relay left them in,
// while the address keeps changing; the manager goes after it. Run under AddressSanitizer by the
// test command, where a reply freed twice or used after its manager would stop the run.
TEST(Announcer, ShutsDownCleanlyWithRequestsInFlightWhateverTheRelayDoes) {
    for (const char* mode : {"slow", "half", "silent", "plain"}) {
        Relay relay(200, mode);
        ASSERT_GT(relay.port, 0) << mode;
        auto network = std::make_unique<QNetworkAccessManager>();
        int tick = 0;
        Announcer::Environment env;
        env.relayHost = QStringLiteral("127.0.0.1:%1").arg(relay.port);
        env.relayCAFile = relay.caFile();
        // Cycles through .20, .21 and .22, so successive announcements carry different addresses.
        // The callback refers to tick, which therefore has to outlive the announcer.
        env.lanAddress = [&tick] { return std::optional(QStringLiteral("192.168.1.%1").arg(20 + tick++ % 3)); };
        env.bridgeID = [] { return QStringLiteral("3f2b1c4d-0000-4000-8000-000000000001"); };
        env.computerName = [] { return QStringLiteral("Study PC"); };
        env.intervalMs = 100;
        // With a request every 100 ms and a 700 ms limit, about seven can be open at once, so the
        // bound of 10 below leaves some slack. The 1500 ms run is long enough for the earliest
        // ones to time out.
        env.timeoutMs = 700;
        env.log = [](const QString&) {};
        auto announcer = std::make_unique<Announcer>(env, network.get());
        announcer->start();
        waitUntil([] { return false; }, 1500);
        if (QByteArray(mode) != "plain") {
            EXPECT_FALSE(relay.requests().empty()) << mode;
        }
        // Given up on after the timeout: never more than the requests of that span in flight.
        EXPECT_LE(network->findChildren<QNetworkReply*>().size(), 10) << mode;
        announcer.reset();
        // Lets the event loop carry out deferred deletions before the manager's remaining replies
        // are counted.
        waitUntil([] { return false; }, 100);
        EXPECT_TRUE(network->findChildren<QNetworkReply*>().isEmpty()) << mode << ": every request was aborted";
        network.reset();
        waitUntil([] { return false; }, 100);
    }
}

} // namespace
