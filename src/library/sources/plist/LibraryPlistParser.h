#pragma once

#include "library/snapshot/SourceLibrary.h"
#include "library/sources/plist/PlistVocabulary.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the keys of an exported library file mean: its songs, its playlists and its music folder.
// It hears the file's elements and text as a SAX parser tells them (from libxml2 or from the
// scanner, the same either way) and keeps only the values of the keys it acts on.
class LibraryPlistParser {
public:
    using ItemsHandler = std::function<void(std::vector<SourceSong>&& batch)>;
    using ItemsEndHandler = std::function<void()>;

    // `musicFolderOverride`: where the library's music folder is on this machine when the file
    // names one that does not exist here (empty: the folder that holds the library file).
    // `onItems`: when set, songs go to it in batches as they are read instead of into `library`;
    // `onItemsEnd` hears when the songs' dictionary ends, after its last batch.
    LibraryPlistParser(const QString& libraryPath, const QString& musicFolderOverride, ItemsHandler onItems,
                       ItemsEndHandler onItemsEnd = {});

    SourceLibrary library;
    std::string musicFolder;
    // Whether the file had a property list's root dictionary at all.
    bool sawRoot = false;

    void start(const char* name);
    void end(const char* name);
    void characters(const char* data, int length) {
        if (collecting_) {
            text_.append(data, static_cast<size_t>(length));
        }
    }

    // Once the whole file is read: the songs still waiting go to the handler, and playlist
    // entries, which name songs by Track ID, name them by persistent ID.
    void flush();
    void resolvePlaylistItems();
    // Whether a batch of songs went to the handler.
    bool handedOver() const { return handedOver_; }

    // Where in the file the parser is: the dictionary or array it is inside of, as the property
    // list nests them (the root dictionary, its Tracks dictionary and one Track in it, its
    // Playlists array, one Playlist and its items); `Skip` for anything inside what is not read.
    enum class Context { Document, Plist, Root, Tracks, Track, Playlists, Playlist, Items, Item, Skip };
    using Key = PlistVocabulary::Key;
    using Element = PlistVocabulary::Element;

private:
    static constexpr size_t batchSize = 2048;
    // A flag of `itemFlags_`: the track had a key that makes it a video, a podcast or a book.
    static constexpr int notASong = 1;

    Element element(const char* name);
    Context top() const { return stack_.empty() ? Context::Document : stack_.back(); }
    void open(bool isDict);
    void close();
    // Once the music folder is known, at the Tracks dictionary: whether the songs' paths are moved
    // from the folder the file names to the one on this computer.
    void decideRemap();
    void remap(SourceSong& song) const;
    // The music folder is read, or the root dictionary ended without one, after the tracks began:
    // the songs held for it are moved and go on.
    void musicFolderKnown();
    void endTracks();
    // A batch of songs to the handler.
    void handOver();
    void value(std::string& text, bool isBoolean);
    void trackValue(std::string& text, bool yes);
    void playlistValue(std::string& text, bool yes);

    QString libraryPath_;
    QString musicFolderOverride_;
    ItemsHandler onItems_;
    ItemsEndHandler onItemsEnd_;
    std::array<std::pair<const char*, Element>, 16> knownNames_{};
    size_t knownNameCount_ = 0;
    std::string remapFrom_;
    std::string remapTo_;
    std::vector<SourceSong> batch_;
    // The tracks began before the music folder was known: their songs are held until it is.
    bool waitingForMusicFolder_ = false;
    bool tracksEnded_ = false;
    bool handedOver_ = false;
    std::vector<Context> stack_;
    Key key_ = Key::Other;
    std::string text_;
    // Text is wanted only inside keys and wanted values; elsewhere it is not even copied.
    bool collecting_ = false;
    SourceSong item_;
    int64_t trackID_ = 0;
    bool hasPersistentID_ = false;
    int itemFlags_ = 0;
    // Each song's Track ID and persistent ID, in the file's order (Track IDs mostly rise in it).
    std::vector<std::pair<int64_t, uint64_t>> persistentByTrackID_;
};
