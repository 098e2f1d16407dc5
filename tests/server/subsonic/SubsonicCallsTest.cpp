// The calls of other Subsonic clients, in process through the router: each in XML and in JSON
// (the two carry the same elements), the browse paths a client walks, search and lists paged, and
// the watch's own calls answered byte for byte as they always were.
#include "library/snapshot/SnapshotBuilder.h"
#include "server/subsonic/ClientDialect.h"
#include "server/Router.h"
#include "server/subsonic/SubsonicAuth.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <set>

namespace {

// Shared by the login token below and by the config in router(), so that the two agree. It must
// stay above `auth`: globals of one file are initialised in the order they are defined.
const QString password = QStringLiteral("k7m2xq9vtp");
// The token login: `t` is the MD5 of the password followed by the salt, and `s` carries that same
// salt. Changing the salt in one place only makes every call that logs in fail.
const QString auth = "u=quillmore&t=" + SubsonicAuth::md5Hex((password + "c0ffee").toUtf8()) + "&s=c0ffee";

// One song whose location, size and date added all follow from its id, so that a test can tell
// where a value came from: song 1 has 1001 bytes and was added at 1600000001.
SourceSong song(uint64_t id, const char* title, std::optional<std::string> artist, std::optional<std::string> album,
                int track = 0, int year = 0, std::optional<std::string> genre = std::nullopt) {
    SourceSong s;
    s.persistentID = id;
    s.title = title;
    s.location = "/music/" + std::to_string(id) + ".mp3";
    s.artistName = std::move(artist);
    s.albumTitle = std::move(album);
    s.trackNumber = track;
    s.year = year;
    s.genre = std::move(genre);
    // Every song lasts 61 seconds, which gives the totals expected below: 122 for an album of two
    // songs, 183 for a playlist of three.
    s.totalTimeMs = 61000;
    s.fileSize = 1000 + id;
    s.bitRate = 192;
    // A higher id means added later. The "newest" album list relies on this.
    s.addedAt = 1600000000 + static_cast<int64_t>(id);
    return s;
}

// Three artists with one album each, and a playlist. Any extra songs all go to one more artist and
// one more album, so library(1200) holds 1204 songs but only four artists and four albums.
std::shared_ptr<PublishedSnapshot> library(int extraSongs = 0) {
    SourceLibrary source;
    // The values are picked for their edge cases: an artist with a leading article, one with an
    // accented first letter, and a title with markup characters, quotes and a control character
    // that XML cannot hold.
    source.songs = {
        song(1, "Come Together", "The Beatles", "Abbey Road", 1, 1969, "Rock"),
        song(2, "Something", "The Beatles", "Abbey Road", 2, 1969, "Rock"),
        song(3, "So What", "Miles Davis", "Kind of Blue", 1, 1959, "Jazz"),
        song(4, "Fish & <Chips> \"quoted\" \x01", "Élodie", "Chansons", 1, 2001, "Chanson française"),
    };
    for (int i = 0; i < extraSongs; ++i) {
        // Ids start at 100 to keep clear of the four songs above. The titles are all alike, so
        // only the ids tell these songs apart.
        source.songs.push_back(song(100 + static_cast<uint64_t>(i), "Filler", "Band", "Filler", i + 1));
    }
    SourcePlaylist mix;
    mix.persistentID = 0xabc;
    mix.name = "Mix";
    // Song 3 stands in the list twice on purpose: a playlist must keep both its order and its
    // repeats.
    mix.items = {3, 1, 3};
    source.playlists = {mix};
    auto index = std::make_shared<PublishedSnapshot>();
    // The callback says yes to every string it is given, so the made-up paths under /music need
    // not exist.
    index->replace(SnapshotBuilder::build(source, [](const std::string&) { return true; }));
    index->catalogue();
    return index;
}

// Only the password is set; the user name and all else stay at the config's defaults. Without
// `plays` nothing is counted: a scrobble still answers ok, and the "frequent" album list is empty.
Router router(std::shared_ptr<PublishedSnapshot> index, std::shared_ptr<PlayCounts> plays = nullptr) {
    VividuConfig config;
    config.password = password;
    return Router(config, std::move(index), nullptr, nullptr, std::move(plays));
}

// Sends one request straight to the router, without a socket. With `withAuth` false the login
// parameters are left out, which is how the tests reach the answers given before a login.
Reply get(Router& router, const QString& endpoint, const QString& query, bool withAuth = true) {
    ParsedRequest request;
    request.method = QStringLiteral("GET");
    request.path = "/rest/" + endpoint;
    const QUrlQuery items((withAuth ? auth + '&' : QString()) + query);
    // Percent escapes are decoded here, but QUrlQuery leaves a plus sign as it is. A blank sent as
    // '+' therefore reaches the router as '+', and turning it into a blank is left to the code
    // behind answer().
    for (const auto& [key, value] : items.queryItems(QUrl::FullyDecoded)) {
        request.params.insert(key, value);
    }
    RouteResult result = router.answer(request, {});
    // A track to stream is not a finished reply, so no call made through here may lead to one.
    // This is an EXPECT because gtest's ASSERT macros return without a value and do not compile in
    // a function that returns one.
    EXPECT_FALSE(std::holds_alternative<StreamTrack>(result)) << endpoint.toStdString();
    return settle(std::move(result));
}

// Both formats as one shape: every child a list of objects, every value a text, empty lists gone.
QJsonValue normalJson(const QJsonValue& value) {
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it->isArray()) {
                QJsonArray items;
                for (const QJsonValue& item : it->toArray()) {
                    // XML has no bare values in a list, only elements with text. So the user's
                    // "folder":[1] becomes [{"value":"1"}], the same as what normalXmlElement
                    // makes of an element holding the text 1.
                    items.append(item.isObject() ? normalJson(item) : QJsonObject{{"value", normalJson(item)}});
                }
                // An empty list leaves no trace in XML, where it is just an absence of elements,
                // so it has to vanish here too.
                if (!items.isEmpty()) {
                    out.insert(it.key(), items);
                }
            } else if (it->isObject()) {
                // XML cannot show whether a lone child is a single object or a list of one, so
                // both become a list. An empty object is kept: "starred":{} becomes [{}], which is
                // also what an empty element yields.
                out.insert(it.key(), QJsonArray{normalJson(*it)});
            } else {
                out.insert(it.key(), normalJson(*it));
            }
        }
        return out;
    }
    if (value.isBool()) {
        return value.toBool() ? "true" : "false";
    }
    // Attributes are always texts, so 192 becomes "192". toInteger() falls back to 0 for a number
    // with a fraction, so this comparison is fit for whole numbers only.
    if (value.isDouble()) {
        return QString::number(value.toInteger());
    }
    // XML holds no control characters but tab, line feed and carriage return.
    QString text = value.toString();
    // The control character in song 4's title is in the JSON but not in the XML, and without this
    // the two would never match. U+FFFE and U+FFFF are not removed, so a library holding them
    // cannot be compared through call().
    text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; });
    return text;
}

