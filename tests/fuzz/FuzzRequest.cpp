// The request as it arrives: framing (fed whole and in two pieces, as reads may split it),
// Content-Length and request-line parsing.
#include "server/http/RequestParser.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray buffer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const RequestParser::Frame whole = RequestParser::frame(buffer);
    // The same bytes in two reads must frame the same way.
    const qsizetype split = buffer.size() / 2;
    const RequestParser::Frame first = RequestParser::frame(buffer.left(split));
    const RequestParser::Frame second = first.kind == RequestParser::Frame::Kind::needMore
                                            ? RequestParser::frame(buffer, first.resumeFrom)
                                            : first;
    if (first.kind == RequestParser::Frame::Kind::needMore &&
        (second.kind != whole.kind || second.head != whole.head || second.body != whole.body)) {
        __builtin_trap();
    }
    if (whole.kind == RequestParser::Frame::Kind::complete) {
        if (const auto request = RequestParser::parseRequest(whole.head)) {
            // Whatever was parsed is plain text the router can compare.
            (void)request->path.size();
            (void)request->params.size();
        }
    }
    return 0;
}
