#pragma once

#include "activity/PlayCounts.h"
#include "library/snapshot/PublishedSnapshot.h"
#include "server/subsonic/SubsonicNode.h"

#include <QHash>
#include <QString>
#include <QStringView>

// What the calls the apps make share: the library a call answers from, its parameters, and the
// form of an answer from the snapshot, which either format writes (SubsonicWriter). The calls
// themselves are BrowseCalls' and ListCalls'; SubsonicRoutes lists them all.
namespace SubsonicCalls {

using Params = QHash<QString, QString>;
// What a call answers from: the snapshot published now (playlists, songs by id) and the catalog
// last made, with the snapshot it was made of, which keeps its songs (the same one, but for the
// moment after a load while the new catalog is made).
struct Served {
    SnapshotRef snapshot;
    PublishedSnapshot::Catalogued catalogued;
    std::shared_ptr<const PlayCounts::Map> plays; // what the apps played; none: nothing kept

    const LibraryCatalog& catalog() const { return *catalogued.catalog; }
};
using Answer = SubsonicAnswer (*)(const Served& library, const Params& params);

// A whole-number parameter, `otherwise` when it is absent or not a number, kept within [low, high].
int64_t number(const Params& params, const char* name, int64_t otherwise, int64_t low, int64_t high);

} // namespace SubsonicCalls