// Expects the reader to be on a start element and leaves it on the matching end element. The
// recursion rests on this: a child uses up its own end tag, so the end tag that the loop sees is
// that of the element it is reading.
QJsonObject normalXmlElement(QXmlStreamReader& xml) {
    QJsonObject out;
    // The attributes must be taken before the first readNext(), since the reader holds them only
    // while it is on the start element.
    for (const QXmlStreamAttribute& attribute : xml.attributes()) {
        out.insert(attribute.name().toString(), attribute.value().toString());
    }
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            // The first child of a name finds no value, which reads as an empty list; later ones
            // are added behind it, in document order. Qt's JSON types are values, so the longer
            // list has to be put back.
            QJsonArray list = out.value(name).toArray();
            list.append(normalXmlElement(xml));
            out.insert(name, list);
        } else if (xml.isCharacters()) {
            // The reader may hand out one text in several pieces, so they are joined. Blanks
            // between elements would count as text as well, so an indented answer would not match
            // its JSON.
            text += xml.text();
        } else if (xml.isEndElement()) {
            break;
        }
    }
    // Text goes under "value", the key the JSON form uses for it: a genre element with the text
    // Rock and a songCount of 2 becomes {"songCount":"2","value":"Rock"}.
    if (!text.isEmpty()) {
        out.insert("value", text);
    }
    return out;
}

// Reads a whole XML answer into the shape that normalJson gives the JSON one. The namespace needs
// its own check because the reader does not list its declaration among the attributes, so
// comparing the two forms would not notice a wrong one.
QJsonObject normalXml(const QByteArray& body) {
    QXmlStreamReader xml(body);
    while (!xml.atEnd() && !xml.isStartElement()) {
        xml.readNext();
    }
    EXPECT_EQ(xml.name(), u"subsonic-response");
    EXPECT_EQ(xml.namespaceUri(), u"http://subsonic.org/restapi");
    QJsonObject response = normalXmlElement(xml);
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << body.toStdString();
    // The root goes into a list of one because normalJson does the same to the object under
    // "subsonic-response".
    return QJsonObject{{"subsonic-response", QJsonArray{response}}};
}

// The call in JSON, checked to say in XML exactly what it says in JSON.
QJsonObject call(Router& router, const QString& endpoint, const QString& query = {}) {
    // Two requests are made, so a call that changes something takes effect twice. Tests that count
    // such effects use get() instead.
    const Reply json = get(router, endpoint, query + "&f=json&c=Tempo");
    const Reply xml = get(router, endpoint, query + "&f=xml&c=Tempo");
    EXPECT_EQ(json.status, 200);
    EXPECT_EQ(json.contentType, "application/json");
    EXPECT_EQ(xml.contentType, "text/xml; charset=utf-8");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.body, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.body.toStdString();
    // Random lists differ between two calls; everything else must agree.
    if (!query.contains("random") && !endpoint.contains("Random")) {
        // For the random calls left out here, the XML has only its content type checked.
        EXPECT_EQ(normalJson(document.object()), QJsonValue(normalXml(xml.body)))
            << endpoint.toStdString() << "\nJSON: " << json.body.toStdString() << "\nXML: " << xml.body.toStdString();
    }
    // The JSON is returned as it came, not in the normal form: numbers and booleans keep their
    // types, so tests compare with 1 or true rather than with texts.
    const QJsonObject response = document.object().value("subsonic-response").toObject();
    EXPECT_EQ(response.value("status"), "ok") << endpoint.toStdString() << ": " << json.body.toStdString();
    EXPECT_EQ(response.value("openSubsonic"), true);
    EXPECT_EQ(response.value("type"), "orvella-bridge");
    return response;
}

