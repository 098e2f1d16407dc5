// The route table in process: what each request is answered with, without a socket. The socket
// tests beside it check the same answers on the wire.
#include "server/Router.h"
#include "server/subsonic/SubsonicAuth.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Answers with fixed replies whatever it is given. The table can thus tell the endpoint's own
// "unknown" from errors the router raises before asking it, such as "missing pub" or "bad json".
class OnePairing : public PairingEndpoint {
public:
    RequestReply requestPairing(const QString&, const QString&, const QString&, const QString&) override {
        return {202, QJsonObject{{"status", "pending"}}};
    }
    StatusReply pairingStatus(const QString&) override { return {404, R"({"error":"unknown"})"}; }
};

const QString password = QStringLiteral("k7m2xq9vtp");
// The query part that signs a request in: a user, the salt, and the MD5 of password and salt
// joined in that order. It is built from the constant above, which must stay defined first,
// because globals in one file are initialised from top to bottom.
const QByteArray auth = "u=quillmore&t=" + SubsonicAuth::md5Hex((password + "c0ffee").toUtf8()) + "&s=c0ffee";

// One track, t1, in one playlist, p1. The track is entered both in the ID table and in the
// playlist, sharing one object, and the servable count is set by hand, so a second track means
// changing all three. The snapshot is complete before replace() publishes it.
std::shared_ptr<PublishedSnapshot> library() {
    auto snapshot = std::make_shared<LibrarySnapshot>();
    auto track = std::make_shared<const VividuTrack>(VividuTrack{"t1", "Song", {}, {}, 3, 100, "mp3", "/m/t1.mp3"});
    snapshot->trackByID.insert(track);
    snapshot->playlists.push_back({"p1", "Mix", {track}});
    snapshot->servableTrackCount = 1;
    auto index = std::make_shared<PublishedSnapshot>();
    index->replace(snapshot);
    return index;
}

struct Case {
    const char* method;
    QByteArray target;
    QByteArray body;
    int status;                 // of a reply; 0 for "stream this track"
    const char* contentType;
    const char* bodyHas;        // a reply's body contains it; a stream's track id and bt state
};

TEST(Router, TableOfAnswers) {
    // Errors of the /rest methods come with HTTP status 200 and carry their code in the JSON body,
    // while an unknown path or a wrong HTTP method gives a plain 404. The sign-in is checked
    // before the track is handed out: "/rest/stream?id=t1" names an existing track and still gets
    // code 40. Method names work with and without ".view".
    const Case cases[] = {
        {"GET", "/nothing", "", 404, "text/plain", "not found"},
        {"POST", "/rest/ping.view?" + auth, "", 200, "application/json", R"("status":"ok")"}, // POST as GET
        {"PUT", "/rest/ping.view?" + auth, "", 404, "text/plain", "not found"},
        {"GET", "/pair/request", "", 404, "text/plain", "not found"},
        {"GET", "/rest/ping.view", "", 200, "application/json", R"("code":40,"message":"Wrong username or password")"},
        {"GET", "/rest/ping.view?" + auth, "", 200, "application/json", R"("status":"ok")"},
        {"GET", "/rest/ping?" + auth, "", 200, "application/json", R"("status":"ok")"},
        {"GET", "/rest/getPlaylists.view?" + auth, "", 200, "application/json", R"("name":"Mix")"},
        {"GET", "/rest/getPlaylist.view?id=p1&" + auth, "", 200, "application/json", R"("title":"Song")"},
        {"GET", "/rest/getPlaylist?id=zz&" + auth, "", 200, "application/json", R"("code":70,"message":"Playlist not found")"},
        {"GET", "/rest/stream.view?id=t1&" + auth, "", 0, "", "t1 none"},
        {"GET", "/rest/download?id=t1&bt=on&" + auth, "", 0, "", "t1 on"},
        {"GET", "/rest/stream?id=zz&" + auth, "", 200, "application/json", R"("code":70,"message":"The requested data was not found")"},
        {"GET", "/rest/stream?id=t1", "", 200, "application/json", R"("code":40)"},
        {"GET", "/rest/getSongs.view?" + auth, "", 200, "application/json", R"("code":0,"message":"Endpoint not implemented: getSongs")"},
        {"GET", "/pair/status", "", 400, "application/json", R"({"error":"missing pub"})"},
        {"GET", "/pair/status?pub=x", "", 404, "application/json", R"({"error":"unknown"})"},
        {"POST", "/pair/request", "not json", 400, "application/json", R"({"error":"bad json"})"},
        {"POST", "/pair/request", R"({"pub":"k","code":"c"})", 202, "application/json", R"({"status":"pending"})"},
    };
    Router router(VividuConfig{password, std::nullopt, {}}, library(), std::make_shared<OnePairing>(), nullptr);
    for (const Case& c : cases) {
        // The line has no HTTP version, which the parser accepts.
        const auto request = RequestParser::parseRequest(QString::fromLatin1(c.method) + " " + QString::fromUtf8(c.target));
        ASSERT_TRUE(request) << c.target.constData();
        RouteResult result = router.answer(*request, c.body);
        if (c.status == 0) {
            const auto* stream = std::get_if<StreamTrack>(&result);
            ASSERT_TRUE(stream) << c.target.constData();
            // The track and its bt parameter are joined into one string to fit the bodyHas column:
            // "t1 on" when the query has bt=on, "t1 none" when it has no bt.
            EXPECT_EQ(stream->track->id.str() + " " + stream->bt.value_or("none").toStdString(), c.bodyHas) << c.target.constData();
            continue;
        }
        // Has to come before settle(), which takes the result by move. After that, only the
        // settled reply may be read.
        ASSERT_FALSE(std::holds_alternative<StreamTrack>(result)) << c.target.constData();
        const Reply settled = settle(std::move(result));
        const Reply* reply = &settled;
        EXPECT_EQ(reply->status, c.status) << c.target.constData();
        EXPECT_EQ(reply->contentType, QString::fromLatin1(c.contentType)) << c.target.constData();
        // Looks for a part of the body only, so a row names just the fields it cares about.
        EXPECT_TRUE(reply->body.contains(c.bodyHas)) << c.target.constData() << " -> " << reply->body.constData();
    }
}

TEST(Router, WithoutPairingThePairingPathsAreUnknown) {
    // The null in third place is the pairing endpoint. With one in place, the same POST is
    // answered with 202 in the table above.
    Router router(VividuConfig{password, std::nullopt, {}}, library(), nullptr, nullptr);
    for (const char* line : {"GET /pair/status?pub=x", "POST /pair/request"}) {
        // Dereferenced without a check, which holds because both lines are constants with a method
        // and a valid target. A new line in the list has to keep to that.
        const RouteResult result = router.answer(*RequestParser::parseRequest(line), R"({"pub":"k","code":"c"})");
        // std::get below throws if the result holds something else, so the kind is asserted first.
        ASSERT_TRUE(std::holds_alternative<Reply>(result)) << line;
        EXPECT_EQ(std::get<Reply>(result).status, 404) << line;
    }
}

} // namespace
