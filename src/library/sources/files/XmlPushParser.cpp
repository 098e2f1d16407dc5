/*
 * Wraps a libxml2 push parser context: the constructor silences its error output and creates it,
 * `feed` hands it chunks, and `problem` reads back the last error it holds. Creation can fail, so
 * `ready` must be checked before either is called.
 */
#include "library/sources/files/XmlPushParser.h"

#include <mutex>

namespace {

void ignoreProblem(void*, const xmlError*) {}
void ignoreGenericProblem(void*, const char*, ...) {}

} // namespace

XmlPushParser::XmlPushParser(xmlSAXHandler handler, void* context) {
    static std::once_flag initialized;
    std::call_once(initialized, [] { xmlInitParser(); });
    xmlSetGenericErrorFunc(nullptr, ignoreGenericProblem); // for this thread: the parser's own printing
    // This mark has libxml2 treat the handler as SAX2; without it `serror` would be ignored. The
    // handler came by value, so the caller's own is unchanged.
    handler.initialized = XML_SAX2_MAGIC;
    handler.serror = reinterpret_cast<xmlStructuredErrorFunc>(ignoreProblem);
    xml_ = xmlCreatePushParserCtxt(&handler, context, nullptr, 0, nullptr);
    if (xml_) {
        xmlCtxtUseOptions(xml_, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }
}

XmlPushParser::~XmlPushParser() {
    if (!xml_) {
        return;
    }
    // Freeing the context does not free a document attached to it, so that goes first.
    if (xml_->myDoc) {
        xmlFreeDoc(xml_->myDoc);
    }
    xmlFreeParserCtxt(xml_);
}

bool XmlPushParser::feed(const char* data, size_t size, bool last) {
    return xmlParseChunk(xml_, data, static_cast<int>(size), last ? 1 : 0) == 0 && xml_->wellFormed;
}

XmlPushParser::Problem XmlPushParser::problem() const {
    const xmlError* problem = xmlCtxtGetLastError(xml_);
    return Problem{problem ? problem->line : 0, problem && problem->message
                                                    ? QString::fromUtf8(problem->message).trimmed()
                                                    : QStringLiteral("not well-formed")};
}
