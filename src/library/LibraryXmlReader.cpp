#include "library/LibraryXmlReader.h"

#include "library/LibraryLoader.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <expat.h>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>

namespace {

enum class Context { Document, Plist, Root, Tracks, Track, Playlists, Playlist, Items, Item, Skip };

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
    for (size_t i = start; i < url.size(); ++i) {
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
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower.find("book") != std::string::npos;
}

class Parser {
public:
    explicit Parser(XML_Parser parser) : parser_(parser) {}

    MusicLibrary library;
    std::string musicFolder;
    bool sawRoot = false;

    void start(const char* name) {
        const std::string_view element(name);
        if (element == "key" || element == "string" || element == "integer" || element == "real" ||
            element == "date" || element == "data") {
            collecting_ = true;
            text_.clear();
            return;
        }
        if (element == "true" || element == "false") {
            value(element == "true" ? "1" : "0", true);
            return;
        }
        if (element == "dict" || element == "array") {
            open(element == "dict");
            return;
        }
        if (element == "plist" && top() == Context::Document) {
            stack_.push_back(Context::Plist);
        }
    }

    void end(const char* name) {
        const std::string_view element(name);
        if (element == "key") {
            key_ = std::move(text_);
            collecting_ = false;
            return;
        }
        if (element == "string" || element == "integer" || element == "real" || element == "date" ||
            element == "data") {
            collecting_ = false;
            value(text_, false);
            key_.clear();
            return;
        }
        if (element == "true" || element == "false") {
            key_.clear();
            return;
        }
        if (element == "dict" || element == "array") {
            close();
            key_.clear();
        }
    }

    void characters(const char* data, int length) {
        if (collecting_) {
            text_.append(data, static_cast<size_t>(length));
        }
    }

    // Playlist entries name tracks by Track ID; the loader wants persistent IDs.
    void resolvePlaylistItems() {
        for (MediaPlaylist& playlist : library.allPlaylists) {
            for (uint64_t& item : playlist.items) {
                const auto found = persistentByTrackID_.find(static_cast<int64_t>(item));
                // An entry naming no track keeps an identifier no item has, and is left out.
                item = found == persistentByTrackID_.end() ? 0 : found->second;
            }
        }
    }

private:
    Context top() const { return stack_.empty() ? Context::Document : stack_.back(); }

    void open(bool isDict) {
        const Context parent = top();
        Context next = Context::Skip;
        if (parent == Context::Plist && isDict) {
            next = Context::Root;
            sawRoot = true;
        } else if (parent == Context::Root && isDict && key_ == "Tracks") {
            next = Context::Tracks;
        } else if (parent == Context::Root && !isDict && key_ == "Playlists") {
            next = Context::Playlists;
        } else if (parent == Context::Tracks && isDict) {
            next = Context::Track;
            item_ = MediaItem{};
            trackID_ = 0;
            hasPersistentID_ = false;
            itemFlags_ = 0;
        } else if (parent == Context::Playlists && isDict) {
            next = Context::Playlist;
            library.allPlaylists.emplace_back();
        } else if (parent == Context::Playlist && !isDict && key_ == "Playlist Items") {
            next = Context::Items;
        } else if (parent == Context::Items && isDict) {
            next = Context::Item;
        }
        stack_.push_back(next);
        key_.clear();
    }

    void close() {
        if (stack_.empty()) {
            return;
        }
        const Context closing = stack_.back();
        stack_.pop_back();
        if (closing == Context::Track) {
            if (!hasPersistentID_) {
                item_.persistentID = static_cast<uint64_t>(trackID_);
            }
            if (itemFlags_ & notASong) {
                item_.mediaKind = MediaItem::kindOther;
            }
            persistentByTrackID_[trackID_] = item_.persistentID;
            library.allMediaItems.push_back(std::move(item_));
        }
    }

    static constexpr int notASong = 1;

    void value(const std::string& text, bool isBoolean) {
        const bool yes = isBoolean && text == "1";
        switch (top()) {
        case Context::Root:
            if (key_ == "Music Folder") {
                musicFolder = text;
            }
            break;
        case Context::Track: trackValue(text, yes); break;
        case Context::Playlist: playlistValue(text, yes); break;
        case Context::Item:
            if (key_ == "Track ID") {
                library.allPlaylists.back().items.push_back(static_cast<uint64_t>(parseInteger(text)));
            }
            break;
        default: break;
        }
    }

