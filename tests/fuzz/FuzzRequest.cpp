// The request head as it arrives: terminator search, Content-Length and request-line parsing.
#include "server/RequestParser.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray buffer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype end = RequestParser::findHeadEnd(buffer, 0);
    const QString head = QString::fromUtf8(buffer.constData(), end < 0 ? buffer.size() : end);
    const int64_t length = RequestParser::contentLength(head);
    (void)length;
    if (const auto request = RequestParser::parseRequest(head)) {
        // Whatever was parsed is plain text the router can compare.
        (void)request->path.size();
        (void)request->params.size();
    }
    return 0;
}