// Collects one text field from each object of a list. The result is as long as the list: a field
// that is missing or is not a text gives an empty string.
std::vector<std::string> values(const QJsonArray& items, const char* key) {
    std::vector<std::string> out;
    for (const QJsonValue& item : items) {
        out.push_back(item.toObject().value(key).toString().toStdString());
    }
    return out;
}

TEST(SubsonicCalls, FolderAndTagBrowsingLeadFromTheArtistsToEverySong) {
    Router r = router(library());
    // By tags: artists under their letters, an artist's albums, an album's songs.
    const QJsonObject artists = call(r, "getArtists").value("artists").toObject();
    EXPECT_EQ(artists.value("ignoredArticles"), "The El La Los Las Le Les");
    const QJsonArray index = artists.value("index").toArray();
    // "The Beatles" stands under B because "The" is one of the ignored articles, and "Élodie"
    // under E without its accent.
    EXPECT_EQ(values(index, "name"), (std::vector<std::string>{"B", "E", "M"}));
    const QJsonObject beatles = index[0].toObject().value("artist").toArray()[0].toObject();
    EXPECT_EQ(beatles.value("name"), "The Beatles");
    EXPECT_EQ(beatles.value("albumCount"), 1);
    const QJsonObject artist = call(r, "getArtist", "id=" + beatles.value("id").toString()).value("artist").toObject();
    const QJsonObject albumSummary = artist.value("album").toArray()[0].toObject();
    EXPECT_EQ(albumSummary.value("name"), "Abbey Road");
    EXPECT_EQ(albumSummary.value("songCount"), 2);
    // Two songs of 61 seconds each.
    EXPECT_EQ(albumSummary.value("duration"), 122);
    EXPECT_EQ(albumSummary.value("year"), 1969);
    EXPECT_EQ(albumSummary.value("artistId"), beatles.value("id"));
    const QJsonObject album = call(r, "getAlbum", "id=" + albumSummary.value("id").toString()).value("album").toObject();
    const QJsonArray songs = album.value("song").toArray();
    EXPECT_EQ(values(songs, "title"), (std::vector<std::string>{"Come Together", "Something"}));
    const QJsonObject first = songs[0].toObject();
    // What clients read of a song; ids are texts.
    EXPECT_EQ(first.value("id"), QString::fromStdString(TrackRules::identifier(1)));
    EXPECT_EQ(first.value("parent"), album.value("id"));
    EXPECT_EQ(first.value("albumId"), album.value("id"));
    EXPECT_EQ(first.value("artistId"), beatles.value("id"));
    EXPECT_EQ(first.value("isDir"), false);
    EXPECT_EQ(first.value("track"), 1);
    EXPECT_EQ(first.value("genre"), "Rock");
    EXPECT_EQ(first.value("size"), 1001);
    EXPECT_EQ(first.value("suffix"), "mp3");
    EXPECT_EQ(first.value("contentType"), "audio/mpeg");
    EXPECT_EQ(first.value("bitRate"), 192);
    EXPECT_EQ(first.value("duration"), 61);
    // The path is made from the tags and the track number, with two digits, and not from the real
    // location /music/1.mp3. Only the suffix is the same.
    EXPECT_EQ(first.value("path"), "The Beatles/Abbey Road/01 Come Together.mp3");
    // 1600000001 seconds after 1970, in UTC: the base time in song() plus the id 1.
    EXPECT_EQ(first.value("created"), "2020-09-13T12:26:41Z");
    // Asked for alone, a song must have exactly the fields it has within its album.
    EXPECT_EQ(call(r, "getSong", "id=" + first.value("id").toString()).value("song").toObject(), first);

    // By folder: the one folder, its artists, an artist's albums, an album's songs.
    const QJsonObject folders = call(r, "getMusicFolders").value("musicFolders").toObject();
    EXPECT_EQ(folders.value("musicFolder").toArray()[0].toObject().value("id"), 1);
    const QJsonObject indexes = call(r, "getIndexes").value("indexes").toObject();
    EXPECT_EQ(values(indexes.value("index").toArray()[0].toObject().value("artist").toArray(), "id"),
              (std::vector<std::string>{beatles.value("id").toString().toStdString()}));
    // Id 1 is the music folder from getMusicFolders, so its children are the artists. They are in
    // the same order as the index letters: B, then E for Élodie, then M.
    const QJsonArray artistsAsFolders = call(r, "getMusicDirectory", "id=1").value("directory").toObject().value("child").toArray();
    EXPECT_EQ(values(artistsAsFolders, "title"), (std::vector<std::string>{"The Beatles", "Élodie", "Miles Davis"}));
    const QJsonArray albums =
        call(r, "getMusicDirectory", "id=" + beatles.value("id").toString()).value("directory").toObject().value("child").toArray();
    ASSERT_EQ(albums.size(), 1);
    EXPECT_EQ(albums[0].toObject().value("isDir"), true);
    EXPECT_EQ(albums[0].toObject().value("parent"), beatles.value("id"));
    const QJsonArray inAlbum = call(r, "getMusicDirectory", "id=" + albums[0].toObject().value("id").toString())
                                   .value("directory").toObject().value("child").toArray();
    // Both ways of browsing must end in equal song objects, ids and parents included, so that a
    // client can mix them.
    EXPECT_EQ(inAlbum, songs);

    // Texts that need escaping in both formats come back whole (XML leaves out what it cannot hold).
    const QJsonObject elodie = call(r, "search3", "query=fish").value("searchResult3").toObject();
    // The lower-case query finds "Fish". The returned JSON still has the control character; only
    // the comparison with the XML leaves it out.
    EXPECT_EQ(elodie.value("song").toArray()[0].toObject().value("title"), "Fish & <Chips> \"quoted\" \x01");

    // What is not there: an error in the client's format, never a 404.
    for (const char* endpoint : {"getArtist", "getAlbum", "getSong", "getMusicDirectory"}) {
        for (const char* format : {"json", "xml"}) {
            const Reply reply = get(r, endpoint, QStringLiteral("id=al-0000000000000000&f=%1").arg(format));
            EXPECT_EQ(reply.status, 200);
            EXPECT_TRUE(reply.body.contains(format == std::string("json") ? R"("code":70)" : R"(code="70")"))
                << endpoint << " " << reply.body.toStdString();
        }
    }
}

