#include "library/snapshot/PublishedSnapshot.h"

#include <gtest/gtest.h>

namespace {

SnapshotRef snapshotWithPlaylist(const std::string& id) {
    auto snapshot = std::make_shared<LibrarySnapshot>();
    auto track = std::make_shared<const VividuTrack>(VividuTrack{"a1", "Song", {}, {}, 1, 2, "mp3", "/x.mp3"});
    snapshot->trackByID.insert(track);
    snapshot->playlists.push_back(VividuPlaylist{id, "List", {track}});
    snapshot->servableTrackCount = 1;
    return snapshot;
}

TEST(PublishedSnapshot, StartsEmptyAndSharesTheOneEmptySnapshot) {
    PublishedSnapshot index;
    const SnapshotRef snapshot = index.read();
    EXPECT_EQ(snapshot, LibrarySnapshot::empty());
    EXPECT_TRUE(snapshot->playlists.empty());
    EXPECT_TRUE(snapshot->trackByID.empty());
    EXPECT_EQ(snapshot->servableTrackCount + snapshot->excludedCount + snapshot->drmCount, 0);
    EXPECT_EQ(snapshot->findTrack("a1"), nullptr);
}

TEST(PublishedSnapshot, AReaderKeepsItsCopyAcrossAReplace) {
    PublishedSnapshot index;
    index.replace(snapshotWithPlaylist("p1"));
    const SnapshotRef earlier = index.read();
    index.replace(snapshotWithPlaylist("p2"));
    ASSERT_NE(earlier->findPlaylist("p1"), nullptr);
    EXPECT_EQ(index.read()->findPlaylist("p1"), nullptr);
    EXPECT_NE(index.read()->findPlaylist("p2"), nullptr);
}

TEST(PublishedSnapshot, LookupsAreExact) {
    const SnapshotRef snapshot = snapshotWithPlaylist("ab12");
    EXPECT_NE(snapshot->findPlaylist("ab12"), nullptr);
    EXPECT_EQ(snapshot->findPlaylist("AB12"), nullptr);
    EXPECT_NE(snapshot->findTrack("a1"), nullptr);
    EXPECT_EQ(snapshot->findTrack("A1"), nullptr);
}

} // namespace
