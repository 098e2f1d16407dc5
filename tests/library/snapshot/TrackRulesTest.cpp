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

namespace {

// A name from the file system is text: UTF-8 as it is, anything else read as Latin-1.
TEST(TrackRules, NamesThatAreNotUtf8AreReadAsLatin1) {
    EXPECT_EQ(TrackRules::nameText("Caf\xc3\xa9 song"), "Caf\xc3\xa9 song");
    EXPECT_EQ(TrackRules::nameText("caf\xe9 song"), "caf\xc3\xa9 song");
    EXPECT_EQ(TrackRules::nameText("\xff"), "\xc3\xbf");
    EXPECT_EQ(TrackRules::nameText(""), "");
}

} // namespace
