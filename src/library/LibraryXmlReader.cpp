/*
 * Reads a property-list library file into songs and playlists in one stream of element events,
 * without a document tree. The file is first mapped and given to a scanner; if that declines,
 * libxml2 reads it from the start with a new parser object, which takes the same events. The
 * parser keeps a stack of nested containers and the last key seen, and the two together decide
 * where a value goes. When the caller takes batches, songs leave during the read and the result
 * carries only playlists. Playlist entries are translated to persistent IDs once the whole file
 * has been read.
 */
#include "library/LibraryXmlReader.h"

#include "library/PlistScanner.h"
#include "library/TrackRules.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <libxml/parser.h>
#include <mutex>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

// What each open container stands for. Document is the empty stack and is not pushed. Skip marks a
// container of no interest, and whatever is nested in it becomes Skip too, because open() has no
// branch with Skip as the parent.
enum class Context { Document, Plist, Root, Tracks, Track, Playlists, Playlist, Items, Item, Skip };

// The keys the reader acts on; every other key's value is skipped without being copied.
enum class Key {
    // Some keys share one value because they have the same effect: "Movie", "Podcast" and "Has
    // Video" all become NotASong, and "Apple Music" becomes Protected.
    Other, MusicFolder, Tracks, Playlists, TrackID, PersistentID, Name, Artist, Album, TotalTime,
    Size, Location, Kind, Protected, NotASong, PlaylistPersistentID, Master, Visible, Folder,
    DistinguishedKind, PlaylistItems
};

Key keyOf(const std::string& text) {
    // Called for every key of every track: compare by length first, then the bytes.
    auto is = [&](std::string_view candidate) { return text == candidate; };
    // A new key must go under the case of its own length in bytes; under another one it could
    // never match.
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

// Element names by their first letters: only the property-list vocabulary matters.
enum class Element { Key, Text, True, False, Dict, Array, Plist, Other };

// Integers, reals, dates and data count as Text, since their content arrives as characters and is
// converted later according to the key. Names outside this vocabulary give Other, whose tags are
// ignored while their children are still seen.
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
    // from_chars skips no white space, hence the loop above. It leaves the value untouched when
    // there is no number or it does not fit, so both cases give 0; "12 items" gives 12.
    std::from_chars(begin, end, value);
    return value;
}

// Accepts digits only, from the first byte on: "-1" and an empty text give 0, as does a number
// beyond 64 bits.
uint64_t parseUnsigned(const std::string& text) {
    uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Takes upper and lower case but no prefix: "FF" gives 255, while "0x1F" stops at the "x" and
// gives 0.
uint64_t parseHex(const std::string& text) {
    uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return value;
}

// The value of one hexadecimal digit, or -1, by which pathOfFileURL() recognizes a percent sign
// that starts no escape.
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
    for (size_t i = start; i < url.size(); ++i) {
        // "%20" becomes 2 * 16 + 0 = 32, a space. Each escape gives one byte, so "%C3%A9" gives
        // the two UTF-8 bytes of one letter. A percent sign without two hexadecimal digits after
        // it, as in "100%/a", is kept as it stands.
        if (url[i] == '%' && i + 2 < url.size() && hexDigit(url[i + 1]) >= 0 && hexDigit(url[i + 2]) >= 0) {
            path.push_back(static_cast<char>(hexDigit(url[i + 1]) * 16 + hexDigit(url[i + 2])));
            i += 2;
        } else {
            path.push_back(url[i]);
        }
    }
    return path;
}

