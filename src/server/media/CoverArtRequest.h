#pragma once

#include "library/snapshot/LibrarySnapshot.h"

#include <QString>
#include <string>
#include <vector>

// An album's cover as a client asked for it, found (and scaled) off the server thread.
struct CoverArtRequest {
    std::vector<std::string> songFiles; // the album's songs worth a look
    std::string albumKey;               // the album's id: the cached thumbnails' names
    std::string playerImage;            // the picture the player keeps for the album; empty: none
    int size = 0;                       // pixels on the longer side; 0: as it is
    SnapshotRef keptFor; // the snapshot the thumbnail is kept in memory for; none: not kept
};
