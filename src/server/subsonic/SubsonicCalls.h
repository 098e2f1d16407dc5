#pragma once

#include "activity/PlayCounts.h"
#include "library/snapshot/PublishedSnapshot.h"
#include "server/subsonic/SubsonicNode.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <string>
#include <vector>

// What the calls the apps make share: the library a call answers from, its parameters, and the
// form of an answer from the snapshot, which either format writes (SubsonicWriter). The calls
// themselves are BrowseCalls' and ListCalls'; SubsonicRoutes lists them all.
namespace SubsonicCalls {

using Params = QHash<QString, QString>;
// What a call answers from: the snapshot published now (playlists, songs by id) and the catalog
// last made, with the snapshot it was made of, which keeps its songs (the same one, but for the
// moment after a load while the new catalog is made).
// A song an app said it has begun (a scrobble with submission=false), while it may still play.
struct Playing {
    std::string songId;
    QString client;       // the app's name, as it gave it
    int64_t startedAt = 0; // seconds since 1970
};

struct Served {
    SnapshotRef snapshot;
    PublishedSnapshot::Catalogued catalogued;
    std::shared_ptr<const PlayCounts::Map> plays; // what the apps played; none: nothing kept
    std::vector<Playing> playing = {};             // what the apps play now, the latest first
    int64_t now = 0;                               // seconds since 1970, when the call came

    const LibraryCatalog& catalog() const { return *catalogued.catalog; }
};
using Answer = SubsonicAnswer (*)(const Served& library, const Params& params);

// A whole-number parameter, `otherwise` when it is absent or not a number, kept within [low, high].
int64_t number(const Params& params, const char* name, int64_t otherwise, int64_t low, int64_t high);

} // namespace SubsonicCalls