// Whatever tags and file names hold, every answer is valid in its format: U+FFFE and U+FFFF have
// no place in XML, and bytes that are not UTF-8 (a Latin-1 name given raw) in neither.
TEST(SubsonicCalls, AnswersAreWellFormedWhateverTheTagsHold) {
    SourceLibrary source;
    // The first title holds U+FFFE and U+FFFF, the second a lone Latin-1 é, and the third the
    // first two bytes of a three-byte character. The blank before "end" matters: a hex escape
    // takes in every hex digit that follows, and 'e' is one.
    source.songs = {song(1, "Noise \xef\xbf\xbe|\xef\xbf\xbf end", "Band", "Album", 1),
                    song(2, "caf\xe9 song", "Caf\xe9", "Album \xff\xfe", 2),
                    song(3, "Cut short \xe2\x82", "..", "..", 3)}; // a path that would climb
    auto index = std::make_shared<PublishedSnapshot>();
    index->replace(SnapshotBuilder::build(source, [](const std::string&) { return true; }));
    index->catalogue();
    Router r = router(index);
    for (const char* endpoint : {"search3", "getRandomSongs", "getAlbumList2"}) {
        // One query serves all three endpoints: the search reads `query`, the album list needs
        // `type`, and a size of 10 leaves room for all three songs.
        const QString query = QStringLiteral("query=&type=alphabeticalByName&size=10");
        const Reply xml = get(r, endpoint, query + "&f=xml");
        QXmlStreamReader reader(xml.body);
        int songs = 0;
        // atEnd() also turns true on an error, so malformed XML ends the loop and is then reported
        // by hasError().
        while (!reader.atEnd()) {
            reader.readNext();
            songs += reader.isStartElement() && reader.name() == u"song";
        }
        EXPECT_FALSE(reader.hasError()) << endpoint << ": " << reader.errorString().toStdString() << "\n"
                                        << xml.body.toStdString();
        EXPECT_TRUE(xml.body.isValidUtf8()) << endpoint;
        const Reply json = get(r, endpoint, query + "&f=json");
        QJsonParseError error{};
        QJsonDocument::fromJson(json.body, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << endpoint << ": " << json.body.toStdString();
        EXPECT_TRUE(json.body.isValidUtf8()) << endpoint;
        // Only search3 answers with a searchResult3. For the other two endpoints this reads as an
        // empty list and the loop does nothing.
        for (const QJsonValue& found : QJsonDocument::fromJson(json.body)["subsonic-response"]["searchResult3"]["song"].toArray()) {
            // The third song has ".." as both artist and album, and the path is built from those.
            // No part of it between slashes may still be "..".
            EXPECT_FALSE(found["path"].toString().split('/').contains("..")) << found["path"].toString().toStdString();
        }
        if (std::string(endpoint) != "getAlbumList2") {
            // Unreadable tags must not cost a song its place: all three are listed. The album list
            // is left out because it holds albums, not songs.
            EXPECT_EQ(songs, 3) << endpoint;
        }
    }
}

// What each app says it has begun is what getNowPlaying lists: one song an app, the latest first.
TEST(SubsonicCalls, NowPlayingIsWhatEachAppSaysItBegan) {
    Router r = router(library());
    const std::string first = TrackRules::identifier(1);
    const std::string third = TrackRules::identifier(3);
    // Goes through get() so that each start is reported once. `submission=false` is what marks it
    // as a start rather than a finished play.
    const auto began = [&](const char* app, const std::string& id) {
        get(r, "scrobble", QStringLiteral("id=%1&submission=false&c=%2&f=json").arg(QString::fromStdString(id), app));
    };
    began("Symfonium", first);
    began("Feishin", third);
    began("Symfonium", third); // the next song of the same app
    const QJsonArray entries = call(r, "getNowPlaying").value("nowPlaying").toObject().value("entry").toArray();
    // Three reports but two entries: Symfonium's second song replaces its first and moves it to
    // the front. Both apps now play song 3, so entries are kept by app and not by song.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].toObject().value("playerName"), "Symfonium");
    EXPECT_EQ(entries[0].toObject().value("id"), QString::fromStdString(third));
    EXPECT_EQ(entries[1].toObject().value("playerName"), "Feishin");
    EXPECT_EQ(entries[1].toObject().value("username"), "quillmore");
    EXPECT_EQ(entries[1].toObject().value("minutesAgo"), 0);
    EXPECT_EQ(entries[1].toObject().value("title"), "So What");
}

// A cover id that names nothing is a Subsonic error in the client's format, never a text an app
// would store as a picture.
TEST(SubsonicCalls, ACoverOfNothingIsAnError) {
    Router r = router(library());
    const Reply reply = get(r, "getCoverArt", "id=al-0000000000000000&f=json&c=Tempo");
    EXPECT_EQ(reply.contentType, "application/json");
    EXPECT_TRUE(reply.body.contains(R"("code":70)")) << reply.body.toStdString();
}

TEST(SubsonicCalls, AnEmptySearchIsTheWholeLibraryPageByPage) {
    Router r = router(library(1200));
    // A count of 0 must mean none, not the default number. The four artists and four albums are
    // the three of the base library plus the filler's one.
    const QJsonObject all = call(r, "search3", R"(query=""&songCount=0&albumCount=500&artistCount=500)")
                                .value("searchResult3").toObject();
    EXPECT_EQ(all.value("artist").toArray().size(), 4);
    EXPECT_EQ(all.value("album").toArray().size(), 4);
    EXPECT_TRUE(all.value("song").toArray().isEmpty());
    // Symfonium's sync: pages of 500 songs until one comes short, every song once.
    std::set<QString> seen;
    int pages = 0;
    for (int offset = 0;; offset += 500, ++pages) {
        // arg() fills only the place marker with the lowest number, here %1, so both %22 stay and
        // are later decoded to the two quotes that this client sends as its empty query.
        const QJsonArray page = call(r, "search3", QStringLiteral("query=%22%22&songCount=500&songOffset=%1&artistCount=0&albumCount=0").arg(offset))
                                    .value("searchResult3").toObject().value("song").toArray();
        for (const QJsonValue& song : page) {
            // insert() reports false for an id already seen, so a song that shows up on two pages
            // fails here.
            EXPECT_TRUE(seen.insert(song.toObject().value("id").toString()).second);
        }
        // The only way out of the loop. A server that ignored songOffset would send a full page
        // each time, and the test would never end.
        if (page.size() < 500) {
            break;
        }
    }
    // The offsets 0 and 500 give full pages and 1000 gives the last 204 songs. The break comes
    // before the count goes up, so only the full pages are counted.
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(seen.size(), 1204u);
    // An empty query with no quotes is the same; search2 too; words narrow it down.
    EXPECT_EQ(call(r, "search3", "query=&songCount=2000").value("searchResult3").toObject().value("song").toArray().size(), 1204);
    EXPECT_EQ(call(r, "search2", "query=&songCount=5").value("searchResult2").toObject().value("song").toArray().size(), 5);
    const QJsonObject beatles = call(r, "search3", "query=beatles").value("searchResult3").toObject();
    EXPECT_EQ(values(beatles.value("artist").toArray(), "name"), (std::vector<std::string>{"The Beatles"}));
    EXPECT_EQ(values(beatles.value("album").toArray(), "name"), (std::vector<std::string>{"Abbey Road"}));
    // Neither title contains the word, so songs are found by their artist's name too.
    EXPECT_EQ(beatles.value("song").toArray().size(), 2);
}

TEST(SubsonicCalls, AlbumListsOfEveryKind) {
    Router r = router(library());
    const auto list = [&](const QString& query) {
        return values(call(r, "getAlbumList2", query).value("albumList2").toObject().value("album").toArray(), "name");
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(list("type=alphabeticalByName"), (Names{"Abbey Road", "Chansons", "Kind of Blue"}));
    // The same order as by name, but for another reason: Beatles, Elodie, Miles Davis. If "The"
    // counted, Abbey Road would come last.
    EXPECT_EQ(list("type=alphabeticalByArtist"), (Names{"Abbey Road", "Chansons", "Kind of Blue"}));
    EXPECT_EQ(list("type=alphabeticalByName&size=1&offset=1"), (Names{"Chansons"}));
    // Newest first, by the date the songs were added: song 4, then song 3, then songs 1 and 2.
    EXPECT_EQ(list("type=newest"), (Names{"Chansons", "Kind of Blue", "Abbey Road"}));
    EXPECT_EQ(list("type=byYear&fromYear=1950&toYear=1970"), (Names{"Kind of Blue", "Abbey Road"}));
    // A first year later than the last one turns the order round: 2001, then 1969. Kind of Blue,
    // from 1959, lies outside the range.
    EXPECT_EQ(list("type=byYear&fromYear=2020&toYear=1960"), (Names{"Chansons", "Abbey Road"}));
    EXPECT_EQ(list("type=byGenre&genre=Jazz"), (Names{"Kind of Blue"}));
    EXPECT_EQ(list("type=byGenre&genre=Chanson+fran%C3%A7aise"), (Names{"Chansons"})); // a form's blank
    EXPECT_EQ(list("type=frequent"), Names{});
    EXPECT_EQ(list("type=starred"), Names{});
    std::vector<std::string> random = list("type=random&size=10");
    // The order differs from call to call, so the names are sorted first and only which albums
    // came is checked.
    std::sort(random.begin(), random.end());
    EXPECT_EQ(random, (Names{"Abbey Road", "Chansons", "Kind of Blue"}));
    // The folder form of the same lists.
    EXPECT_EQ(values(call(r, "getAlbumList", "type=alphabeticalByName").value("albumList").toObject().value("album").toArray(), "title"),
              (Names{"Abbey Road", "Chansons", "Kind of Blue"}));
    // A missing type is error 10, a required parameter not given; an unknown type is the general
    // error 0.
    EXPECT_TRUE(get(r, "getAlbumList2", "f=json").body.contains(R"("code":10)"));
    EXPECT_TRUE(get(r, "getAlbumList2", "type=sideways&f=json").body.contains(R"("code":0)"));

    EXPECT_EQ(call(r, "getRandomSongs", "size=2").value("randomSongs").toObject().value("song").toArray().size(), 2);
    EXPECT_EQ(values(call(r, "getRandomSongs", "size=50&genre=Jazz").value("randomSongs").toObject().value("song").toArray(), "title"),
              (Names{"So What"}));
    EXPECT_EQ(values(call(r, "getSongsByGenre", "genre=Rock").value("songsByGenre").toObject().value("song").toArray(), "title"),
              (Names{"Come Together", "Something"}));
    const QJsonArray genres = call(r, "getGenres").value("genres").toObject().value("genre").toArray();
    EXPECT_EQ(values(genres, "value"), (Names{"Chanson française", "Jazz", "Rock"}));
    // The genres are sorted by name, so the third is Rock: two songs on one album.
    EXPECT_EQ(genres[2].toObject().value("songCount"), 2);
    EXPECT_EQ(genres[2].toObject().value("albumCount"), 1);
}

// What clients ask at start-up and to fill their screens: always a valid answer, in either format.
TEST(SubsonicCalls, StartUpCallsAndEmptyListsAnswerValidly) {
    Router r = router(library());
    EXPECT_EQ(call(r, "getLicense").value("license").toObject().value("valid"), true);
    const QJsonObject user = call(r, "getUser", "username=quillmore").value("user").toObject();
    EXPECT_EQ(user.value("streamRole"), true);
    EXPECT_EQ(user.value("folder"), QJsonArray{1});
    // Pairs of an endpoint and the element it must answer with, which is not always the endpoint's
    // name: getAlbumInfo2 answers with "albumInfo".
    const std::pair<const char*, const char*> empties[] = {
        {"getStarred", "starred"},       {"getStarred2", "starred2"},         {"getBookmarks", "bookmarks"},
        {"getPodcasts", "podcasts"},         {"getTopSongs", "topSongs"},
        {"getArtistInfo2", "artistInfo2"}, {"getAlbumInfo2", "albumInfo"},    {"getShares", "shares"},
        {"getNowPlaying", "nowPlaying"}, {"getInternetRadioStations", "internetRadioStations"},  // none plays yet
        {"getScanStatus", "scanStatus"}, {"getSimilarSongs2", "similarSongs2"},
    };
    for (const auto& [endpoint, element] : empties) {
        // The element must be there even with nothing in it, as an empty object rather than left
        // out.
        EXPECT_TRUE(call(r, endpoint, "id=1").value(element).isObject()) << endpoint;
    }
    EXPECT_TRUE(call(r, "scrobble", "id=1&submission=true").contains("status"));
    // No queue saved: no queue, rather than one "saved" in 1970 that an app offers to resume.
    EXPECT_FALSE(call(r, "getPlayQueue").contains("playQueue"));
    EXPECT_TRUE(call(r, "ping").contains("serverVersion"));

    // The full playlist answer for clients that sync playlists by when they changed.
    const QJsonObject playlists = call(r, "getPlaylists").value("playlists").toObject();
    const QJsonObject mix = playlists.value("playlist").toArray()[0].toObject();
    EXPECT_EQ(mix.value("owner"), "quillmore");
    EXPECT_TRUE(mix.contains("changed"));
    const QJsonArray entries = call(r, "getPlaylist", "id=" + mix.value("id").toString()).value("playlist").toObject().value("entry").toArray();
    EXPECT_EQ(values(entries, "title"), (std::vector<std::string>{"So What", "Come Together", "So What"}));
    EXPECT_TRUE(entries[0].toObject().contains("albumId"));

    // The extensions, asked before logging in.
    const Reply extensions = get(r, "getOpenSubsonicExtensions", "f=json", false);
    EXPECT_TRUE(extensions.body.contains(R"("status":"ok")")) << extensions.body.toStdString();
    EXPECT_TRUE(extensions.body.contains(R"("openSubsonicExtensions":[{"name":"formPost","versions":[1]}])"))
        << extensions.body.toStdString();
    // Anything else still needs the login, in the client's format.
    EXPECT_TRUE(get(r, "getArtists", "f=xml", false).body.contains(R"(<error code="40")"));
}

TEST(SubsonicCalls, ThePasswordInHexadecimalLogsInAndThePlainOneDoesNot) {
    Router r = router(library());
    const QString hex = QString::fromLatin1(password.toUtf8().toHex());
    // Builds its own request because get() would add the token login, which would hide whether the
    // password parameter was accepted.
    const auto status = [&](const QString& query) {
        ParsedRequest request;
        request.method = QStringLiteral("GET");
        request.path = QStringLiteral("/rest/getLicense");
        for (const auto& [key, value] : QUrlQuery(query + "&f=json").queryItems(QUrl::FullyDecoded)) {
            request.params.insert(key, value);
        }
        const QByteArray body = settle(r.answer(request, {})).body;
        return QJsonDocument::fromJson(body).object().value("subsonic-response").toObject().value("status").toString();
    };
    EXPECT_EQ(status("u=quillmore&p=enc:" + hex), "ok");
    EXPECT_EQ(status("u=quillmore&p=enc:" + hex.toUpper()), "ok");
    // This decodes to the password followed by a zero byte. It must fail, so the comparison may
    // not stop at a zero as one of C strings would.
    EXPECT_EQ(status("u=quillmore&p=enc:" + hex + "00"), "failed");
    EXPECT_EQ(status("u=quillmore&p=enc:zz"), "failed");
    // The right password, but without the "enc:" form, is refused.
    EXPECT_EQ(status("u=quillmore&p=" + password), "failed");
    EXPECT_EQ(status("u=someone&p=enc:" + hex), "failed");
}

// What the apps scrobble is counted by song (a submission, not a song starting), shown on the
// songs, and orders the "frequent" and "recent" album lists and an artist's top songs.
TEST(SubsonicCalls, ScrobblesAreCountedAndListed) {
    // Declared before the play counts so that it is destroyed after them: the directory is deleted
    // when this object goes.
    QTemporaryDir dir;
    auto plays = std::make_shared<PlayCounts>(dir.filePath("plays.json"));
    Router r = router(library(), plays);
    const QString comeTogether = QString::fromStdString(TrackRules::identifier(1));
    const QString soWhat = QString::fromStdString(TrackRules::identifier(3));
    // Once each (`call` asks twice, in both formats).
    for (const QString& query : {"id=" + comeTogether + "&time=1700000000000",
                                 "id=" + comeTogether + "&submission=true&time=1700000100000",
                                 "id=" + soWhat + "&time=1800000000000",
                                 "id=" + soWhat + "&submission=false", // starts playing: not a play
                                 QStringLiteral("id=ffff")}) {             // no such song
        EXPECT_TRUE(get(r, "scrobble", query + "&f=json").body.contains(R"("status":"ok")"));
    }
    // Both submissions count, the first without a `submission` parameter, which therefore defaults
    // to true. `played` is the later of the two times: 1700000100000 ms is 22:15:00, 100 seconds
    // after the first.
    const QJsonObject song = call(r, "getSong", "id=" + comeTogether).value("song").toObject();
    EXPECT_EQ(song.value("playCount"), 2);
    EXPECT_EQ(song.value("played"), "2023-11-14T22:15:00Z");
    EXPECT_EQ(call(r, "getSong", "id=" + soWhat).value("song").toObject().value("playCount"), 1);
    // A song never played has no playCount at all, rather than a 0.
    EXPECT_FALSE(call(r, "getSong", "id=" + QString::fromStdString(TrackRules::identifier(2)))
                     .value("song").toObject().contains("playCount"));
    // One entry for each song counted. Neither the unknown id nor the song that only started adds
    // one.
    EXPECT_EQ(plays->read()->size(), 2u);

    const auto list = [&](const char* type) {
        return values(call(r, "getAlbumList2", QStringLiteral("type=%1").arg(type)).value("albumList2").toObject()
                          .value("album").toArray(), "name");
    };
    // The two lists come out in opposite orders, so they cannot be mixed up: Abbey Road has two
    // plays against one, but So What has the later time. Chansons, never played, is in neither.
    EXPECT_EQ(list("frequent"), (std::vector<std::string>{"Abbey Road", "Kind of Blue"}));
    EXPECT_EQ(list("recent"), (std::vector<std::string>{"Kind of Blue", "Abbey Road"}));
    // Only songs with plays are listed, so "Something" is missing though it is by the same artist.
    EXPECT_EQ(values(call(r, "getTopSongs", "artist=The%20Beatles").value("topSongs").toObject().value("song").toArray(),
                     "title"),
              (std::vector<std::string>{"Come Together"}));
    EXPECT_TRUE(call(r, "getTopSongs", "artist=Nobody").value("topSongs").isObject());
}

// The format and the shape of the answer, from `f`, `c` and the endpoint.
TEST(ClientDialect, TheWatchKeepsItsAnswersAndOtherClientsGetTheirFormat) {
    using Format = ClientDialect::Format;
    struct Case {
        const char* query;
        const char* endpoint;
        Format format;
        bool watchShape;
    };
    // Taken together, the rows show that an unknown client name keeps the watch's shape on the
    // watch's calls, that known names match in any letter case, and that an explicit `f` wins over
    // the format a client gets by default.
    const Case cases[] = {
        {"", "getPlaylists", Format::json, true},               // the watch
        {"f=json", "getPlaylist", Format::json, true},
        {"f=json&c=SomeWatch", "stream", Format::json, true},
        {"", "getSongs", Format::json, true},                   // not served: the error as before
        {"f=xml", "ping", Format::xml, false},
        {"c=DSub", "getPlaylists", Format::xml, false},         // never sends f
        {"c=dsub&f=json", "getPlaylists", Format::json, false}, // but it asked
        {"c=Amperfy", "getArtists", Format::xml, false},
        {"c=Symfonium&f=json", "getPlaylist", Format::json, false},
        {"c=subsonic-api&f=json", "ping", Format::json, false},
        {"", "getArtists", Format::json, false},                 // a new call: the full envelope
        {"f=jsonp&callback=cb", "getArtists", Format::json, false},
    };
    for (const Case& c : cases) {
        QHash<QString, QString> params;
        for (const auto& [key, value] : QUrlQuery(QString::fromLatin1(c.query)).queryItems()) {
            params.insert(key, value);
        }
        const ClientDialect dialect = ClientDialect::of(params, QString::fromLatin1(c.endpoint));
        EXPECT_EQ(dialect.format, c.format) << c.query << " " << c.endpoint;
        EXPECT_EQ(dialect.watchShape, c.watchShape) << c.query << " " << c.endpoint;
    }
    Router r = router(library());
    const Reply jsonp = get(r, "getLicense", "f=jsonp&callback=handle.it");
    // The dialect counts jsonp as Format::json; the callback shows only in the content type and in
    // the text wrapped around the JSON. A name with a dot in it is accepted.
    EXPECT_EQ(jsonp.contentType, "application/javascript");
    EXPECT_TRUE(jsonp.body.startsWith("handle.it({\"subsonic-response\":")) << jsonp.body.toStdString();
    EXPECT_TRUE(jsonp.body.endsWith("});"));
    EXPECT_FALSE(get(r, "getLicense", "f=jsonp&callback=alert(1)").body.contains("alert")); // not a name: plain JSON
}

// The watch's calls, byte for byte as every earlier version answered them, whatever the library
// now knows of its songs.
TEST(SubsonicCalls, TheWatchsCallsAnswerByteForByteAsBefore) {
    Router r = router(library());
    const std::string id1 = TrackRules::identifier(1);
    const std::string id3 = TrackRules::identifier(3);
    const std::string playlist = TrackRules::identifier(0xabc);
    // The three ways the watch's calls may come: without a format, with one, and with a version
    // and a client name as well. All must give the same bytes.
    for (const char* f : {"", "f=json", "f=json&v=1.16.1&c=Orvella"}) {
        SCOPED_TRACE(f);
        // The keys are in alphabetical order because QJsonObject keeps them so. The ".view" ending
        // is accepted, and the fuller envelope's "openSubsonic" must not appear here.
        EXPECT_EQ(get(r, "ping.view", f).body.toStdString(),
                  R"({"subsonic-response":{"status":"ok","type":"orvella-bridge","version":"1.16.1"}})");
        EXPECT_EQ(get(r, "getPlaylists", f).body.toStdString(),
                  R"({"subsonic-response":{"playlists":{"playlist":[{"duration":183,"id":")" + playlist +
                      R"(","name":"Mix","songCount":3}]},"status":"ok","type":"orvella-bridge","version":"1.16.1"}})");
        // Seven fields and no more. Year, genre, track and the rest that other clients get for the
        // same song must stay out.
        const std::string soWhat = R"({"album":"Kind of Blue","artist":"Miles Davis","duration":61,"id":")" + id3 +
                                   R"(","size":1003,"suffix":"mp3","title":"So What"})";
        const std::string comeTogether = R"({"album":"Abbey Road","artist":"The Beatles","duration":61,"id":")" + id1 +
                                         R"(","size":1001,"suffix":"mp3","title":"Come Together"})";
        EXPECT_EQ(get(r, "getPlaylist", "id=" + QString::fromStdString(playlist) + "&" + f).body.toStdString(),
                  R"({"subsonic-response":{"playlist":{"duration":183,"entry":[)" + soWhat + "," + comeTogether + "," +
                      soWhat + R"(],"id":")" + playlist +
                      R"(","name":"Mix","songCount":3},"status":"ok","type":"orvella-bridge","version":"1.16.1"}})");
        // An id that names no track gives a finished reply instead of a track to stream, so get()
        // can be used. The message differs from the one for an unknown playlist below.
        EXPECT_EQ(get(r, "stream", QStringLiteral("id=zz&") + f).body.toStdString(),
                  R"({"subsonic-response":{"error":{"code":70,"message":"The requested data was not found"},)"
                  R"("status":"failed","type":"orvella-bridge","version":"1.16.1"}})");
        EXPECT_EQ(get(r, "getPlaylist", QStringLiteral("id=zz&") + f).body.toStdString(),
                  R"({"subsonic-response":{"error":{"code":70,"message":"Playlist not found"},)"
                  R"("status":"failed","type":"orvella-bridge","version":"1.16.1"}})");
        // Sending no login at all gets the same answer as a wrong one.
        EXPECT_EQ(get(r, "getPlaylists", f, false).body.toStdString(),
                  R"({"subsonic-response":{"error":{"code":40,"message":"Wrong username or password"},)"
                  R"("status":"failed","type":"orvella-bridge","version":"1.16.1"}})");
    }
}

} // namespace
