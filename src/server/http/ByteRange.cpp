/*
 * Turns a Range header and a file size into the inclusive span of bytes to send, and formats the
 * Content-Range value for it. Anything malformed falls back to the whole file, while a well-formed
 * range with no byte in the file becomes unsatisfiable.
 */
#include "server/http/ByteRange.h"

#include <QByteArray>
#include <limits>

namespace {

// Digits only; nothing otherwise. A position past what 64 bits hold is past every file's end, so
// it is held at the largest value rather than read as no range at all.
std::optional<int64_t> digits(QStringView text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c.unicode() - u'0';
        // The test comes before the multiplication, so nothing overflows: 922337203685477580
        // followed by 7 gives exactly the largest value, followed by 8 it is held there, and
        // further digits leave it there.
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }
    return value;
}

} // namespace

ByteRange ByteRange::of(const std::optional<QString>& header, int64_t size) {
    ByteRange whole;
    if (!header) {
        return whole;
    }
    const QString text = header->trimmed();
    if (!text.startsWith(QLatin1String("bytes="), Qt::CaseInsensitive) || text.contains(u',')) {
        return whole;
    }
    const QStringView spec = QStringView(text).mid(6).trimmed();
    const qsizetype dash = spec.indexOf(u'-');
    if (dash < 0) {
        return whole;
    }
    const QStringView from = spec.left(dash).trimmed();
    const QStringView to = spec.mid(dash + 1).trimmed();
    ByteRange range;
    range.kind = Kind::part;
    if (from.isEmpty()) { // the last SUFFIX bytes
        const std::optional<int64_t> suffix = digits(to);
        if (!suffix) {
            return whole;
        }
        if (*suffix == 0 || size == 0) {
            range.kind = Kind::unsatisfiable;
            return range;
        }
        // For 1000 bytes, "-200" gives 800 to 999, and "-5000" is held at 0 to 999.
        range.first = std::max<int64_t>(0, size - *suffix);
        range.last = size - 1;
        return range;
    }
    const std::optional<int64_t> first = digits(from);
    const std::optional<int64_t> last = to.isEmpty() ? std::optional<int64_t>(size - 1) : digits(to);
    // The order is checked only for a written end: "1000-" on 1000 bytes has last 999 below first,
    // yet must reach the unsatisfiable case below, whereas "500-100" is ignored.
    if (!first || !last || (!to.isEmpty() && *last < *first)) {
        return whole; // not a valid range: ignored
    }
    if (*first >= size) {
        range.kind = Kind::unsatisfiable;
        return range;
    }
    range.first = *first;
    range.last = std::min(*last, size - 1);
    return range;
}

QByteArray ByteRange::contentRange(int64_t size) const {
    if (kind == Kind::unsatisfiable) {
        return "bytes */" + QByteArray::number(static_cast<qlonglong>(size));
    }
    return "bytes " + QByteArray::number(static_cast<qlonglong>(first)) + '-' +
           QByteArray::number(static_cast<qlonglong>(last)) + '/' + QByteArray::number(static_cast<qlonglong>(size));
}
