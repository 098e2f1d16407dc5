#include "library/sources/plist/LibraryXmlReader.h"

#include "library/sources/files/MappedFile.h"
#include "library/sources/files/XmlPushParser.h"
#include "library/sources/plist/LibraryPlistParser.h"
#include "library/sources/plist/PlistScanner.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

void onStart(void* data, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
             int, const xmlChar**) {
    static_cast<LibraryPlistParser*>(data)->start(reinterpret_cast<const char*>(name));
}
void onEnd(void* data, const xmlChar* name, const xmlChar*, const xmlChar*) {
    static_cast<LibraryPlistParser*>(data)->end(reinterpret_cast<const char*>(name));
}
void onText(void* data, const xmlChar* text, int length) {
    static_cast<LibraryPlistParser*>(data)->characters(reinterpret_cast<const char*>(text), length);
}
// The scanner's events, handed to the same parser as libxml2's.
class ParserEvents : public PlistScanner::Events {
public:
    ParserEvents(LibraryPlistParser& parser, const LibraryXmlReader::Options& options) : parser_(parser), options_(options) {}
    void start(const char* name) override { parser_.start(name); }
    void end(const char* name) override { parser_.end(name); }
    void characters(const char* text, size_t length) override {
        parser_.characters(text, static_cast<int>(length));
    }
    bool stopped() override { return options_.superseded && options_.superseded->load(std::memory_order_relaxed); }

private:
    LibraryPlistParser& parser_;
    const LibraryXmlReader::Options& options_;
};

// What the parser read, once the whole file is read: its items' playlist entries resolved.
std::variant<SourceLibrary, LibraryLoadError> finished(LibraryPlistParser& parser, const QString& path);

// Reads the mapped file with the scanner. Nothing: it declined (why goes to `declined`) or was
// stopped before songs went to the caller; an error that asks to read again when after.
std::optional<std::variant<SourceLibrary, LibraryLoadError>> scanned(int fd, const QString& path,
                                                                   const LibraryXmlReader::Options& options,
                                                                   std::string* declined) {
    MappedFile file(fd, path, MappedFile::Access::sequential);
    if (!file.error().isEmpty()) {
        *declined = "the file cannot be mapped";
        return std::nullopt;
    }
    if (file.text().empty()) {
        return std::nullopt; // libxml2 says what is wrong
    }
    // The pages each walk has passed leave memory (they come back from the page cache when the
    // second walk reaches them).
    const auto passed = [&](size_t offset) { file.letGo(offset); };
    LibraryPlistParser parser(path, options.musicFolderOverride, options.onItems, options.onItemsEnd);
    ParserEvents events(parser, options);
    bool told = false;
    const bool read = PlistScanner::read(file.text(), events, declined, &told, passed);
    if (file.cutShort()) {
        // Another program wrote over the file meanwhile (a copy, a sync): this load ends, the last
        // good library stays, and the watcher reads the file again once it is whole.
        return LibraryLoadError{path + QStringLiteral(": ") +
                                QCoreApplication::translate("LibraryXmlReader", "the library file ends early; it may "
                                                                                "have been cut short while it was read")};
    }
    if (!read) {
        if (told && parser.handedOver()) {
            // Songs already went to the caller: it starts again, with libxml2 from the start.
            return LibraryLoadError{QStringLiteral("read again with libxml2"), true};
        }
        return std::nullopt;
    }
    return finished(parser, path);
}

LibraryLoadError failure(const QString& path, const QString& problem) {
    return LibraryLoadError{path + QStringLiteral(": ") + problem};
}

std::variant<SourceLibrary, LibraryLoadError> finished(LibraryPlistParser& parser, const QString& path) {
    if (!parser.sawRoot) {
        return failure(path, QCoreApplication::translate("LibraryXmlReader", "not a Music library file"));
    }
    parser.flush();
    parser.resolvePlaylistItems();
    return std::move(parser.library);
}

} // namespace

std::variant<SourceLibrary, LibraryLoadError> LibraryXmlReader::read(const QString& path,
                                                                    const Options& options) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return failure(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    std::string declined = "asked for";
    if (!options.fullParser) {
        if (auto result = scanned(fd, path, options, &declined)) {
            ::close(fd);
            return std::move(*result);
        }
        if (options.superseded && options.superseded->load(std::memory_order_relaxed)) {
            ::close(fd);
            return LibraryLoadError{QStringLiteral("superseded by a newer load")};
        }
    }
    xmlSAXHandler handler{};
    handler.startElementNs = onStart;
    handler.endElementNs = onEnd;
    handler.characters = onText;
    handler.ignorableWhitespace = onText;
    handler.cdataBlock = onText;
    LibraryPlistParser parser(path, options.musicFolderOverride, options.onItems, options.onItemsEnd);

    std::optional<LibraryLoadError> error;
    constexpr size_t bufferSize = 64 * 1024;
    std::vector<char> buffer(bufferSize);
    XmlPushParser xml(handler, &parser);
    if (!xml.ready()) {
        ::close(fd);
        return failure(path, QCoreApplication::translate("LibraryXmlReader", "out of memory"));
    }
    bool empty = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), bufferSize);
        if (n < 0) {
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
        if (options.superseded && options.superseded->load(std::memory_order_relaxed)) {
            error = LibraryLoadError{QStringLiteral("superseded by a newer load")};
            break;
        }
        if (!xml.feed(buffer.data(), static_cast<size_t>(n), n == 0)) {
            const XmlPushParser::Problem problem = xml.problem();
            if (n == 0) {
                // Everything read was well-formed so far: the file stops in the middle.
                error = failure(path, QCoreApplication::translate("LibraryXmlReader", "the library file ends early (line %1); it may have been "
                                                     "cut short while being copied")
                                          .arg(problem.line));
                break;
            }
            error = failure(path, QCoreApplication::translate("LibraryXmlReader", "not a readable library file (line %1: %2)")
                                      .arg(problem.line)
                                      .arg(problem.message));
            break;
        }
        if (n == 0) {
            break;
        }
    }
    ::close(fd);
    if (error) {
        return *error;
    }
    std::variant<SourceLibrary, LibraryLoadError> result = finished(parser, path);
    if (auto* library = std::get_if<SourceLibrary>(&result); library && !options.fullParser) {
        library->notes.push_back("the library file was read with libxml2, slower: it holds " + declined);
    }
    return result;
}