bool kindNamesABook(const std::string& kind) {
    std::string lower = kind;
    for (char& c : lower) {
        // The cast matters: std::tolower is undefined for negative values, which bytes of UTF-8
        // text have where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower.find("book") != std::string::npos;
}

// Holds the state of one pass over one file, so each attempt at reading needs a new object. It
// keeps a reference to the options, which must outlive it.
class Parser {
public:
    Parser(const QString& libraryPath, const LibraryXmlReader::Options& options)
        : libraryPath_(libraryPath), options_(options) {}

    // Its list of media items stays empty when the caller takes batches.
    MusicLibrary library;
    // The URL as the file gives it, not a path. It is used when the track list opens, so it has an
    // effect only if its key comes before the tracks.
    std::string musicFolder;
    // Set when a dictionary opens directly inside the plist element; finished() rejects a file
    // where that did not happen.
    bool sawRoot = false;

    // The parser interns element names: the same name always comes as the same pointer, so a few
    // remembered pointers spare comparing the bytes of every name.
    Element element(const char* name) {
        for (size_t i = 0; i < knownNameCount_; ++i) {
            if (knownNames_[i].first == name) {
                return knownNames_[i].second;
            }
        }
        const Element found = elementOf(name);
        // Once the table is full, further names are compared by their bytes each time, with the
        // same result.
        if (knownNameCount_ < knownNames_.size()) {
            knownNames_[knownNameCount_++] = {name, found};
        }
        return found;
    }

    void start(const char* name) {
        switch (element(name)) {
        case Element::Key:
            // Keys are collected without exception, since keyOf() needs the text to tell whether
            // the key matters.
            setCollecting(true);
            text_.clear();
            return;
        case Element::Text:
            // Only the values of keys that matter are copied.
            setCollecting(key_ != Key::Other);
            // The text of the value before may have been moved into an item; clear() brings the
            // string back to a known, empty state.
            text_.clear();
            return;
        case Element::True: {
            // A boolean has no text, so its value is reported at the start tag. It needs a
            // variable of its own because value() takes a reference that it may move from.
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

    void end(const char* name) {
        switch (element(name)) {
        case Element::Key:
            // The key stays set until its value has ended, or until a container opens and takes it
            // as its own.
            key_ = keyOf(text_);
            setCollecting(false);
            return;
        case Element::Text:
            // Not collecting means that the key was of no interest, so there is no value to store.
            if (collecting_) {
                setCollecting(false);
                // This must come before the key is reset, because the key chooses the field.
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

    void characters(const char* data, int length) {
        if (collecting_) {
            // Appended, not assigned: a parser may deliver one text in several pieces, for example
            // around an entity such as "&amp;".
            text_.append(data, static_cast<size_t>(length));
        }
    }

    // Playlist entries name tracks by Track ID; the loader wants persistent IDs.
    void resolvePlaylistItems() {
        // Runs once, after the last track. It overwrites each Track ID with a persistent ID, so a
        // second run would look up the wrong kind of number.
        for (MediaPlaylist& playlist : library.allPlaylists) {
            for (uint64_t& item : playlist.items) {
                const auto found = persistentByTrackID_.find(static_cast<int64_t>(item));
                // An entry naming no track keeps an identifier no item has, and is left out.
                item = found == persistentByTrackID_.end() ? 0 : found->second;
            }
        }
    }

private:
    // Text is wanted only inside keys and wanted values; elsewhere it is not even copied.
    void setCollecting(bool on) { collecting_ = on; }

    Context top() const { return stack_.empty() ? Context::Document : stack_.back(); }

    // The parent, the container's type and the pending key decide what opens. In plist, dict,
    // "Tracks", dict, "42", dict, the three dictionaries become Root, Tracks and Track. The "42"
    // is not used: a track's number is taken from the "Track ID" inside it.
    void open(bool isDict) {
        const Context parent = top();
        Context next = Context::Skip;
        if (parent == Context::Plist && isDict) {
            next = Context::Root;
            sawRoot = true;
        } else if (parent == Context::Root && isDict && key_ == Key::Tracks) {
            next = Context::Tracks;
            // Decided here, once per track list, because close() rewrites the path of each track
            // as it ends.
            decideRemap();
        } else if (parent == Context::Root && !isDict && key_ == Key::Playlists) {
            next = Context::Playlists;
        } else if (parent == Context::Tracks && isDict) {
            next = Context::Track;
            // All state of the track before is reset; otherwise a track lacking a key would
            // inherit that value from its predecessor.
            item_ = MediaItem{};
            trackID_ = 0;
            hasPersistentID_ = false;
            itemFlags_ = 0;
        } else if (parent == Context::Playlists && isDict) {
            next = Context::Playlist;
            // Added when it opens, so that its values and entries can reach it as the last
            // playlist in the list.
            library.allPlaylists.emplace_back();
        } else if (parent == Context::Playlist && !isDict && key_ == Key::PlaylistItems) {
            next = Context::Items;
        } else if (parent == Context::Items && isDict) {
            next = Context::Item;
        }
        // Containers to be skipped are pushed as well, so that each end tag takes off exactly the
        // level its start tag added.
        stack_.push_back(next);
        key_ = Key::Other;
    }

    void close() {
        if (stack_.empty()) {
            return;
        }
        const Context closing = stack_.back();
        stack_.pop_back();
        if (closing == Context::Track) {
            // Without a persistent ID the Track ID stands in, so playlists can still find the
            // song.
            if (!hasPersistentID_) {
                item_.persistentID = static_cast<uint64_t>(trackID_);
            }
            // Applied at the end of the track, when all its keys have been seen, in whatever order
            // they came.
            if (itemFlags_ & notASong) {
                item_.mediaKind = MediaItem::kindOther;
            }
            // Recorded before the item is moved away, and for items that are not songs too.
            persistentByTrackID_[trackID_] = item_.persistentID;
            // With "/old/Music/" to be replaced by "/new/Music/", "/old/Music/A/1.mp3" becomes
            // "/new/Music/A/1.mp3". Paths outside that folder stay unchanged.
            if (item_.location && !remapFrom_.empty() &&
                item_.location->compare(0, remapFrom_.size(), remapFrom_) == 0) {
                item_.location->replace(0, remapFrom_.size(), remapTo_);
            }
            if (options_.onItems) {
                batch_.push_back(std::move(item_));
                if (batch_.size() >= batchSize) {
                    flush();
                }
            } else {
                library.allMediaItems.push_back(std::move(item_));
            }
        }
    }

public:
    // Whether a batch of songs went to the caller.
    bool handedOver() const { return handedOver_; }

    // Hands over what has gathered, full batch or not. close() calls it at each full batch and
    // finished() for the rest: 5000 tracks go out as 2048, 2048 and 904. Without a callback it
    // does nothing.
    void flush() {
        if (options_.onItems && !batch_.empty()) {
            handedOver_ = true;
            options_.onItems(std::move(batch_));
            // A moved-from vector has no promised content, so it is replaced by an empty one
            // before more songs are added.
            batch_ = {};
            batch_.reserve(batchSize);
        }
    }

private:
    static constexpr size_t batchSize = 2048;

    // A library exported on another computer names folders that do not exist here: its music
    // folder is looked for where the user said, else next to the library file.
    void decideRemap() {
        const std::optional<std::string> folder = pathOfFileURL(musicFolder);
        // No remapping when the folder exists here or the file names none as a URL; the tracks
        // then keep their paths.
        if (!folder || folder->empty() || TrackRules::fileExists(*folder)) {
            return;
        }
        const QString replacement = options_.musicFolderOverride.isEmpty()
                                        ? QFileInfo(libraryPath_).absolutePath()
                                        : options_.musicFolderOverride;
        remapFrom_ = *folder;
        // The closing slash on both sides makes the prefix end at a folder boundary: "/old/Music/"
        // does not match "/old/Music2/a.mp3".
        if (remapFrom_.back() != '/') {
            remapFrom_.push_back('/');
        }
        remapTo_ = QFile::encodeName(replacement).toStdString();
        if (remapTo_.empty() || remapTo_.back() != '/') {
            remapTo_.push_back('/');
        }
    }

    static constexpr int notASong = 1;

    void value(std::string& text, bool isBoolean) {
        // Only a true element counts as yes; an integer or string with the text "1" does not.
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
                // A Track ID for now; resolvePlaylistItems() replaces it, since the file may list
                // playlists before tracks.
                library.allPlaylists.back().items.push_back(static_cast<uint64_t>(parseInteger(text)));
            }
            break;
        default: break;
        }
    }

    void trackValue(std::string& text, bool yes) {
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
        // A location that is no file URL, such as a web address, leaves the song without a path.
        case Key::Location: item_.location = pathOfFileURL(text); break;
        case Key::Kind:
            if (text.compare(0, 9, "Protected") == 0) {
                item_.drmProtected = true;
            }
            if (kindNamesABook(text)) {
                itemFlags_ |= notASong;
            }
            break;
        // Only ever adds the mark, so a false value here does not undo what another key of the
        // track has set.
        case Key::Protected: item_.drmProtected = item_.drmProtected || yes; break;
        case Key::NotASong:
            if (yes) {
                itemFlags_ |= notASong;
            }
            break;
        default: break;
        }
    }

    void playlistValue(std::string& text, bool yes) {
        MediaPlaylist& playlist = library.allPlaylists.back();
        switch (key_) {
        case Key::Name: playlist.name = std::move(text); break;
        case Key::PlaylistPersistentID: playlist.persistentID = parseHex(text); break;
        case Key::Master: playlist.primary = yes; break;
        // If the key is absent, the playlist keeps its default; only a value that is present
        // changes it.
        case Key::Visible: playlist.visible = yes; break;
        case Key::Folder:
            if (yes) {
                playlist.kind = MediaPlaylist::kindFolder;
            }
            break;
        case Key::DistinguishedKind:
            // This file numbers built-in lists its own way; any value marks one.
            playlist.distinguishedKind = 1;
            break;
        default: break;
        }
    }

    QString libraryPath_;
    const LibraryXmlReader::Options& options_;
    std::array<std::pair<const char*, Element>, 16> knownNames_{};
    size_t knownNameCount_ = 0;
    std::string remapFrom_;
    std::string remapTo_;
    std::vector<MediaItem> batch_;
    bool handedOver_ = false;
    std::vector<Context> stack_;
    // The key whose value is expected next; Other when there is none or it does not matter.
    Key key_ = Key::Other;
    std::string text_;
    bool collecting_ = false;
    MediaItem item_;
    int64_t trackID_ = 0;
    bool hasPersistentID_ = false;
    int itemFlags_ = 0;
    // Filled as tracks end; if a Track ID occurs twice, the later track holds it.
    std::unordered_map<int64_t, uint64_t> persistentByTrackID_;
};

// Only the local name is passed on; namespaces and attributes play no part in this format.
void onStart(void* data, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
             int, const xmlChar**) {
    static_cast<Parser*>(data)->start(reinterpret_cast<const char*>(name));
}
void onEnd(void* data, const xmlChar* name, const xmlChar*, const xmlChar*) {
    static_cast<Parser*>(data)->end(reinterpret_cast<const char*>(name));
}
void onText(void* data, const xmlChar* text, int length) {
    static_cast<Parser*>(data)->characters(reinterpret_cast<const char*>(text), length);
}
// The scanner's events, handed to the same parser as libxml2's.
class ParserEvents : public PlistScanner::Events {
public:
    ParserEvents(Parser& parser, const LibraryXmlReader::Options& options) : parser_(parser), options_(options) {}
    void start(const char* name) override { parser_.start(name); }
    void end(const char* name) override { parser_.end(name); }
    void characters(const char* text, size_t length) override {
        parser_.characters(text, static_cast<int>(length));
    }
    // Relaxed order is enough, as the flag is merely polled and no other data is read on the
    // strength of it.
    bool stopped() override { return options_.superseded && options_.superseded->load(std::memory_order_relaxed); }

private:
    Parser& parser_;
    const LibraryXmlReader::Options& options_;
};

// What the parser read, once the whole file is read: its items' playlist entries resolved.
std::variant<MusicLibrary, LibraryLoadError> finished(Parser& parser, const QString& path);

// Reads the mapped file with the scanner. Nothing: it declined (why goes to `declined`) or was
// stopped before songs went to the caller; an error that asks to read again when after.
std::optional<std::variant<MusicLibrary, LibraryLoadError>> scanned(int fd, const QString& path,
                                                                   const LibraryXmlReader::Options& options,
                                                                   std::string* declined) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size <= 0) {
        return std::nullopt; // libxml2 says what is wrong
    }
    const size_t size = static_cast<size_t>(info.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
        *declined = "the file cannot be mapped";
        return std::nullopt;
    }
    ::madvise(mapped, size, MADV_SEQUENTIAL);
    // The pages each walk has passed leave memory (they come back from the page cache when the
    // second walk reaches them): the file never counts whole in the bridge's memory.
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // The length is rounded down to whole pages, so the page still being read stays: with pages of
    // 4096 bytes, offset 10000 releases the first 8192.
    const auto passed = [&](size_t offset) {
        ::madvise(mapped, offset / page * page, MADV_DONTNEED);
    };
    Parser parser(path, options);
    ParserEvents events(parser, options);
    bool told = false;
    const bool read = PlistScanner::read(std::string_view(static_cast<const char*>(mapped), size), events,
                                         declined, &told, passed);
    ::munmap(mapped, size);
    if (!read) {
        if (told && parser.handedOver()) {
            // Songs already went to the caller: it starts again, with libxml2 from the start.
            return LibraryLoadError{QStringLiteral("read again with libxml2"), true};
        }
        // No song has left yet, so the caller can start over unnoticed with libxml2 and a new
        // parser.
        return std::nullopt;
    }
    // The mapping is already gone here, which works because the parser copied the texts it keeps
    // into strings of its own.
    return finished(parser, path);
}

// Problems are reported once, through the reader's result; the parser itself prints nothing.
void onProblem(void*, const xmlError*) {}
void onGenericProblem(void*, const char*, ...) {}

LibraryLoadError failure(const QString& path, const QString& problem) {
    return LibraryLoadError{path + QStringLiteral(": ") + problem};
}

std::variant<MusicLibrary, LibraryLoadError> finished(Parser& parser, const QString& path) {
    if (!parser.sawRoot) {
        return failure(path, QCoreApplication::translate("LibraryXmlReader", "not a Music library file"));
    }
    // Sends the last, partly filled batch, which no later track would push out.
    parser.flush();
    parser.resolvePlaylistItems();
    // The explicit move is needed because this is a member of an object held by reference; it
    // would be copied otherwise. The parser's library is not to be used afterwards.
    return std::move(parser.library);
}

} // namespace

std::variant<MusicLibrary, LibraryLoadError> LibraryXmlReader::read(const QString& path,
                                                                    const Options& options) {
    // One descriptor serves both ways of reading. Mapping the file does not move its read
    // position, so the libxml2 loop below still begins at the first byte.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return failure(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    std::string declined = "asked for";
    if (!options.fullParser) {
        // Any result ends the call here, including the error that asks for another read; only a
        // scanner that gave up before handing over songs leads on to libxml2.
        if (auto result = scanned(fd, path, options, &declined)) {
            ::close(fd);
            return std::move(*result);
        }
        // A scan that was stopped also comes back with nothing. This check tells it from a
        // declined one and spares a full, slower read for a load nobody waits for.
        if (options.superseded && options.superseded->load(std::memory_order_relaxed)) {
            ::close(fd);
            return LibraryLoadError{QStringLiteral("superseded by a newer load")};
        }
    }
    static std::once_flag initialized;
    // Loads may run on different threads, and the library's global setup must be done once before
    // the first parser is made.
    std::call_once(initialized, [] { xmlInitParser(); });
    xmlSetGenericErrorFunc(nullptr, onGenericProblem); // for this thread: the parser's own printing

    // A streaming SAX parse: only the element events and the text are handled. No DTD is loaded,
    // nothing is fetched from the network, and no document tree is built.
    xmlSAXHandler handler{};
    // This mark makes libxml2 use the namespace-aware callbacks set below; without it, it would
    // look for the older ones, which are null here.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = onStart;
    handler.endElementNs = onEnd;
    handler.characters = onText;
    handler.ignorableWhitespace = onText;
    // Text in a CDATA section is thus a value like any other.
    handler.cdataBlock = onText;
    handler.serror = reinterpret_cast<xmlStructuredErrorFunc>(onProblem);
    Parser parser(path, options);

    std::optional<LibraryLoadError> error;
    constexpr size_t bufferSize = 64 * 1024;
    std::vector<char> buffer(bufferSize);
    xmlParserCtxtPtr xml = xmlCreatePushParserCtxt(&handler, &parser, nullptr, 0, nullptr);
    if (!xml) {
        ::close(fd);
        return failure(path, QCoreApplication::translate("LibraryXmlReader", "out of memory"));
    }
    xmlCtxtUseOptions(xml, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    bool empty = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), bufferSize);
        if (n < 0) {
            // A signal interrupted the call before any data came; it is simply repeated.
            if (errno == EINTR) {
                continue;
            }
            error = failure(path, QString::fromLocal8Bit(std::strerror(errno)));
            break;
        }
        if (n == 0 && empty) {
            error = failure(path, QCoreApplication::translate("LibraryXmlReader", "not a readable library file (line 1: Document is empty)"));
            break;
        }
        empty = false;
        // Asked once per block, so at most 64 KiB more are read, and not parsed, after a newer
        // load has taken over.
        if (options.superseded && options.superseded->load(std::memory_order_relaxed)) {
            error = LibraryLoadError{QStringLiteral("superseded by a newer load")};
            break;
        }
        // At the end of the file the call passes zero bytes with the final flag set, which lets
        // libxml2 notice elements that were left open.
        if (xmlParseChunk(xml, buffer.data(), static_cast<int>(n), n == 0) != 0 || !xml->wellFormed) {
            const xmlError* problem = xmlCtxtGetLastError(xml);
            if (n == 0) {
                // Everything read was well-formed so far: the file stops in the middle.
                error = failure(path, QCoreApplication::translate("LibraryXmlReader", "the library file ends early (line %1); it may have been "
                                                     "cut short while being copied")
                                          .arg(problem ? problem->line : 0));
                break;
            }
            const QString what = problem && problem->message
                                     ? QString::fromUtf8(problem->message).trimmed()
                                     : QStringLiteral("not well-formed");
            error = failure(path, QCoreApplication::translate("LibraryXmlReader", "not a readable library file (line %1: %2)")
                                      .arg(problem ? problem->line : 0)
                                      .arg(what));
            break;
        }
        if (n == 0) {
            break;
        }
    }
    // Freeing the context does not free a document attached to it, so that has to go first.
    if (xml->myDoc) {
        xmlFreeDoc(xml->myDoc);
    }
    xmlFreeParserCtxt(xml);
    ::close(fd);
    // The loop leaves by break on errors too, so the parser and the descriptor are released before
    // this one exit.
    if (error) {
        return *error;
    }
    std::variant<MusicLibrary, LibraryLoadError> result = finished(parser, path);
    // The note is added only when libxml2 was the fallback, not when the caller asked for it.
    if (auto* library = std::get_if<MusicLibrary>(&result); library && !options.fullParser) {
        library->notes.push_back("the library file was read with libxml2, slower: it holds " + declined);
    }
    return result;
}
