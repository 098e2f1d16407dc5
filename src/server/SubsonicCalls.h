#pragma once

#include "activity/PlayCounts.h"
#include "library/snapshot/PublishedSnapshot.h"
#include "server/SubsonicNode.h"

#include <QHash>
#include <QString>
#include <QStringView>

// The Subsonic calls other clients make beyond the watch's own, answered from the snapshot in a
// form either format writes (SubsonicWriter): browsing by folder and by tags, the album and song
// lists, search, and the calls a client asks for at start-up, with an empty but valid answer where
// the bridge keeps nothing (stars, bookmarks, podcasts, ...).
namespace SubsonicCalls {

using Params = QHash<QString, QString>;
// What a call answers from: the snapshot published now (playlists, songs by id) and the catalog
// last made, with the snapshot it was made of, which keeps its songs (the same one, but for the
// moment after a load while the new catalog is made).
struct Library {
    SnapshotRef snapshot;
    PublishedSnapshot::Catalogued catalogued;
    std::shared_ptr<const PlayCounts::Map> plays; // what the apps played; none: nothing kept

    const LibraryCatalog& catalog() const { return *catalogued.catalog; }
};
using Answer = SubsonicAnswer (*)(const Library& library, const Params& params);

struct Call {
    const char* endpoint;
    Answer answer;
    bool checksToken; // false for the call a client may make before it logs in
    bool sameForSnapshot; // the answer depends on the snapshot and the parameters alone: it may be kept
};

// The call of that endpoint name, or null.
const Call* find(QStringView endpoint);

// A whole-number parameter, `otherwise` when it is absent or not a number, kept within [low, high].
int64_t number(const Params& params, const char* name, int64_t otherwise, int64_t low, int64_t high);

// The Subsonic error codes these calls answer with.
enum Code { generic = 0, missingParameter = 10, notFound = 70 };

} // namespace SubsonicCalls
