#include "library/snapshot/TrackRules.h"

#include <gtest/gtest.h>

namespace {

TEST(TrackRules, IdentifiersAndSuffixes) {
    EXPECT_EQ(TrackRules::identifier(0), "0");
    EXPECT_EQ(TrackRules::identifier(0x00ABCDEF12ULL), "abcdef12");
    EXPECT_EQ(TrackRules::identifier(UINT64_MAX), "ffffffffffffffff");
    EXPECT_EQ(TrackRules::lowercaseExtension("/a/B.MP3"), "mp3");
    EXPECT_EQ(TrackRules::lowercaseExtension("/a.b/noext"), "");
    EXPECT_EQ(TrackRules::lowercaseExtension("/a/track.tar.FLAC"), "flac");
}

} // namespace
