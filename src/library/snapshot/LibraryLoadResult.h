#pragma once

#include "library/snapshot/LibrarySnapshot.h"

#include <QString>
#include <variant>

// Why a library could not be read, in words the user can act on.
struct LibraryLoadError {
    QString description;
    // The scanner of a library file declined after it handed songs over: the load starts again
    // with libxml2 (see LibraryXmlReader).
    bool readAgainInFull = false;
    // The music folder is not there now (a disk unplugged, a share unmounted or not answering):
    // its songs are unavailable until it comes back, which is looked for.
    bool unreachable = false;
};

// The outcome of one library load: a complete snapshot, or the reason there is none.
using LibraryLoadResult = std::variant<SnapshotRef, LibraryLoadError>;
