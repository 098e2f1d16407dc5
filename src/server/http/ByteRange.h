#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// What a request's Range header asks of a file of `size` bytes, as HTTP reads it (RFC 9110,
// section 14): one range, "bytes=FIRST-LAST", "bytes=FIRST-" or "bytes=-SUFFIX", or none. Several
// ranges, another unit or a header that does not parse are ignored: the whole file is sent, as
// a server may. Pure.
struct ByteRange {
    enum class Kind {
        whole,         // no range asked for, or one that is ignored: 200 and the whole file
        part,          // 206: bytes [first, last] of the file
        unsatisfiable, // 416: the range starts at or beyond the file's end
    };
    Kind kind = Kind::whole;
    int64_t first = 0;
    int64_t last = -1;

    static ByteRange of(const std::optional<QString>& header, int64_t size);
    int64_t length() const { return last - first + 1; }
    // "bytes FIRST-LAST/SIZE", or "bytes */SIZE" for an unsatisfiable range.
    QByteArray contentRange(int64_t size) const;
    // The part is the whole file (as "bytes=0-" asks): the song is all sent once it ends.
    bool coversWhole(int64_t size) const { return kind != Kind::part || (first == 0 && last == size - 1); }
};
