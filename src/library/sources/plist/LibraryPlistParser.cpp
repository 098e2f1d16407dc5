#include "library/sources/plist/LibraryPlistParser.h"

#include "library/snapshot/TrackRules.h"
#include "library/sources/plist/PlistScanner.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

using Key = LibraryPlistParser::Key;
using Element = LibraryPlistParser::Element;
using Context = LibraryPlistParser::Context;

Key keyOf(const std::string& text) {
    // Called for every key of every track: compare by length first, then the bytes.
    auto is = [&](std::string_view candidate) { return text == candidate; };
    switch (text.size()) {
    case 4: return is("Name") ? Key::Name : is("Kind") ? Key::Kind : is("Size") ? Key::Size : Key::Other;
    case 5: return is("Album") ? Key::Album : is("Movie") ? Key::NotASong : Key::Other;
    case 6:
        return is("Artist") ? Key::Artist : is("Tracks") ? Key::Tracks : is("Master") ? Key::Master
             : is("Folder") ? Key::Folder : Key::Other;
    case 7:
        return is("Podcast") ? Key::NotASong : is("TV Show") ? Key::NotASong
             : is("Visible") ? Key::Visible : is("iTunesU") ? Key::NotASong : Key::Other;
    case 8: return is("Track ID") ? Key::TrackID : is("Location") ? Key::Location : Key::Other;
    case 9:
        return is("Protected") ? Key::Protected : is("Playlists") ? Key::Playlists
             : is("Has Video") ? Key::NotASong : is("Audiobook") ? Key::NotASong : Key::Other;
    case 10:
        return is("Total Time") ? Key::TotalTime : is("Audio Book") ? Key::NotASong : Key::Other;
    case 11:
        return is("Music Video") ? Key::NotASong : is("Apple Music") ? Key::Protected : Key::Other;
    case 12: return is("Music Folder") ? Key::MusicFolder : Key::Other;
    case 13: return is("Persistent ID") ? Key::PersistentID : Key::Other;
    case 14: return is("Playlist Items") ? Key::PlaylistItems : Key::Other;
    case 18: return is("Distinguished Kind") ? Key::DistinguishedKind : Key::Other;
    case 22: return is("Playlist Persistent ID") ? Key::PlaylistPersistentID : Key::Other;
    default: return Key::Other;
    }
}


Element elementOf(const char* name) {
    switch (name[0]) {
    case 'k': return std::strcmp(name, "key") == 0 ? Element::Key : Element::Other;
    case 's': return std::strcmp(name, "string") == 0 ? Element::Text : Element::Other;
    case 'i': return std::strcmp(name, "integer") == 0 ? Element::Text : Element::Other;
    case 'r': return std::strcmp(name, "real") == 0 ? Element::Text : Element::Other;
    case 'd':
        if (std::strcmp(name, "dict") == 0) return Element::Dict;
        if (std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) return Element::Text;
        return Element::Other;
    case 't': return std::strcmp(name, "true") == 0 ? Element::True : Element::Other;
    case 'f': return std::strcmp(name, "false") == 0 ? Element::False : Element::Other;
    case 'a': return std::strcmp(name, "array") == 0 ? Element::Array : Element::Other;
    case 'p': return std::strcmp(name, "plist") == 0 ? Element::Plist : Element::Other;
    default: return Element::Other;
    }
}

int64_t parseInteger(const std::string& text) {
    int64_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && (*begin == ' ' || *begin == '\n' || *begin == '\t' || *begin == '\r')) {
        ++begin;
    }
    std::from_chars(begin, end, value);
    return value;
}

uint64_t parseUnsigned(const std::string& text) {
    uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

uint64_t parseHex(const std::string& text) {
    uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return value;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The file-system path of a "file://" URL ("file://localhost/..." or "file:///..."), or nothing.
std::optional<std::string> pathOfFileURL(const std::string& url) {
    static constexpr std::string_view scheme = "file://";
    if (url.compare(0, scheme.size(), scheme) != 0) {
        return std::nullopt;
    }
    size_t start = scheme.size();
    if (url.compare(start, 9, "localhost") == 0) {
        start += 9;
    }
    if (start >= url.size() || url[start] != '/') {
        return std::nullopt;
    }
    std::string path;
    path.reserve(url.size() - start);
    for (size_t i = start; i < url.size();) {
        const size_t percent = std::min(url.find('%', i), url.size());
        path.append(url, i, percent - i);
        i = percent;
        if (i == url.size()) {
            break;
        }
        if (i + 2 < url.size() && hexDigit(url[i + 1]) >= 0 && hexDigit(url[i + 2]) >= 0) {
            path.push_back(static_cast<char>(hexDigit(url[i + 1]) * 16 + hexDigit(url[i + 2])));
            i += 3;
        } else {
            path.push_back('%');
            ++i;
        }
    }
    return path;
}

// Whether a song's kind says "book" in any letter case ("AAC audio book file", "Audiobook").
bool kindNamesABook(const std::string& kind) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i + 4 <= kind.size(); ++i) {
        if (lower(kind[i]) == 'b' && lower(kind[i + 1]) == 'o' && lower(kind[i + 2]) == 'o' && lower(kind[i + 3]) == 'k') {
            return true;
        }
    }
    return false;
}

} // namespace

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
            if (i > 0) { // the names met most often move to the front
                std::swap(knownNames_[i], knownNames_[i - 1]);
            }
            return found;
        }
    }
    const Element found = elementOf(name);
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
        std::stable_sort(persistentByTrackID_.begin(), persistentByTrackID_.end(), byTrackID);
    }
    for (SourcePlaylist& playlist : library.playlists) {
        for (uint64_t& item : playlist.items) {
            const std::pair<int64_t, uint64_t> wanted{static_cast<int64_t>(item), 0};
            const auto after = std::upper_bound(persistentByTrackID_.begin(), persistentByTrackID_.end(), wanted, byTrackID);
            // An entry naming no track keeps an identifier no item has, and is left out.
            const bool found = after != persistentByTrackID_.begin() && std::prev(after)->first == wanted.first;
            item = found ? std::prev(after)->second : 0;
        }
    }
    persistentByTrackID_ = {};
}

