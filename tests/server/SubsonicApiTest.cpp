/*
 * Runs a bridge on a local port, sends it HTTP requests and checks either the exact reply bytes or
 * the JSON inside them. The tests build their own BridgeFixture, so recorded events, tracks and
 * playlists start fresh. Targets are signed by the fixture's authorizedTarget, or by fill() where
 * the token itself is under test. The watch's calls are recorded apart from the reply, so event
 * counts are read after a wait and not straight after the call. For the pairing paths a scripted
 * service stands in and keeps the arguments it was given.
 */
#include "server/subsonic/SubsonicAuth.h"
#include "server/subsonic/WatchJson.h"
#include "support/BridgeFixture.h"
#include "support/EventLoop.h"
#include "support/TestClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QString md5(const QString& text) { return QString::fromLatin1(SubsonicAuth::md5Hex(text.toUtf8())); }

// One call and the answer it must get; name appears in the failure message so that a failing row
// can be found.
struct AuthCase {
    const char* name;
    const char* target; // PASS and TOKEN(salt) are filled in
    // Empty means the call must succeed. Zero can't play that part, because 0 is itself an
    // expected code, the one for an unknown endpoint.
    std::optional<int> errorCode;
    const char* errorMessage;
};

// Puts real credentials into a target. The longer placeholders are replaced before TOKEN, which is
// a prefix of both: the other way round, TOKEN_UPPER would turn into a hash followed by "_UPPER".
// PASS comes last, so the password's own text is never searched for placeholders. TOKEN hashes the
// password followed by "s1", so rows using it must send s=s1, while TOKEN_EMPTY hashes the
// password alone and goes with an empty s.
QByteArray fill(const char* target, const QString& pass) {
    QString text = QString::fromLatin1(target);
    text.replace(QStringLiteral("TOKEN_UPPER"), md5(pass + QStringLiteral("s1")).toUpper());
    text.replace(QStringLiteral("TOKEN_EMPTY"), md5(pass));
    text.replace(QStringLiteral("TOKEN"), md5(pass + QStringLiteral("s1")));
    text.replace(QStringLiteral("PASS"), pass);
    return text.toUtf8();
}

TEST(SubsonicApi, RoutingAndTokenCheck) {
    BridgeFixture bridge;
    // One ".view" is dropped from the endpoint name, so "ping.view.view" is looked up, and
    // reported, as "ping.view". Endpoint and user names are case-sensitive, but the token's hex
    // digits are not. A missing user, a missing salt, a wrong token and a plain password share one
    // code and message, so the answer doesn't tell which part was wrong. The row with c=x still
    // expects the short answer, so an unknown client name on this path does not make the caller an
    // app.
    const AuthCase cases[] = {
        {"ping", "/rest/ping?u=quillmore&t=TOKEN&s=s1", std::nullopt, ""},
        {"ping.view", "/rest/ping.view?u=quillmore&t=TOKEN&s=s1", std::nullopt, ""},
        {"upper-case token", "/rest/ping.view?u=quillmore&t=TOKEN_UPPER&s=s1", std::nullopt, ""},
        {"empty salt", "/rest/ping.view?u=quillmore&t=TOKEN_EMPTY&s=", std::nullopt, ""},
        {"ignored extras", "/rest/ping.view?u=quillmore&t=TOKEN&s=s1&v=1.16.1&c=x&f=json",
         std::nullopt, ""},
        {"twice .view", "/rest/ping.view.view?u=quillmore&t=TOKEN&s=s1", 0,
         "Endpoint not implemented: ping.view"},
        {"capital P", "/rest/Ping?u=quillmore&t=TOKEN&s=s1", 0, "Endpoint not implemented: Ping"},
        {"user in other case", "/rest/ping?u=Quillmore&t=TOKEN&s=s1", 40,
         "Wrong username or password"},
        {"no user", "/rest/ping?t=TOKEN&s=s1", 40, "Wrong username or password"},
        {"no salt", "/rest/ping?u=quillmore&t=TOKEN", 40, "Wrong username or password"},
        {"wrong token", "/rest/ping?u=quillmore&t=00000000000000000000000000000000&s=s1", 40,
         "Wrong username or password"},
        {"plain password", "/rest/ping?u=quillmore&p=PASS", 40, "Wrong username or password"},
        {"playlist without id", "/rest/getPlaylist?u=quillmore&t=TOKEN&s=s1", 70,
         "Playlist not found"},
        {"unknown playlist", "/rest/getPlaylist?u=quillmore&t=TOKEN&s=s1&id=ff", 70,
         "Playlist not found"},
        {"stream without id", "/rest/stream?u=quillmore&t=TOKEN&s=s1", 70,
         "The requested data was not found"},
        {"download unknown id", "/rest/download.view?u=quillmore&t=TOKEN&s=s1&id=1", 70,
         "The requested data was not found"},
    };
    for (const AuthCase& c : cases) {
        const HttpResponse response = splitResponse(bridge.get(fill(c.target, bridge.pass)));
        // A refused or unknown call also comes with HTTP 200; the failure is told by status and
        // error in the body.
        EXPECT_EQ(response.statusLine, "HTTP/1.1 200 OK") << c.name;
        EXPECT_TRUE(response.head.contains("\r\nContent-Type: application/json\r\n")) << c.name;
        const QJsonObject answer =
            QJsonDocument::fromJson(response.body).object().value("subsonic-response").toObject();
        EXPECT_EQ(answer.value("version").toString(), "1.16.1") << c.name;
        EXPECT_EQ(answer.value("type").toString(), "orvella-bridge") << c.name;
        if (!c.errorCode) {
            EXPECT_EQ(answer.value("status").toString(), "ok") << c.name;
            // QJsonObject gives its keys sorted, hence the alphabetical list. Comparing the whole
            // list also fails on any extra member in the watch's short answer.
            EXPECT_EQ(answer.keys(), QStringList({"status", "type", "version"})) << c.name;
        } else {
            EXPECT_EQ(answer.value("status").toString(), "failed") << c.name;
            const QJsonObject error = answer.value("error").toObject();
            // The default of -1 keeps a missing code from passing as 0 in the rows that expect 0.
            EXPECT_EQ(error.value("code").toInt(-1), *c.errorCode) << c.name;
            EXPECT_EQ(error.value("message").toString(), QString::fromUtf8(c.errorMessage)) << c.name;
        }
    }
}

