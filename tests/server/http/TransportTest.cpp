/*
 * Starts a VividuServer on a local port and watches, through plain sockets, how it treats
 * connections: when it answers, when it closes in silence and when it refuses. Complete requests
 * go to paths without a route, so the fixed 404 serves as proof that a request was read and
 * handled. An answer is compared as the full byte stream up to the close, so a second reply or a
 * stray byte would fail. Tests that need their own limits build their own server instead of using
 * the fixture.
 */
#include "server/VividuServer.h"
#include "support/TestClient.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

const QByteArray notFound = "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n"
                            "Content-Length: 9\r\nConnection: close\r\n\r\nnot found";
const QByteArray badRequest = "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\n"
                              "Content-Length: 11\r\nConnection: close\r\n\r\nbad request";
const QByteArray tooLarge = "HTTP/1.1 413 Payload Too Large\r\nContent-Type: text/plain\r\n"
                            "Content-Length: 9\r\nConnection: close\r\n\r\ntoo large";

class Transport : public ::testing::Test {
protected:
    void SetUp() override {
        // Apart from an empty snapshot the collaborators are left out, which is enough for
        // requests that match no route.
        server = std::make_unique<VividuServer>(VividuServer::Collaborators{{}, std::make_shared<PublishedSnapshot>(), {}, {}, {}},
                                                VividuServer::Options{0});
        // start() returns the reason for a failure, so an empty result means it is running. Port 0
        // lets the system pick a free port, hence the port is read after the start.
        ASSERT_FALSE(server->start());
        port = server->port();
    }
    std::unique_ptr<VividuServer> server;
    uint16_t port = 0;
};

// A peer holding every connection with idle sockets locks out no one: at the cap, the oldest idle
// connection of the address that holds the most makes room, so a new request is always answered.
TEST(TransportCap, IdleConnectionsOfOnePeerMakeRoomForNewRequests) {
    VividuServer::Options options{0};
    // 60 sockets against a cap of 20 force at least 40 of the flood out.
    options.maxConnections = 20;
    VividuServer server(VividuServer::Collaborators{{}, std::make_shared<PublishedSnapshot>(), {}, {}, {}}, options);
    ASSERT_FALSE(server.start());
    std::vector<std::unique_ptr<TestClient>> flood;
    for (int i = 0; i < 60; ++i) {
        flood.push_back(std::make_unique<TestClient>(server.port(), 0, "127.0.0.2"));
        ASSERT_TRUE(flood.back()->connected());
        // Without the closing blank line the request stays unfinished, and the connection counts
        // as idle.
        ASSERT_TRUE(flood.back()->send("GET /nothing HTTP/1.1\r\n")); // never finished
    }
    // A quiet peer (the watch) and the flooding one are both answered.
    for (const char* from : {"127.0.0.1", "127.0.0.2", "127.0.0.1"}) {
        TestClient client(server.port(), 0, from);
        ASSERT_TRUE(client.send("GET /nothing HTTP/1.1\r\n\r\n"));
        // A timeout gives no value; the replacement text tells it apart from a connection closed
        // without an answer.
        EXPECT_EQ(client.readToEnd(3000).value_or("no answer"), notFound) << from;
    }
    EXPECT_TRUE(flood.front()->closedByServer(3000)) << "the oldest idle one made room";
    EXPECT_FALSE(flood.back()->closedByServer(200)) << "the newest ones wait for their request";
}

TEST_F(Transport, AnswersWithConnectionClose) {
    // The client's wish for keep-alive is overruled: the reply says close, and the stream really
    // ends after it.
    EXPECT_EQ(exchange(port, "GET /nothing HTTP/1.1\r\nConnection: keep-alive\r\n\r\n"), notFound);
}

TEST_F(Transport, HeadArrivingOneBytePerReadIsAnswered) {
    TestClient client(port);
    const QByteArray request = "GET /x HTTP/1.1\r\nHost: a\r\n\r\n";
    for (char byte : request) {
        ASSERT_TRUE(client.send(QByteArray(1, byte)));
        // A short gap, so that the bytes tend to arrive in separate reads instead of being
        // gathered into one.
        QThread::usleep(500);
    }
    EXPECT_EQ(client.readToEnd().value_or(""), notFound);
}

// The head never ends and passes the 65536 bytes that frame() waits for. Having no value would
// mean the connection stayed open, an empty one that it closed without a reply.
TEST_F(Transport, OversizedHeadIsClosedWithoutResponse) {
    TestClient client(port);
    client.send("GET /x HTTP/1.1\r\nX-Fill: " + QByteArray(70000, 'a'));
    const auto answer = client.readToEnd();
    ASSERT_TRUE(answer) << "the connection must be closed";
    EXPECT_TRUE(answer->isEmpty());
}

TEST_F(Transport, BodyUpToLimitIsReadAndLargerIsRefused) {
    {
        TestClient client(port);
        // 8000 bytes now and 192 below make exactly 8192, the largest body allowed. The server
        // must hold its answer until the last of them.
        client.send("POST /x HTTP/1.1\r\nContent-Length: 8192\r\n\r\n" + QByteArray(8000, 'b'));
        EXPECT_FALSE(client.closedByServer(300)) << "answered before the body was complete";
        client.send(QByteArray(192, 'b'));
        EXPECT_EQ(client.readToEnd().value_or(""), notFound);
    }
    {
        TestClient client(port);
        // No body is sent: the refusal must come from the announced length alone.
        client.send("POST /x HTTP/1.1\r\ncontent-LENGTH:  8193  \r\n\r\n");
        EXPECT_EQ(client.readToEnd().value_or(""), tooLarge);
    }
}

