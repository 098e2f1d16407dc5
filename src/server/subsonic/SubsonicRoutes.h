#pragma once

#include "server/http/RequestParser.h"
#include "server/subsonic/ClientDialect.h"
#include "server/subsonic/RouteResult.h"
#include "server/subsonic/SubsonicCalls.h"

#include <QStringView>
#include <span>

class SubsonicApi;

// Every Subsonic endpoint the bridge answers, one row each: what it answers from, whether it
// needs the token, whether it is one of the watch's calls, whether it answers HEAD, whether its
// answer may be kept for the snapshot, and what answers it. A new endpoint is a row and a handler.
namespace SubsonicRoutes {

enum class Source {
    snapshot, // the library in memory, the same in either format
    file,     // a file read when asked, on a file-work thread (a cover)
    stream,   // a song's bytes
};

using Handler = RouteResult (SubsonicApi::*)(const ParsedRequest& request, const ClientDialect& dialect);
using Effect = void (SubsonicApi::*)(const ParsedRequest& request);

struct Route {
    const char* endpoint;
    Source source = Source::snapshot;
    bool needsToken = true; // false for the call a client may make before it logs in
    // One of the watch's five (ping, getPlaylists, getPlaylist, stream, download): what the watch
    // gets of it stays byte for byte as it always was.
    bool watchCall = false;
    bool answersHead = false;     // a player asks for a song's head before it seeks
    bool sameForSnapshot = false; // the answer depends on the snapshot and the parameters alone
    SubsonicCalls::Answer answer = nullptr; // from the snapshot: the apps' answer
    // For a file or a stream, the answer; for a watch call from the snapshot, the watch's own.
    Handler handler = nullptr;
    Effect effect = nullptr; // what the call does beside its answer (a scrobble's play)
};

// The row of `endpoint` ("ping", without ".view"), or null.
const Route* find(QStringView endpoint);
std::span<const Route> all();

} // namespace SubsonicRoutes
