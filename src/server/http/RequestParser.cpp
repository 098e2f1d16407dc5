#include "server/http/RequestParser.h"

#include <QStringList>
#include <algorithm>
#include <QUrl>
#include <limits>

namespace RequestParser {

qsizetype findHeadEnd(const QByteArray& buffer, qsizetype from) {
    return buffer.indexOf("\r\n\r\n", from < 0 ? 0 : from);
}

Frame frame(const QByteArray& buffer, qsizetype from) {
    Frame result;
    const qsizetype end = findHeadEnd(buffer, from);
    if (end < 0) {
        if (buffer.size() > maxHeadBytes) {
            result.kind = Frame::Kind::overlong;
        }
        // Only bytes still to come can complete the terminator: search again from just before them.
        result.resumeFrom = std::max<qsizetype>(0, buffer.size() - 3);
        return result;
    }
    result.resumeFrom = end; // the head is found again at once while the body arrives
    result.head = QString::fromUtf8(buffer.constData(), end);
    const int64_t expected = contentLength(result.head);
    if (expected > maxBodyBytes) {
        result.kind = Frame::Kind::tooLarge;
        return result;
    }
    if (expected < 0) {
        // A negative length frames nothing sensible: refuse it rather than guess.
        result.kind = Frame::Kind::bad;
        return result;
    }
    const qsizetype bodyStart = end + 4;
    if (buffer.size() - bodyStart < expected) {
        result.head.clear();
        return result;
    }
    result.kind = Frame::Kind::complete;
    result.body = buffer.mid(bodyStart, static_cast<qsizetype>(expected));
    result.nothingFollows = buffer.size() - bodyStart == expected;
    return result;
}

namespace {

// Decimal integer with an optional sign and nothing else; nothing when it does not fit 64 bits.
std::optional<int64_t> parseDecimal(QStringView text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    // Accumulate as a negative number so that INT64_MIN fits.
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c - u'0';
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<int64_t>::min()) {
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}

QString percentDecoded(QStringView encoded) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toUtf8()));
}

} // namespace

int64_t contentLength(const QString& head) {
    const QStringList lines = head.split(QStringLiteral("\r\n"));
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QString& line = lines[n];
        // Cut at colons from the left; empty pieces do not count. The first non-empty piece is
        // the name and everything after its colon is the value.
        qsizetype start = 0;
        QStringView name;
        QStringView value;
        bool cut = false;
        for (qsizetype colon = line.indexOf(u':'); colon >= 0; colon = line.indexOf(u':', start)) {
            const QStringView piece = QStringView(line).mid(start, colon - start);
            start = colon + 1;
            if (!piece.isEmpty()) {
                name = piece;
                value = QStringView(line).mid(start);
                cut = true;
                break;
            }
        }
        if (!cut || value.isEmpty()) {
            continue;
        }
        if (name.trimmed().toString().toLower() != QLatin1String("content-length")) {
            continue;
        }
        const QStringView trimmed = value.trimmed();
        if (trimmed.isEmpty()) {
            return 0;
        }
        return parseDecimal(trimmed).value_or(0);
    }
    return 0;
}

std::optional<QString> header(const QString& head, QStringView name) {
    const QStringList lines = head.split(QStringLiteral("\r\n"));
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const qsizetype colon = lines[n].indexOf(u':');
        if (colon > 0 && QStringView(lines[n]).left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            return lines[n].mid(colon + 1).trimmed();
        }
    }
    return std::nullopt;
}

std::optional<ParsedRequest> parseRequest(const QString& head) {
    const qsizetype lineEnd = head.indexOf(QStringLiteral("\r\n"));
    const QString line = lineEnd < 0 ? head : head.left(lineEnd);
    // Split at every single space: two spaces in a row make an empty target, which is a valid
    // (empty) reference whose path matches no route.
    const QStringList pieces = line.split(u' ');
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    ParsedRequest request;
    request.method = pieces[0];
    request.range = header(head, u"range");
    request.contentType = header(head, u"content-type");
    // The bridge gives no validator (no ETag, no Last-Modified), so none a client sends can match:
    // with If-Range the whole file is sent, as a changed one would be.
    if (header(head, u"if-range")) {
        request.range.reset();
    }
    if (pieces[1].isEmpty()) {
        return request;
    }
    const QUrl url(pieces[1], QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    request.path = url.path(QUrl::FullyDecoded);
    if (url.hasQuery()) {
        const QString query = url.query(QUrl::FullyEncoded);
        for (QStringView item : QStringView(query).split(u'&')) {
            const qsizetype equals = item.indexOf(u'=');
            if (equals < 0) {
                request.params.remove(percentDecoded(item));
            } else {
                request.params.insert(percentDecoded(item.left(equals)),
                                      percentDecoded(item.mid(equals + 1)));
            }
        }
    }
    return request;
}

void addFormParams(ParsedRequest& request, const QByteArray& body) {
    const QString form = QString::fromUtf8(body).replace(u'+', u' ');
    for (QStringView item : QStringView(form).split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        const QString name = percentDecoded(equals < 0 ? item : item.left(equals));
        if (!request.params.contains(name)) {
            request.params.insert(name, equals < 0 ? QString() : percentDecoded(item.mid(equals + 1)));
        }
    }
}

} // namespace RequestParser