TEST_F(Transport, NonNumericLengthMeansNoBody) {
    // An unreadable length counts as 0, so the request is complete at the blank line and gets the
    // ordinary 404 instead of waiting for a body.
    EXPECT_EQ(exchange(port, "POST /x HTTP/1.1\r\nContent-Length: many\r\n\r\n"), notFound);
}

TEST_F(Transport, FirstOfTwoLengthsDecides) {
    TestClient client(port);
    // Three bytes satisfy the first length. Had the second one counted, 9000 would be over the
    // limit and bring a 413.
    client.send("POST /x HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 9000\r\n\r\nabc");
    EXPECT_EQ(client.readToEnd().value_or(""), notFound);
}

TEST_F(Transport, NegativeLengthIsRefused) {
    EXPECT_EQ(exchange(port, "POST /x HTTP/1.1\r\nContent-Length: -1\r\n\r\n"), badRequest);
}

TEST_F(Transport, PeerVanishingEarlyGetsNoResponse) {
    {
        TestClient client(port); // mid-body
        client.send("POST /x HTTP/1.1\r\nContent-Length: 100\r\n\r\n" + QByteArray(50, 'c'));
        // Closes the sending side alone; the client can still read, and so can tell a silent close
        // from a reply.
        client.shutdownWrite();
        const auto answer = client.readToEnd();
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->isEmpty());
    }
    {
        TestClient client(port); // mid-head
        client.send("GET /x HTTP/1.1\r\nHost:");
        client.shutdownWrite();
        const auto answer = client.readToEnd();
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->isEmpty());
    }
}

TEST_F(Transport, MalformedRequestLinesGetBadRequest) {
    // The last request passes its size because it holds a NUL byte: measured as a C string it
    // would end after two bytes, before its blank line.
    for (const QByteArray& request :
         {QByteArray("\r\n\r\n"), QByteArray("GET\r\n\r\n"), QByteArray("GET /%zz HTTP/1.1\r\n\r\n"),
          QByteArray("\xff\xfe\x00garbage\r\n\r\n", 15)}) {
        EXPECT_EQ(exchange(port, request), badRequest) << request.toHex().constData();
    }
}

TEST_F(Transport, RequestLineIsSplitAtEverySingleSpace) {
    // A doubled space leaves an empty target and a trailing space an empty piece: neither is
    // malformed, and an empty target matches no route.
    for (const QByteArray& request : {QByteArray("GET  /rest/ping.view HTTP/1.1\r\n\r\n"),
                                      QByteArray("GET  /x\r\n\r\n"), QByteArray("GET \r\n\r\n")}) {
        EXPECT_EQ(exchange(port, request), notFound) << request.constData();
    }
}

TEST_F(Transport, BytesAfterTheFirstRequestAreNeverRead) {
    TestClient client(port);
    // Both requests name unrouted paths, so answering the second as well would give two 404s and
    // fail the comparison.
    client.send("GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n");
    EXPECT_EQ(client.readToEnd().value_or(""), notFound);
}

TEST_F(Transport, SurvivesGarbageAndKeepsServing) {
    for (int i = 0; i < 50; ++i) {
        TestClient client(port);
        QByteArray junk;
        for (int j = 0; j < 2000; ++j) {
            // A fixed pattern, so a failure can be repeated. Neighbouring bytes differ by 31
            // modulo 256, so "\r\n" never occurs, and the 2000 bytes remain an unfinished head
            // when the client closes.
            junk.append(static_cast<char>((i * 7919 + j * 31) & 0xff));
        }
        client.send(junk);
        client.close();
    }
    EXPECT_EQ(exchange(port, "GET / HTTP/1.1\r\n\r\n"), notFound);
}

TEST(TransportLimits, UnfinishedRequestsAreClosedAndConnectionsAreBounded) {
    VividuServer::Options options{0};
    // Far shorter than the 2000 and 3000 ms the clients wait below, so the deadline passes within
    // their patience.
    options.requestTimeoutMs = 300;
    options.maxConnections = 3;
    VividuServer server(VividuServer::Collaborators{{}, std::make_shared<PublishedSnapshot>(), {}, {}, {}}, options);
    ASSERT_FALSE(server.start());
    std::vector<std::unique_ptr<TestClient>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<TestClient>(server.port()));
        idle.back()->send("GET /x HTTP/1.1\r\n"); // never finished
    }
    // Gives the server time to take in the three idle connections before the fourth arrives.
    QThread::msleep(100);
    TestClient extra(server.port());
    EXPECT_TRUE(extra.closedByServer(2000)) << "beyond the bound, a new connection is closed";
    for (auto& client : idle) {
        const auto answer = client->readToEnd(3000);
        ASSERT_TRUE(answer) << "closed after the request deadline";
        EXPECT_TRUE(answer->isEmpty());
    }
    // Closing the idle connections must also free their places, or the bound of 3 would still be
    // used up here.
    EXPECT_EQ(exchange(server.port(), "GET /x HTTP/1.1\r\n\r\n"), notFound) << "served again";
}

TEST_F(Transport, SecondServerOnTheSamePortFailsWithReason) {
    VividuServer second(VividuServer::Collaborators{{}, std::make_shared<PublishedSnapshot>(), {}, {}, {}}, VividuServer::Options{port});
    const auto failure = second.start();
    // Here a value is the expected result: the fixture's server already holds the port, and the
    // text is the system's wording for that error.
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, QStringLiteral("Address already in use"));
}

} // namespace
