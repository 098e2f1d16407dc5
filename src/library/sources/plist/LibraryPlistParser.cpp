/*
 * Builds a library's songs and playlists from the start and end events of an XML property list. A
 * stack of contexts says which dict or array is open and `key_` says what the next value means;
 * together they route a value to the current song, the current playlist or the music folder.
 * Finished songs go out in batches when there is an items handler, else into `library.songs`.
 * Songs read before the music folder is known are held back until their paths can be corrected.
 * Playlist items hold Track IDs until resolvePlaylistItems replaces them with persistent IDs,
 * which has to wait until the tracks and playlists are read.
 */
#include "library/sources/plist/LibraryPlistParser.h"

#include "library/snapshot/TrackRules.h"
#include "library/sources/plist/PlistScanner.h"
#include "library/sources/plist/PlistVocabulary.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <optional>

using Key = PlistVocabulary::Key;
using Element = PlistVocabulary::Element;
using Context = LibraryPlistParser::Context;
using namespace PlistVocabulary;

LibraryPlistParser::LibraryPlistParser(const QString& libraryPath, const QString& musicFolderOverride,
                                       ItemsHandler onItems, ItemsEndHandler onItemsEnd)
    : libraryPath_(libraryPath), musicFolderOverride_(musicFolderOverride), onItems_(std::move(onItems)),
      onItemsEnd_(std::move(onItemsEnd)) {}

// The XML parsers intern element names: the same name always comes as the same pointer, so a few
// remembered pointers spare comparing the bytes of every name.
LibraryPlistParser::Element LibraryPlistParser::element(const char* name) {
    // The scanner's names, the most frequent first; libxml2's are remembered as they come.
    namespace Names = PlistScanner::Names;
    if (name == Names::key) {
        return Element::Key;
    }
    if (name == Names::string || name == Names::integer) {
        return Element::Text;
    }
    if (name == Names::dict) {
        return Element::Dict;
    }
    for (size_t i = 0; i < knownNameCount_; ++i) {
        if (knownNames_[i].first == name) {
            const Element found = knownNames_[i].second;
            // A hit moves a name one place forward, so frequent names drift to the front; `found`
            // was copied before the swap changes the slot.
            if (i > 0) { // the names met most often move to the front
                std::swap(knownNames_[i], knownNames_[i - 1]);
            }
            return found;
        }
    }
    const Element found = elementOf(name);
    // Once the table is full, further names are still recognised, but by elementOf each time.
    if (knownNameCount_ < knownNames_.size()) {
        knownNames_[knownNameCount_++] = {name, found};
    }
    return found;
}

void LibraryPlistParser::start(const char* name) {
    switch (element(name)) {
    case Element::Key:
        collecting_ = true;
        text_.clear();
        return;
    case Element::Text:
        // Only the values of keys that matter are copied.
        collecting_ = key_ != Key::Other;
        text_.clear();
        return;
    case Element::True: {
        // A named string, because value() takes a reference it may move from.
        std::string yes = "1";
        value(yes, true);
        return;
    }
    case Element::False: {
        std::string no = "0";
        value(no, true);
        return;
    }
    case Element::Dict: open(true); return;
    case Element::Array: open(false); return;
    case Element::Plist:
        if (top() == Context::Document) {
            stack_.push_back(Context::Plist);
        }
        return;
    case Element::Other: return;
    }
}

void LibraryPlistParser::end(const char* name) {
    switch (element(name)) {
    case Element::Key:
        // The key stays in force until its value ends. The end of a value resets it to Other, so a
        // value that has no key of its own is not stored under the previous one.
        key_ = keyOf(text_);
        collecting_ = false;
        return;
    case Element::Text:
        if (collecting_) {
            collecting_ = false;
            value(text_, false);
        }
        key_ = Key::Other;
        return;
    case Element::True:
    case Element::False: key_ = Key::Other; return;
    case Element::Dict:
    case Element::Array:
        close();
        key_ = Key::Other;
        return;
    default: return;
    }
}

void LibraryPlistParser::resolvePlaylistItems() {
    // Sorted by Track ID; of songs with the same Track ID the last one counts.
    const auto byTrackID = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(persistentByTrackID_.begin(), persistentByTrackID_.end(), byTrackID)) {
        // The sort must be stable: songs with equal Track IDs have to stay in file order for the
        // last one to win below.
        std::stable_sort(persistentByTrackID_.begin(), persistentByTrackID_.end(), byTrackID);
    }
    for (SourcePlaylist& playlist : library.playlists) {
        for (uint64_t& item : playlist.items) {
            const std::pair<int64_t, uint64_t> wanted{static_cast<int64_t>(item), 0};
            // Finds the position just past the last equal Track ID. With (5, A), (5, B), (7, C)
            // and 5 wanted, it points at 7 and the one before it gives B.
            const auto after = std::upper_bound(persistentByTrackID_.begin(), persistentByTrackID_.end(), wanted, byTrackID);
            // An entry naming no track keeps an identifier no item has, and is left out.
            const bool found = after != persistentByTrackID_.begin() && std::prev(after)->first == wanted.first;
            item = found ? std::prev(after)->second : 0;
        }
    }
    // With the table emptied, a second call would set the items of all playlists to 0.
    persistentByTrackID_ = {};
}