// The watch's last contact is the watch's authenticated calls: not a refused one, nor an app's
// (one that names itself, or any call at the apps' own address).
TEST(SubsonicApi, OnlyTheWatchsAuthenticatedCallsCountAsWatchRequests) {
    BridgeFixture bridge;
    bridge.get("/rest/ping?u=quillmore&t=bad&s=1");
    // A signed call without a client name, yet it must leave the count at 0 like its neighbours: a
    // valid token alone does not make a call count.
    bridge.get(bridge.authorizedTarget("getNowPlaying"));
    bridge.get(bridge.authorizedTarget("ping", "c=DSub"));
    bridge.get("/apps" + bridge.authorizedTarget("ping"));
    // The predicate never holds, so this is a plain pause. An event that must not come can't be
    // waited for, and without the pause one recorded late would slip past the check for 0.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(bridge.activity->count(RecordingActivity::Event::Request), 0);
    bridge.get(bridge.authorizedTarget("ping"));
    EXPECT_TRUE(waitUntil([&] { return bridge.activity->count(RecordingActivity::Event::Request) == 1; }));
    // The count has already reached 1; a second pause catches one call being recorded twice.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(bridge.activity->count(RecordingActivity::Event::Request), 1);
}

// At the apps' own address every client is an app, known or not: XML unless it asks for JSON,
// the full envelope. A call may come as a POST with its parameters in a form body.
TEST(SubsonicApi, TheAppsAddressAndFormPosts) {
    BridgeFixture bridge;
    // A made-up client name, so the XML and the full envelope must come from the /apps prefix and
    // not from a list of known names.
    const QByteArray xml = bridge.get("/apps" + bridge.authorizedTarget("ping", "c=SomeNewApp"));
    EXPECT_TRUE(xml.contains("Content-Type: text/xml")) << xml.constData();
    EXPECT_TRUE(xml.contains("openSubsonic=\"true\"")) << xml.constData();
    const QByteArray json = bridge.get("/apps" + bridge.authorizedTarget("ping.view", "c=SomeNewApp&f=json"));
    EXPECT_TRUE(json.contains("\"serverVersion\"")) << json.constData();
    const QByteArray watch = bridge.get(bridge.authorizedTarget("ping"));
    // The whole body is compared, so a member added for apps that leaked into the watch's answer
    // would fail here.
    EXPECT_TRUE(watch.endsWith(R"({"subsonic-response":{"status":"ok","type":"orvella-bridge","version":"1.16.1"}})"))
        << "the watch's, as always: " << watch.constData();
    const QByteArray target = bridge.authorizedTarget("ping");
    // Takes the signed query without its '?' and sends it as the form body. The credentials are
    // then absent from the request line, so an "ok" proves that the body was read. The client name
    // is percent-encoded and must be decoded to "play:Sub" to be known as an app.
    const QByteArray form = target.mid(target.indexOf('?') + 1) + "&c=play%3ASub&f=json";
    // Posted under /rest, not /apps, so here the client name alone decides that the caller is an
    // app.
    const QByteArray posted = exchange(bridge.port, "POST /rest/ping.view HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                                    "Content-Length: " + QByteArray::number(form.size()) + "\r\n\r\n" + form);
    EXPECT_TRUE(posted.contains(R"("status":"ok")")) << posted.constData();
    EXPECT_TRUE(posted.contains("serverVersion")) << "play:Sub is an app";
}

// With no password set, a call must fail whatever token it brings. An empty salt is not the reason
// for the refusal: RoutingAndTokenCheck accepts one when a password is set.
TEST(SubsonicApi, EmptyPasswordRefusesEveryCall) {
    BridgeFixture bridge{QString()};
    for (const QByteArray& target :
         {QByteArray("/rest/ping?u=quillmore&t=d41d8cd98f00b204e9800998ecf8427e&s="),
          QByteArray("/rest/ping?u=quillmore&t=&s=&p=")}) {
        const QJsonObject answer = bridge.subsonic(target);
        EXPECT_EQ(answer.value("error").toObject().value("code").toInt(), 40);
    }
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(bridge.activity->count(RecordingActivity::Event::Request), 0);
}

// Method and path must both match. The two pairing paths are tried with each other's method, and a
// valid token doesn't help a PUT or a HEAD for ping. An unknown name below /rest/ is different: it
// gets the JSON error with code 0, not this 404.
TEST(SubsonicApi, PlainNotFoundOutsideTheApi) {
    BridgeFixture bridge;
    const QByteArray notFound = "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n"
                                "Content-Length: 9\r\nConnection: close\r\n\r\nnot found";
    const QByteArray stream = bridge.authorizedTarget("stream");
    // HEAD finds a song's head only (see Streaming.RangesAndHeadsAsPlayersSeek).
    for (const QByteArray& request :
         {"HEAD " + bridge.authorizedTarget("ping") + " HTTP/1.1\r\n\r\n", "PUT " + stream + " HTTP/1.1\r\n\r\n",
          QByteArray("GET /pair/request HTTP/1.1\r\n\r\n"),
          QByteArray("POST /pair/status HTTP/1.1\r\n\r\n"), QByteArray("GET /rest HTTP/1.1\r\n\r\n"),
          QByteArray("GET / HTTP/1.1\r\n\r\n"), QByteArray("DELETE /rest/ping HTTP/1.1\r\n\r\n")}) {
        EXPECT_EQ(exchange(bridge.port, request), notFound) << request.constData();
    }
}

TEST(SubsonicApi, PlaylistsFromTheSnapshot) {
    BridgeFixture bridge;
    // Before the first load there is nothing, but the member is still there.
    EXPECT_EQ(bridge.subsonic(bridge.authorizedTarget("getPlaylists"))
                  .value("playlists").toObject().value("playlist").toArray().size(), 0);
    // The size check above can't tell a missing member from an empty one, since toArray() gives an
    // empty array for both.
    EXPECT_TRUE(bridge.subsonic(bridge.authorizedTarget("getPlaylists"))
                    .value("playlists").toObject().value("playlist").isArray());

    const TrackRef plain = bridge.addTrack("a1", "Plain", "x");
    // The tags are set on a copy of the track, and playlist 20 holds that copy; the object
    // addTrack returned stays untagged.
    auto tagged = std::make_shared<VividuTrack>(*bridge.addTrack("b2", "Tagged \"one\"", "yy", "m4a"));
    tagged->artist = "Ärtist";
    tagged->album = "Album";
    tagged->durationSeconds = 200;
    // The same track twice on purpose: a playlist is a sequence, so duplicates are kept and
    // counted twice.
    bridge.addPlaylist("10", "Twice", {plain, plain});
    bridge.addPlaylist("20", "Mixed", {tagged, plain});
    bridge.publish();

    const QJsonArray list = bridge.subsonic(bridge.authorizedTarget("getPlaylists"))
                                .value("playlists").toObject().value("playlist").toArray();
    ASSERT_EQ(list.size(), 2);
    // Two entries of one second each give songCount 2 and duration 2. Comparing whole objects also
    // rules out unexpected members.
    EXPECT_EQ(list[0].toObject(), QJsonObject({{"id", "10"}, {"name", "Twice"}, {"songCount", 2},
                                               {"duration", 2}}));
    // 200 seconds for the tagged track plus 1 for the plain one.
    EXPECT_EQ(list[1].toObject().value("duration").toInt(), 201);

    const QJsonObject twice =
        bridge.subsonic(bridge.authorizedTarget("getPlaylist.view", "id=10")).value("playlist").toObject();
    const QJsonArray entries = twice.value("entry").toArray();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], entries[1]);
    // A track without artist and album leaves those members out instead of sending them empty; an
    // empty member would break this comparison.
    EXPECT_EQ(entries[0].toObject(), QJsonObject({{"id", "a1"}, {"title", "Plain"}, {"duration", 1},
                                                  {"size", 1}, {"suffix", "mp3"}}));
    const QJsonObject mixed =
        bridge.subsonic(bridge.authorizedTarget("getPlaylist", "id=20")).value("playlist").toObject();
    const QJsonObject song = mixed.value("entry").toArray().at(0).toObject();
    EXPECT_EQ(song.value("artist").toString(), QString::fromUtf8("Ärtist"));
    EXPECT_EQ(song.value("album").toString(), "Album");
    EXPECT_EQ(song.value("title").toString(), "Tagged \"one\"");
    // The five members of the plain entry above, plus artist and album.
    EXPECT_EQ(song.size(), 7);
    // Identifiers are exact.
    EXPECT_EQ(bridge.subsonic(bridge.authorizedTarget("getPlaylist", "id=A1"))
                  .value("error").toObject().value("code").toInt(), 70);
}

