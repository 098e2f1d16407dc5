#pragma once

#include <QString>
#include <libxml/parser.h>

// libxml2's streaming SAX parser, fed piece by piece, for the library files that the scanners do
// not read: no document type is loaded, nothing is fetched from the network, no tree is built and
// the parser prints nothing; what went wrong is asked for once, through `problem`.
class XmlPushParser {
public:
    struct Problem {
        int line = 0;
        QString message; // libxml2's words, or "not well-formed"
    };

    // `handler`'s element and text callbacks are called with `context`.
    XmlPushParser(xmlSAXHandler handler, void* context);
    ~XmlPushParser();
    XmlPushParser(const XmlPushParser&) = delete;
    XmlPushParser& operator=(const XmlPushParser&) = delete;

    // False: out of memory, nothing can be parsed.
    bool ready() const { return xml_ != nullptr; }
    // Parses the next piece; `last` ends the document (with an empty piece or the last one). False
    // as soon as the document is not well-formed: `problem` says where.
    bool feed(const char* data, size_t size, bool last);
    Problem problem() const;

private:
    xmlParserCtxtPtr xml_ = nullptr;
};