// Delivers what is left at the end of the input, even if it stopped early. The folder is settled
// first, since paths cannot be corrected once handed over. A tracks dict that never closed gets
// its last songs delivered here, but no onItemsEnd_ call.
void LibraryPlistParser::flush() {
    if (waitingForMusicFolder_) {
        musicFolderKnown();
    }
    handOver();
}

void LibraryPlistParser::handOver() {
    // The handler is not called with an empty batch.
    if (onItems_ && !batch_.empty()) {
        handedOver_ = true;
        onItems_(std::move(batch_));
        batch_ = {};
        batch_.reserve(batchSize);
    }
}

// Chooses the new context from the parent, the current key and whether a dict or an array opens.
// Anything unexpected becomes Skip, and whatever opens inside a Skip is Skip too, so unknown
// structures are passed over whole.
void LibraryPlistParser::open(bool isDict) {
    const Context parent = top();
    Context next = Context::Skip;
    if (parent == Context::Plist && isDict) {
        next = Context::Root;
        sawRoot = true;
    } else if (parent == Context::Root && isDict && key_ == Key::Tracks) {
        next = Context::Tracks;
        if (musicFolder.empty()) {
            waitingForMusicFolder_ = true; // it may come after the tracks
        } else {
            decideRemap();
        }
    } else if (parent == Context::Root && !isDict && key_ == Key::Playlists) {
        next = Context::Playlists;
    } else if (parent == Context::Tracks && isDict) {
        next = Context::Track;
        // Starts from a blank song, so that a field this track lacks does not carry over from the
        // one before.
        item_ = SourceSong{};
        trackID_ = 0;
        hasPersistentID_ = false;
        itemFlags_ = 0;
    } else if (parent == Context::Playlists && isDict) {
        next = Context::Playlist;
        library.playlists.emplace_back();
    } else if (parent == Context::Playlist && !isDict && key_ == Key::PlaylistItems) {
        next = Context::Items;
    } else if (parent == Context::Items && isDict) {
        next = Context::Item;
    }
    // Skipped containers are pushed as well, because close() pops one context for each end.
    stack_.push_back(next);
    key_ = Key::Other;
}

void LibraryPlistParser::close() {
    if (stack_.empty()) {
        return;
    }
    const Context closing = stack_.back();
    stack_.pop_back();
    if (closing == Context::Tracks && onItems_) {
        tracksEnded_ = true;
        // While the music folder is unknown the end is put off; musicFolderKnown then calls
        // endTracks.
        if (!waitingForMusicFolder_) {
            endTracks();
        }
        return;
    }
    if (closing == Context::Root && waitingForMusicFolder_) {
        musicFolderKnown(); // the file names none: the songs' paths stay as they are
        return;
    }
    if (closing == Context::Track) {
        if (!hasPersistentID_) {
            // Without a persistent ID the Track ID takes its place, so playlists can still refer
            // to the song.
            item_.persistentID = static_cast<uint64_t>(trackID_);
        }
        if (itemFlags_ & notASong) {
            item_.mediaKind = SourceSong::kindOther;
        }
        persistentByTrackID_.emplace_back(trackID_, item_.persistentID);
        // Does nothing while the folder is awaited, as `remapFrom_` is still empty;
        // musicFolderKnown goes over these songs later.
        remap(item_);
        if (onItems_) {
            batch_.push_back(std::move(item_));
            // The batch may outgrow `batchSize` while the folder is awaited, since songs already
            // handed over are out of reach.
            if (batch_.size() >= batchSize && !waitingForMusicFolder_) {
                handOver();
            }
        } else {
            library.songs.push_back(std::move(item_));
        }
    }
}

// A library exported on another computer names folders that do not exist here: its music
// folder is looked for where the user said, else next to the library file.
void LibraryPlistParser::decideRemap() {
    const std::optional<std::string> folder = pathOfFileURL(musicFolder);
    // Paths stay as they are when the folder is no file URL, is empty, or exists on this computer.
    if (!folder || folder->empty() || TrackRules::fileExists(*folder)) {
        return;
    }
    const QString replacement =
        musicFolderOverride_.isEmpty() ? QFileInfo(libraryPath_).absolutePath() : musicFolderOverride_;
    remapFrom_ = *folder;
    // The closing slash keeps the match to whole folder names: "/a/Music/" does not match
    // "/a/Music 2/x.mp3". `remapTo_` needs one too, because the slash is replaced along with the
    // prefix.
    if (remapFrom_.back() != '/') {
        remapFrom_.push_back('/');
    }
    remapTo_ = QFile::encodeName(replacement).toStdString();
    if (remapTo_.empty() || remapTo_.back() != '/') {
        remapTo_.push_back('/');
    }
}