    void trackValue(const std::string& text, bool yes) {
        const std::string& k = key_;
        if (k == "Track ID") {
            trackID_ = parseInteger(text);
        } else if (k == "Persistent ID") {
            item_.persistentID = parseHex(text);
            hasPersistentID_ = true;
        } else if (k == "Name") {
            item_.title = text;
        } else if (k == "Artist") {
            item_.artistName = text;
        } else if (k == "Album") {
            item_.albumTitle = text;
        } else if (k == "Total Time") {
            item_.totalTimeMs = parseInteger(text);
        } else if (k == "Size") {
            item_.fileSize = parseUnsigned(text);
        } else if (k == "Location") {
            item_.location = pathOfFileURL(text);
        } else if (k == "Kind") {
            if (text.compare(0, 9, "Protected") == 0) {
                item_.drmProtected = true;
            }
            if (kindNamesABook(text)) {
                itemFlags_ |= notASong;
            }
        } else if (k == "Protected" || k == "Apple Music") {
            item_.drmProtected = item_.drmProtected || yes;
        } else if (k == "Movie" || k == "Podcast" || k == "TV Show" || k == "Music Video" ||
                   k == "Has Video" || k == "iTunesU" || k == "Audiobook" || k == "Audio Book") {
            if (yes) {
                itemFlags_ |= notASong;
            }
        }
    }

    void playlistValue(const std::string& text, bool yes) {
        MediaPlaylist& playlist = library.allPlaylists.back();
        const std::string& k = key_;
        if (k == "Name") {
            playlist.name = text;
        } else if (k == "Playlist Persistent ID") {
            playlist.persistentID = parseHex(text);
        } else if (k == "Master") {
            playlist.primary = yes;
        } else if (k == "Visible") {
            playlist.visible = yes;
        } else if (k == "Folder") {
            if (yes) {
                playlist.kind = MediaPlaylist::kindFolder;
            }
        } else if (k == "Distinguished Kind") {
            // This file numbers built-in lists its own way; any value marks one.
            playlist.distinguishedKind = 1;
        }
    }

    XML_Parser parser_;
    std::vector<Context> stack_;
    std::string key_;
    std::string text_;
    bool collecting_ = false;
    MediaItem item_;
    int64_t trackID_ = 0;
    bool hasPersistentID_ = false;
    int itemFlags_ = 0;
    std::unordered_map<int64_t, uint64_t> persistentByTrackID_;
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char**) {
    static_cast<Parser*>(data)->start(name);
}
void XMLCALL onEnd(void* data, const XML_Char* name) { static_cast<Parser*>(data)->end(name); }
void XMLCALL onText(void* data, const XML_Char* text, int length) {
    static_cast<Parser*>(data)->characters(text, length);
}

LibraryLoadError failure(const QString& path, const QString& problem) {
    return LibraryLoadError{path + QStringLiteral(": ") + problem};
}

} // namespace

std::variant<MusicLibrary, LibraryLoadError> LibraryXmlReader::read(const QString& path,
                                                                    const Options& options) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return failure(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    XML_Parser xml = XML_ParserCreate(nullptr);
    Parser parser(xml);
    XML_SetUserData(xml, &parser);
    XML_SetElementHandler(xml, onStart, onEnd);
    XML_SetCharacterDataHandler(xml, onText);

    std::optional<LibraryLoadError> error;
    constexpr int bufferSize = 1 << 20;
    for (;;) {
        void* buffer = XML_GetBuffer(xml, bufferSize);
        if (!buffer) {
            error = failure(path, QStringLiteral("out of memory"));
            break;
        }
        const ssize_t n = ::read(fd, buffer, bufferSize);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = failure(path, QString::fromLocal8Bit(std::strerror(errno)));
            break;
        }
        if (XML_ParseBuffer(xml, static_cast<int>(n), n == 0) != XML_STATUS_OK) {
            error = failure(path, QStringLiteral("not a readable library file (line %1: %2)")
                                      .arg(XML_GetCurrentLineNumber(xml))
                                      .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(xml)))));
            break;
        }
        if (n == 0) {
            break;
        }
    }
    XML_ParserFree(xml);
    ::close(fd);
    if (error) {
        return *error;
    }
    if (!parser.sawRoot) {
        return failure(path, QStringLiteral("not a Music library file"));
    }
    parser.resolvePlaylistItems();

    // A library exported on another computer names folders that do not exist here: look for its
    // music folder where the user said, else next to the library file.
    const std::optional<std::string> folder = pathOfFileURL(parser.musicFolder);
    if (folder && !folder->empty() && !LibraryLoader::fileExists(*folder)) {
        QString replacement = options.musicFolderOverride.isEmpty()
                                  ? QFileInfo(path).absolutePath()
                                  : options.musicFolderOverride;
        std::string prefix = *folder;
        if (prefix.back() != '/') {
            prefix.push_back('/');
        }
        std::string target = QFile::encodeName(replacement).toStdString();
        if (target.empty() || target.back() != '/') {
            target.push_back('/');
        }
        for (MediaItem& item : parser.library.allMediaItems) {
            if (item.location && item.location->compare(0, prefix.size(), prefix) == 0) {
                item.location->replace(0, prefix.size(), target);
            }
        }
    }
    return std::move(parser.library);
}
