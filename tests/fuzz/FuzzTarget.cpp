// A request target with its query, on a well-formed request line.
#include "server/http/RequestParser.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString target = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto request = RequestParser::parseRequest(QStringLiteral("GET ") + target + QStringLiteral(" HTTP/1.1"))) {
        (void)request->params.value(QStringLiteral("u"));
    }
    return 0;
}