void LibraryPlistParser::endTracks() {
    handOver();
    if (onItemsEnd_) {
        onItemsEnd_();
    }
}

// With "/a/Music/" mapped to "/b/", "/a/Music/X/1.mp3" becomes "/b/X/1.mp3". A song without a
// location or outside the old folder is left alone.
void LibraryPlistParser::remap(SourceSong& song) const {
    if (song.location && !remapFrom_.empty() && song.location->compare(0, remapFrom_.size(), remapFrom_) == 0) {
        song.location->replace(0, remapFrom_.size(), remapTo_);
    }
}

void LibraryPlistParser::musicFolderKnown() {
    // Cleared before endTracks can run, so that the folder is settled once and later songs are
    // remapped as they close.
    waitingForMusicFolder_ = false;
    decideRemap();
    for (SourceSong& song : onItems_ ? batch_ : library.songs) {
        remap(song);
    }
    if (tracksEnded_ && onItems_) {
        endTracks();
    }
}

void LibraryPlistParser::value(std::string& text, bool isBoolean) {
    // Only a boolean element counts as yes; an integer 1 does not.
    const bool yes = isBoolean && text == "1";
    switch (top()) {
    case Context::Root:
        if (key_ == Key::MusicFolder) {
            musicFolder = text;
            if (waitingForMusicFolder_) {
                musicFolderKnown();
            }
        }
        break;
    case Context::Track: trackValue(text, yes); break;
    case Context::Playlist: playlistValue(text, yes); break;
    case Context::Item:
        if (key_ == Key::TrackID) {
            // Holds the Track ID for now, as the tracks may come later in the file.
            library.playlists.back().items.push_back(static_cast<uint64_t>(parseNumber(text)));
        }
        break;
    default: break;
    }
}

// Strings are moved out of `text`, which start() clears before the next one is collected.
void LibraryPlistParser::trackValue(std::string& text, bool yes) {
    switch (key_) {
    case Key::TrackID: trackID_ = parseNumber(text); break;
    case Key::PersistentID:
        item_.persistentID = parseHex(text);
        hasPersistentID_ = true;
        break;
    case Key::Name: item_.title = std::move(text); break;
    case Key::Artist: item_.artistName = std::move(text); break;
    case Key::Album: item_.albumTitle = std::move(text); break;
    case Key::AlbumArtist: item_.albumArtistName = std::move(text); break;
    case Key::Genre: item_.genre = std::move(text); break;
    // Out-of-range numbers are pulled to the nearest limit: -5 becomes 0 and 40000 becomes 32767.
    case Key::Year: item_.year = static_cast<int>(std::clamp<int64_t>(parseNumber(text), 0, 32767)); break;
    case Key::TrackNumber: item_.trackNumber = static_cast<int>(std::clamp<int64_t>(parseNumber(text), 0, 32767)); break;
    case Key::DiscNumber: item_.discNumber = static_cast<int>(std::clamp<int64_t>(parseNumber(text), 0, 32767)); break;
    case Key::BitRate: item_.bitRate = static_cast<int>(std::clamp<int64_t>(parseNumber(text), 0, 1 << 20)); break;
    case Key::DateAdded: item_.addedAt = parseDate(text); break;
    case Key::TotalTime: item_.totalTimeMs = parseNumber(text); break;
    case Key::Size: item_.fileSize = static_cast<uint64_t>(std::max<int64_t>(0, parseNumber(text))); break;
    case Key::Location: item_.location = pathOfFileURL(text); break;
    case Key::Kind:
        if (text.compare(0, 9, "Protected") == 0) {
            item_.drmProtected = true;
        }
        if (kindNamesABook(text)) {
            // Kept as a flag and applied when the track closes, so the order of its keys does not
            // matter.
            itemFlags_ |= notASong;
        }
        break;
    // A false here does not undo protection already found through the kind.
    case Key::Protected: item_.drmProtected = item_.drmProtected || yes; break;
    case Key::NotASong:
        if (yes) {
            itemFlags_ |= notASong;
        }
        break;
    default: break;
    }
}

void LibraryPlistParser::playlistValue(std::string& text, bool yes) {
    // open() appended this playlist before its context was pushed, so the list is not empty here.
    SourcePlaylist& playlist = library.playlists.back();
    switch (key_) {
    case Key::Name: playlist.name = std::move(text); break;
    case Key::PlaylistPersistentID: playlist.persistentID = parseHex(text); break;
    case Key::Master: playlist.primary = yes; break;
    case Key::Visible: playlist.visible = yes; break;
    case Key::Folder:
        if (yes) {
            playlist.kind = SourcePlaylist::kindFolder;
        }
        break;
    case Key::DistinguishedKind:
        // This file numbers built-in lists its own way; any value marks one.
        playlist.distinguishedKind = 1;
        break;
    default: break;
    }
}
