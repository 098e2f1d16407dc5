/*
 * Pins how a byte count is worded on both sides of the unit changes, where units step by 1000, so
 * 5242880 reads 5.2 MB.
 */
#include "present/ByteCountText.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteCountText, DecimalUnits) {
    // Trailing zeros go: 1500000000 gives 1.5 GB, 1250000000 gives 1.25.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "Zero KB"}, {1, "1 byte"}, {999, "999 bytes"}, {1000, "1 KB"}, {12345, "12 KB"},
        {999499, "999 KB"}, {5242880, "5.2 MB"}, {5000000, "5 MB"}, {1500000, "1.5 MB"},
        {1000000000, "1 GB"}, {1250000000, "1.25 GB"}, {1500000000, "1.5 GB"}, {3000000000000, "3 TB"}};
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(byteCountText(bytes), QString::fromLatin1(expected)) << bytes;
    }
}

} // namespace
