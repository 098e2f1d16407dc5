#pragma once

#include "library/LibraryLoadResult.h"
#include "library/ConvertedCache.h"
#include "library/LibrarySource.h"

// One load of the library, from where it is to a complete snapshot: the entry point of every load.
//
// Threads: it runs on the calling thread (the bridge calls it on a thread of Qt's global pool) and
// blocks that thread until the snapshot is built. A library file is parsed on the calling thread
// while one thread of the load's own pool builds the snapshot from the songs read so far; the file
// checks of each batch of songs, and for a music folder the reading of every file's tags, are
// spread over that pool, the waiting thread taking part. The pool ends with the load.
namespace LibraryLoad {

// Songs the watch cannot play are offered through their copies in `converted` (none: left out).
LibraryLoadResult run(const LibrarySource& source, const ConvertedCache& converted = ConvertedCache());

} // namespace LibraryLoad
