/*
 * Ties endpoint names to what answers them, in one constant table, and looks rows up by name. A
 * row may carry an `answer` built from the snapshot, a `handler` on the API object, or both where
 * the watch has its own form of the reply. An `effect` is work done beside the answer. Calls for
 * things the bridge does not keep share one template that makes a single empty element.
 */
#include "server/subsonic/SubsonicRoutes.h"

#include "server/subsonic/BrowseCalls.h"
#include "server/subsonic/ListCalls.h"
#include "server/subsonic/SubsonicApi.h"

namespace SubsonicRoutes {

namespace {

using Calls = SubsonicCalls::Served;
using Params = SubsonicCalls::Params;

// An answer of one empty element: what a client gets where the bridge keeps nothing of the kind.
template <const char* name>
SubsonicAnswer emptyElement(const Calls&, const Params&) {
    // No error is set, so the client sees a success that holds nothing, not a failed call. The
    // name is a template argument, which gives each element a plain function that fits the table's
    // `answer` pointer.
    SubsonicAnswer answer;
    answer.payload.child(name);
    return answer;
}

// A default answer has no payload, so the client gets the envelope alone.
SubsonicAnswer accepted(const Calls&, const Params&) { return {}; }

// Named arrays, because a string literal cannot be a template argument. Their addresses are the
// arguments, so they have to be objects with static storage, not locals.
constexpr char starred[] = "starred";
constexpr char starred2[] = "starred2";
constexpr char bookmarks[] = "bookmarks";
constexpr char podcasts[] = "podcasts";
constexpr char newestPodcasts[] = "newestPodcasts";
constexpr char artistInfo[] = "artistInfo";
constexpr char artistInfo2[] = "artistInfo2";
// Serves both getAlbumInfo and getAlbumInfo2, whose answers use the same element name, unlike the
// two artist calls.
constexpr char albumInfo[] = "albumInfo";
constexpr char similarSongs[] = "similarSongs";
constexpr char similarSongs2[] = "similarSongs2";
constexpr char shares[] = "shares";
constexpr char internetRadioStations[] = "internetRadioStations";
constexpr char chatMessages[] = "chatMessages";
constexpr char lyrics[] = "lyrics";
constexpr char lyricsList[] = "lyricsList";
constexpr char videos[] = "videos";

// An answer from the snapshot, kept for it or not.
constexpr Route kept(const char* endpoint, SubsonicCalls::Answer answer) {
    // Fields not named here keep the defaults of `Route`: answered from the snapshot, token
    // needed, not a watch call, no HEAD. Use this only for an answer that stays the same for as
    // long as the snapshot and the parameters do, or clients may get an outdated one.
    return Route{.endpoint = endpoint, .sameForSnapshot = true, .answer = answer};
}
// `sameForSnapshot` stays false, so the row does not claim that its answer can be used again.
// getRandomSongs is such a call.
constexpr Route made(const char* endpoint, SubsonicCalls::Answer answer) {
    return Route{.endpoint = endpoint, .answer = answer};
}

// Designated initializers must follow the order in which `Route` declares its fields; a row that
// swaps two does not compile. Endpoint names must be unique, since `find` stops at the first
// match. Rows for files and streams have a handler and no `answer`, so code that uses a row has to
// check which pointer is set.
const Route routes[] = {
    // The watch's five.
    {.endpoint = "ping", .watchCall = true, .sameForSnapshot = true, .answer = BrowseCalls::ping,
     .handler = &SubsonicApi::watchPing},
    {.endpoint = "getPlaylists", .watchCall = true, .sameForSnapshot = true, .answer = BrowseCalls::getPlaylists,
     .handler = &SubsonicApi::watchPlaylists},
    {.endpoint = "getPlaylist", .watchCall = true, .answer = BrowseCalls::getPlaylist,
     .handler = &SubsonicApi::watchPlaylist},
    {.endpoint = "stream", .source = Source::stream, .watchCall = true, .answersHead = true,
     .handler = &SubsonicApi::stream},
    {.endpoint = "download", .source = Source::stream, .watchCall = true, .answersHead = true,
     .handler = &SubsonicApi::download},
    // Files read when asked.
    {.endpoint = "getCoverArt", .source = Source::file, .handler = &SubsonicApi::coverArt},
    // Start-up and browsing.
    {.endpoint = "getOpenSubsonicExtensions", .needsToken = false, .sameForSnapshot = true,
     .answer = BrowseCalls::getOpenSubsonicExtensions},
    kept("getLicense", BrowseCalls::getLicense),
    kept("getMusicFolders", BrowseCalls::getMusicFolders),
    kept("getIndexes", BrowseCalls::getIndexes),
    made("getMusicDirectory", BrowseCalls::getMusicDirectory),
    kept("getArtists", BrowseCalls::getArtists),
    made("getArtist", BrowseCalls::getArtist),
    made("getAlbum", BrowseCalls::getAlbum),
    made("getSong", BrowseCalls::getSong),
    kept("getGenres", BrowseCalls::getGenres),
    made("getUser", BrowseCalls::getUser),
    kept("getScanStatus", BrowseCalls::getScanStatus),
    kept("getPlayQueue", BrowseCalls::getPlayQueue),
    // Lists and search.
    made("getAlbumList", ListCalls::getAlbumList),
    made("getAlbumList2", ListCalls::getAlbumList2),
    made("getRandomSongs", ListCalls::getRandomSongs),
    made("getSongsByGenre", ListCalls::getSongsByGenre),
    made("search2", ListCalls::search2),
    made("search3", ListCalls::search3),
    made("getTopSongs", ListCalls::getTopSongs),
    // What the bridge keeps nothing of: an empty but valid answer.
    kept("getStarred", emptyElement<starred>),
    kept("getStarred2", emptyElement<starred2>),
    kept("getBookmarks", emptyElement<bookmarks>),
    kept("getPodcasts", emptyElement<podcasts>),
    kept("getNewestPodcasts", emptyElement<newestPodcasts>),
    kept("getArtistInfo", emptyElement<artistInfo>),
    kept("getArtistInfo2", emptyElement<artistInfo2>),
    kept("getAlbumInfo", emptyElement<albumInfo>),
    kept("getAlbumInfo2", emptyElement<albumInfo>),
    kept("getSimilarSongs", emptyElement<similarSongs>),
    kept("getSimilarSongs2", emptyElement<similarSongs2>),
    kept("getShares", emptyElement<shares>),
    made("getNowPlaying", ListCalls::getNowPlaying),
    kept("getInternetRadioStations", emptyElement<internetRadioStations>),
    kept("getChatMessages", emptyElement<chatMessages>),
    kept("getLyrics", emptyElement<lyrics>),
    kept("getLyricsBySongId", emptyElement<lyricsList>),
    kept("getVideos", emptyElement<videos>),
    // What the apps tell the bridge.
    {.endpoint = "scrobble", .answer = accepted, .effect = &SubsonicApi::notePlayed},
};

} // namespace

const Route* find(QStringView endpoint) {
    for (const Route& route : routes) {
        // The match is exact and case-sensitive: "Ping" or "ping.view" finds no row.
        if (endpoint == QLatin1String(route.endpoint)) {
            // The pointer leads into the constant table, so it stays valid while the program runs
            // and the caller must not free it.
            return &route;
        }
    }
    return nullptr;
}

// A view of the table itself, in table order, with no copy made.
std::span<const Route> all() { return routes; }

} // namespace SubsonicRoutes