// A pairing service that answers fixed replies and remembers what it was asked.
class ScriptedPairing : public PairingEndpoint {
public:
    // Keeps the arguments for the test to check and answers "pending" at once. The fourth argument
    // is dropped.
    RequestReply requestPairing(const QString& name, const QString& pub, const QString& code, const QString&) override {
        lastName = name;
        lastPub = pub;
        lastCode = code;
        return {202, QJsonObject{{"status", "pending"}}};
    }
    // Writes the same lastPub as requestPairing, so a check sees the key of whichever call came
    // last.
    StatusReply pairingStatus(const QString& pub) override {
        lastPub = pub;
        return {404, R"({"error":"unknown"})"};
    }
    QString lastName, lastPub, lastCode;
};

TEST(SubsonicApi, PairingPaths) {
    auto pairing = std::make_shared<ScriptedPairing>();
    // The password is passed explicitly because the pairing service is the second argument. The
    // test keeps its own pointer to the service to read what reached it.
    BridgeFixture bridge{QString::fromLatin1(BridgeFixture::password), pairing};
    // Sends no Content-Type, so the body must be taken as JSON without being announced as such.
    auto post = [&](const QByteArray& body) {
        return exchange(bridge.port, "POST /pair/request HTTP/1.1\r\nContent-Length: " +
                                         QByteArray::number(body.size()) + "\r\n\r\n" + body);
    };
    const QByteArray badJson = "HTTP/1.1 400 Bad Request\r\nContent-Type: application/json\r\n"
                               "Content-Length: 20\r\nConnection: close\r\n\r\n{\"error\":\"bad json\"}";
    // Valid JSON gets the same "bad json" answer when it is not an object, lacks the code, or
    // holds a pub or code that is not a string.
    for (const QByteArray& body :
         {QByteArray(""), QByteArray("not json"), QByteArray("[1,2]"), QByteArray(R"({"pub":"k"})"),
          QByteArray(R"({"pub":1,"code":"ABCDEFGH"})"), QByteArray(R"({"pub":"k","code":null})")}) {
        EXPECT_EQ(post(body), badJson) << body.constData();
    }
    // The name is optional in effect: a number in its place doesn't refuse the request, it merely
    // reaches the service as an empty name.
    EXPECT_EQ(post(R"({"pub":"k+/=","code":"ABCDEFGH","name":42})"),
              "HTTP/1.1 202 Accepted\r\nContent-Type: application/json\r\nContent-Length: 20\r\n"
              "Connection: close\r\n\r\n{\"status\":\"pending\"}");
    EXPECT_EQ(pairing->lastName, QString());
    EXPECT_EQ(pairing->lastPub, "k+/=");
    EXPECT_EQ(pairing->lastCode, "ABCDEFGH");

    EXPECT_EQ(bridge.get("/pair/status"),
              "HTTP/1.1 400 Bad Request\r\nContent-Type: application/json\r\nContent-Length: 23\r\n"
              "Connection: close\r\n\r\n{\"error\":\"missing pub\"}");
    // This 404 is the service's own status passed through, not the router's; the key that arrived,
    // checked next, proves the service was asked.
    EXPECT_EQ(splitResponse(bridge.get("/pair/status?pub=a+b%2B")).statusLine, "HTTP/1.1 404 Not Found");
    // A '+' in the query stays a plus and %2B decodes to one, so "a+b%2B" becomes "a+b+". Reading
    // '+' as a space would damage keys that contain it.
    EXPECT_EQ(pairing->lastPub, "a+b+");
    // Pairing is not a watch request.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(bridge.activity->count(RecordingActivity::Event::Request), 0);
}

} // namespace
