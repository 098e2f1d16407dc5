#pragma once

#include "library/snapshot/LibraryLoadResult.h"
#include "library/snapshot/SourceLibrary.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <variant>

// Reads the library file that the Music app and iTunes export ("Library.xml", an XML property
// list) as a stream, without building a document tree.
class LibraryXmlReader {
public:
    struct Options {
        // Where the library's music folder is on this machine, when the file names a folder that
        // does not exist here (a library exported on another computer). Empty: the folder that
        // holds the library file.
        QString musicFolderOverride;
        // When set, media items are handed over in batches as they are read, instead of being
        // kept in the returned library, so that the caller can work on them meanwhile.
        std::function<void(std::vector<SourceSong>&& batch)> onItems;
        // With `onItems`: said when the file's songs end, after their last batch (the playlists
        // follow). A file that lists songs again after that hands them over all the same.
        std::function<void()> onItemsEnd;
        // Set when a newer load replaced this one: reading stops at the next piece of the file.
        std::shared_ptr<const std::atomic<bool>> superseded;
        // Read with libxml2 even where the scanner would (to compare the two); else libxml2 reads
        // only what the scanner declines, and the library's notes say so.
        bool fullParser = false;
    };

    static std::variant<SourceLibrary, LibraryLoadError> read(const QString& path, const Options& options);
};
