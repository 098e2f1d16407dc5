#include "server/http/ByteRange.h"

#include <gtest/gtest.h>

namespace {

// The Range header as HTTP reads it, for a file of 1000 bytes and an empty one.
TEST(ByteRange, OneRangeOrTheWholeFile) {
    using Kind = ByteRange::Kind;
    struct Case {
        std::optional<QString> header;
        int64_t size;
        Kind kind;
        int64_t first, last;
    };
    const Case cases[] = {
        {std::nullopt, 1000, Kind::whole, 0, -1},
        {"bytes=0-499", 1000, Kind::part, 0, 499},
        {"bytes=500-", 1000, Kind::part, 500, 999},
        {"bytes=-100", 1000, Kind::part, 900, 999},
        {"bytes=-5000", 1000, Kind::part, 0, 999},  // more than there is: all of it
        {"bytes=990-5000", 1000, Kind::part, 990, 999},
        {" bytes=1-1 ", 1000, Kind::part, 1, 1},
        {"bytes=1000-", 1000, Kind::unsatisfiable, 0, -1},
        {"bytes=-0", 1000, Kind::unsatisfiable, 0, -1},
        {"bytes=0-", 0, Kind::unsatisfiable, 0, -1},  // nothing to give of an empty file
        {"bytes=0-1,3-4", 1000, Kind::whole, 0, -1},  // several ranges: the whole file
        {"bytes=5-1", 1000, Kind::whole, 0, -1},
        {"bytes=a-b", 1000, Kind::whole, 0, -1},
        {"bytes=-", 1000, Kind::whole, 0, -1},
        {"items=0-1", 1000, Kind::whole, 0, -1},
        // Positions past 64 bits are past the end, never no range at all.
        {"bytes=99999999999999999999-", 1000, Kind::unsatisfiable, 0, -1},
        {"bytes=0-99999999999999999999", 1000, Kind::part, 0, 999},
        {"bytes=-99999999999999999999", 1000, Kind::part, 0, 999},
        {"bytes=000000000000000000000001-2", 1000, Kind::part, 1, 2},
    };
    for (const Case& c : cases) {
        const ByteRange range = ByteRange::of(c.header, c.size);
        EXPECT_EQ(range.kind, c.kind) << c.header.value_or("none").toStdString();
        if (c.kind == Kind::part) {
            EXPECT_EQ(range.first, c.first) << c.header->toStdString();
            EXPECT_EQ(range.last, c.last) << c.header->toStdString();
        }
    }
    EXPECT_EQ(ByteRange::of(QString("bytes=10-19"), 1000).contentRange(1000), "bytes 10-19/1000");
    EXPECT_EQ(ByteRange::of(QString("bytes=2000-"), 1000).contentRange(1000), "bytes */1000");
    EXPECT_TRUE(ByteRange::of(QString("bytes=0-"), 1000).coversWhole(1000));
    EXPECT_FALSE(ByteRange::of(QString("bytes=0-998"), 1000).coversWhole(1000));
}

} // namespace
