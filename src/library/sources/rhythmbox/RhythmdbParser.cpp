/*
 * Feeds the document piece by piece to libxml2 and gathers its local songs in document order. The
 * callbacks share one SongParser and tell a field from an entry by the element depth alone: a
 * start tag opens the entry or field, text collects in between, and the end tag stores it. parse
 * returns the gathered songs, or an error when the XML breaks off or the root element is another
 * one.
 */
#include "library/sources/rhythmbox/RhythmdbParser.h"

#include "library/sources/files/XmlPushParser.h"

#include <QCoreApplication>
#include <cstring>
#include <string>

namespace {

// What the SAX parse of rhythmdb.xml keeps between events: the song being read and its field.
struct SongParser {
    std::vector<RhythmdbEntry> songs;
    int depth = 0;       // 1: <rhythmdb>, 2: <entry>, 3: a field
    bool inSong = false; // within an <entry type="song">
    bool sawRoot = false;
    RhythmdbEntry song;
    std::string field;
    std::string text;

    void endField() {
        // The moved-from string has no certain content, so it gets a fresh value. A field that
        // occurs twice in an entry keeps its last text.
        song.set(field, std::move(text));
        text = std::string();
    }

    void endSong() {
        // A local file only: radio stations and podcasts are other entry types, and a song of a
        // network share has another scheme.
        if (song.uri.compare(0, 5, "file:") == 0) {
            songs.push_back(std::move(song));
        }
    }

    static void onStart(void* context, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**,
                        int attributeCount, int, const xmlChar** attributes) {
        auto* self = static_cast<SongParser*>(context);
        ++self->depth;
        const char* element = reinterpret_cast<const char*>(name);
        if (self->depth == 1) {
            self->sawRoot = std::strcmp(element, "rhythmdb") == 0;
        } else if (self->depth == 2 && std::strcmp(element, "entry") == 0) {
            self->inSong = false;
            // Attributes come as (name, prefix, URI, value start, value end).
            for (int i = 0; i < attributeCount; ++i) {
                const xmlChar** attribute = attributes + 5 * i;
                const std::string_view value(reinterpret_cast<const char*>(attribute[3]),
                                             static_cast<size_t>(attribute[4] - attribute[3]));
                if (std::strcmp(reinterpret_cast<const char*>(attribute[0]), "type") == 0 && value == "song") {
                    self->inSong = true;
                }
            }
            // A fresh entry, as the last one may have been moved into the list or may hold fields
            // that this one lacks.
            self->song = RhythmdbEntry();
        } else if (self->depth == 3 && self->inSong) {
            self->field = element;
            self->text.clear();
        }
    }

    // The depth goes down last, so an end tag sees the same depth as its start tag did.
    static void onEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        auto* self = static_cast<SongParser*>(context);
        if (self->depth == 3 && self->inSong) {
            self->endField();
            self->field.clear();
        } else if (self->depth == 2 && self->inSong) {
            self->endSong();
            self->inSong = false;
        }
        --self->depth;
    }

    static void onText(void* context, const xmlChar* text, int length) {
        auto* self = static_cast<SongParser*>(context);
        // libxml2 may deliver one text in several calls, at an entity for instance, hence the
        // append. Text inside a nested element is at depth 4 and is dropped:
        // <title>a<b>c</b>d</title> gives "ad".
        if (self->depth == 3 && self->inSong && !self->field.empty()) {
            self->text.append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
        }
    }
};

} // namespace

namespace RhythmdbParser {

std::variant<std::vector<RhythmdbEntry>, LibraryLoadError> parse(const QString& path, std::string_view document) {
    xmlSAXHandler handler{};
    handler.startElementNs = SongParser::onStart;
    handler.endElementNs = SongParser::onEnd;
    handler.characters = SongParser::onText;
    handler.cdataBlock = SongParser::onText;
    SongParser parser;
    XmlPushParser xml(handler, &parser);
    if (!xml.ready()) {
        return LibraryLoadError{QCoreApplication::translate("RhythmboxReader", "%1: out of memory").arg(path)};
    }
    constexpr size_t piece = 256 * 1024;
    for (size_t at = 0;; at += piece) {
        // A document of 600 KiB goes in as 256, 256 and 88 KiB, then as an empty piece that tells
        // the parser the input has ended. An empty document gets that last call at once. The
        // pointer is held at the document's end, since `at` can run past it.
        const size_t n = at < document.size() ? std::min(document.size() - at, piece) : 0;
        if (!xml.feed(document.data() + std::min(at, document.size()), n, n == 0)) {
            // A line and message help only in a Rhythmbox database. Broken XML before or under
            // another root ends the loop and gets the error below.
            if (parser.sawRoot) {
                const XmlPushParser::Problem problem = xml.problem();
                return LibraryLoadError{QCoreApplication::translate("RhythmboxReader", "%1: not readable at line %2: %3")
                                            .arg(path)
                                            .arg(problem.line)
                                            .arg(problem.message)};
            }
            break;
        }
        if (n == 0) {
            break;
        }
    }
    if (!parser.sawRoot) {
        return LibraryLoadError{QCoreApplication::translate("RhythmboxReader", "%1: not a Rhythmbox database").arg(path)};
    }
    return std::move(parser.songs);
}

} // namespace RhythmdbParser