void LibraryPlistParser::flush() {
    if (onItems_ && !batch_.empty()) {
        handedOver_ = true;
        onItems_(std::move(batch_));
        batch_ = {};
        batch_.reserve(batchSize);
    }
}

void LibraryPlistParser::open(bool isDict) {
    const Context parent = top();
    Context next = Context::Skip;
    if (parent == Context::Plist && isDict) {
        next = Context::Root;
        sawRoot = true;
    } else if (parent == Context::Root && isDict && key_ == Key::Tracks) {
        next = Context::Tracks;
        decideRemap();
    } else if (parent == Context::Root && !isDict && key_ == Key::Playlists) {
        next = Context::Playlists;
    } else if (parent == Context::Tracks && isDict) {
        next = Context::Track;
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
        flush();
        if (onItemsEnd_) {
            onItemsEnd_();
        }
        return;
    }
    if (closing == Context::Track) {
        if (!hasPersistentID_) {
            item_.persistentID = static_cast<uint64_t>(trackID_);
        }
        if (itemFlags_ & notASong) {
            item_.mediaKind = SourceSong::kindOther;
        }
        persistentByTrackID_.emplace_back(trackID_, item_.persistentID);
        if (item_.location && !remapFrom_.empty() &&
            item_.location->compare(0, remapFrom_.size(), remapFrom_) == 0) {
            item_.location->replace(0, remapFrom_.size(), remapTo_);
        }
        if (onItems_) {
            batch_.push_back(std::move(item_));
            if (batch_.size() >= batchSize) {
                flush();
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
    if (!folder || folder->empty() || TrackRules::fileExists(*folder)) {
        return;
    }
    const QString replacement =
        musicFolderOverride_.isEmpty() ? QFileInfo(libraryPath_).absolutePath() : musicFolderOverride_;
    remapFrom_ = *folder;
    if (remapFrom_.back() != '/') {
        remapFrom_.push_back('/');
    }
    remapTo_ = QFile::encodeName(replacement).toStdString();
    if (remapTo_.empty() || remapTo_.back() != '/') {
        remapTo_.push_back('/');
    }
}

void LibraryPlistParser::value(std::string& text, bool isBoolean) {
    const bool yes = isBoolean && text == "1";
    switch (top()) {
    case Context::Root:
        if (key_ == Key::MusicFolder) {
            musicFolder = text;
        }
        break;
    case Context::Track: trackValue(text, yes); break;
    case Context::Playlist: playlistValue(text, yes); break;
    case Context::Item:
        if (key_ == Key::TrackID) {
            library.playlists.back().items.push_back(static_cast<uint64_t>(parseInteger(text)));
        }
        break;
    default: break;
    }
}

void LibraryPlistParser::trackValue(std::string& text, bool yes) {
    switch (key_) {
    case Key::TrackID: trackID_ = parseInteger(text); break;
    case Key::PersistentID:
        item_.persistentID = parseHex(text);
        hasPersistentID_ = true;
        break;
    case Key::Name: item_.title = std::move(text); break;
    case Key::Artist: item_.artistName = std::move(text); break;
    case Key::Album: item_.albumTitle = std::move(text); break;
    case Key::TotalTime: item_.totalTimeMs = parseInteger(text); break;
    case Key::Size: item_.fileSize = parseUnsigned(text); break;
    case Key::Location: item_.location = pathOfFileURL(text); break;
    case Key::Kind:
        if (text.compare(0, 9, "Protected") == 0) {
            item_.drmProtected = true;
        }
        if (kindNamesABook(text)) {
            itemFlags_ |= notASong;
        }
        break;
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
