/*
 * Maps Subsonic endpoint names to the functions that answer them through one constant table.
 * find() returns a table entry, whose `answer` is then called with the library and the parameters,
 * and whose flags tell how the call may be treated: whether the token is checked and whether the
 * answer may be kept. Calls for things the bridge does not keep share one template that differs
 * only in the element's name. number() is a separate helper that reads a bounded number from the
 * parameters.
 */
#include "server/SubsonicCalls.h"

#include "server/BrowseCalls.h"
#include "server/ListCalls.h"

#include <algorithm>

namespace SubsonicCalls {

namespace {

// An answer of one empty element: what a client gets where the bridge keeps nothing of the kind.
template <const char* name>
SubsonicAnswer emptyElement(const Library&, const Params&) {
    SubsonicAnswer answer;
    answer.payload.child(name);
    return answer;
}

// The default answer, with no element added; neither argument is read, so nothing is recorded
// here.
SubsonicAnswer accepted(const Library&, const Params&) { return {}; }

// These are named arrays because a string literal cannot be a template argument for `const char*`.
// The text is the element name the client sees, so it must keep its exact spelling.
constexpr char starred[] = "starred";
constexpr char starred2[] = "starred2";
constexpr char bookmarks[] = "bookmarks";
constexpr char podcasts[] = "podcasts";
constexpr char newestPodcasts[] = "newestPodcasts";
constexpr char artistInfo[] = "artistInfo";
constexpr char artistInfo2[] = "artistInfo2";
constexpr char albumInfo[] = "albumInfo";
constexpr char similarSongs[] = "similarSongs";
constexpr char similarSongs2[] = "similarSongs2";
constexpr char shares[] = "shares";
constexpr char nowPlaying[] = "nowPlaying";
constexpr char internetRadioStations[] = "internetRadioStations";
constexpr char chatMessages[] = "chatMessages";
constexpr char lyrics[] = "lyrics";
constexpr char lyricsList[] = "lyricsList";
constexpr char videos[] = "videos";

// The two flags are `checksToken` and `sameForSnapshot`, in that order. Set the last one to true
// only if the answer ignores everything but the snapshot and the parameters, or a kept answer
// could go stale; the empty elements qualify because they read neither. An element need not be
// named after its endpoint: getAlbumInfo2 answers with "albumInfo".
const Call calls[] = {
    {"ping", BrowseCalls::ping, true, true},
    {"getLicense", BrowseCalls::getLicense, true, true},
    {"getOpenSubsonicExtensions", BrowseCalls::getOpenSubsonicExtensions, false, true},
    {"getMusicFolders", BrowseCalls::getMusicFolders, true, true},
    {"getIndexes", BrowseCalls::getIndexes, true, true},
    {"getMusicDirectory", BrowseCalls::getMusicDirectory, true, false},
    {"getArtists", BrowseCalls::getArtists, true, true},
    {"getArtist", BrowseCalls::getArtist, true, false},
    {"getAlbum", BrowseCalls::getAlbum, true, false},
    {"getSong", BrowseCalls::getSong, true, false},
    {"getGenres", BrowseCalls::getGenres, true, true},
    {"getPlaylists", BrowseCalls::getPlaylists, true, true},
    {"getPlaylist", BrowseCalls::getPlaylist, true, false},
    {"getUser", BrowseCalls::getUser, true, false},
    {"getScanStatus", BrowseCalls::getScanStatus, true, true},
    {"getPlayQueue", BrowseCalls::getPlayQueue, true, true},
    {"getAlbumList", ListCalls::getAlbumList, true, false},
    {"getAlbumList2", ListCalls::getAlbumList2, true, false},
    {"getRandomSongs", ListCalls::getRandomSongs, true, false},
    {"getSongsByGenre", ListCalls::getSongsByGenre, true, false},
    {"search2", ListCalls::search2, true, false},
    {"search3", ListCalls::search3, true, false},
    {"getStarred", emptyElement<starred>, true, true},
    {"getStarred2", emptyElement<starred2>, true, true},
    {"getBookmarks", emptyElement<bookmarks>, true, true},
    {"getPodcasts", emptyElement<podcasts>, true, true},
    {"getNewestPodcasts", emptyElement<newestPodcasts>, true, true},
    {"getTopSongs", ListCalls::getTopSongs, true, false},
    {"getArtistInfo", emptyElement<artistInfo>, true, true},
    {"getArtistInfo2", emptyElement<artistInfo2>, true, true},
    {"getAlbumInfo", emptyElement<albumInfo>, true, true},
    {"getAlbumInfo2", emptyElement<albumInfo>, true, true},
    {"getSimilarSongs", emptyElement<similarSongs>, true, true},
    {"getSimilarSongs2", emptyElement<similarSongs2>, true, true},
    {"getShares", emptyElement<shares>, true, true},
    {"getNowPlaying", emptyElement<nowPlaying>, true, true},
    {"getInternetRadioStations", emptyElement<internetRadioStations>, true, true},
    {"getChatMessages", emptyElement<chatMessages>, true, true},
    {"getLyrics", emptyElement<lyrics>, true, true},
    {"getLyricsBySongId", emptyElement<lyricsList>, true, true},
    {"getVideos", emptyElement<videos>, true, true},
    {"scrobble", accepted, true, false},
};

} // namespace

// Compares the whole name with case, so "Ping" and "ping.view" both give null. The pointer leads
// into the constant table: it stays valid and must not be freed.
const Call* find(QStringView endpoint) {
    for (const Call& call : calls) {
        if (endpoint == QLatin1String(call.endpoint)) {
            return &call;
        }
    }
    return nullptr;
}

// `low` must not exceed `high`, as std::clamp requires. With otherwise 10 and the range 1 to 500,
// "900" gives 500, "-3" gives 1 and "abc" gives 10. `otherwise` is returned as it is, even when it
// lies outside the range.
int64_t number(const Params& params, const char* name, int64_t otherwise, int64_t low, int64_t high) {
    const auto found = params.constFind(QLatin1String(name));
    if (found == params.constEnd()) {
        return otherwise;
    }
    bool ok = false;
    // A number too large for 64 bits also clears `ok`, so it gives `otherwise` and not `high`; so
    // do an empty value and "12.5".
    const qlonglong value = found->trimmed().toLongLong(&ok);
    return ok ? std::clamp<int64_t>(value, low, high) : otherwise;
}

} // namespace SubsonicCalls
