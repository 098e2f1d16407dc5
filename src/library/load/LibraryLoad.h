#pragma once

#include "library/converted/ConvertedCache.h"
#include "library/load/LibrarySource.h"
#include "library/snapshot/LibraryLoadResult.h"
#include "library/snapshot/LoadRequest.h"
#include "library/sources/folder/FolderScanCache.h"

#include <atomic>
#include <memory>

// One load of the library, from where it is to a complete snapshot: the entry point of every load.
//
// Threads: it runs on the calling thread (the bridge calls it on a thread of its own) and
// blocks that thread until the snapshot is built. A library file is parsed on the calling thread
// while a thread of the load's own builds the snapshot from the songs read so far; the file checks
// of each batch of songs, and for a music folder the listing of its folders and the reading of
// its files' tags, run on threads of the load's own, one per core, the waiting thread taking part
// (`parallelFor`). Every thread ends before the load returns.
namespace LibraryLoad {

struct Options {
    // Songs the watch cannot play are offered through their copies here (none: left out).
    ConvertedCache converted;
    // A music folder's files unchanged since the last load are not opened again (none: all are).
    std::shared_ptr<FolderScanCache> scanCache;
    // Counts up by the songs read (from wherever it stands; the reader of the count keeps its own
    // starting point), for progress on long loads; none: not counted.
    std::shared_ptr<std::atomic<int64_t>> progress;
};

// `request`: whether a newer load replaced this one (it then stops early), and the files a copy is
// still writing (left out).
LibraryLoadResult run(const LibrarySource& source, const Options& options = Options(),
                      const LoadRequest& request = LoadRequest());

} // namespace LibraryLoad
