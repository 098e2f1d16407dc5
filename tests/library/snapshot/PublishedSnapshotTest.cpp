/*
 * Checks the holder through which a snapshot is published to readers, and the catalog that goes
 * with it. replace() swaps in a new snapshot that read() returns at once, while readCatalogued()
 * keeps giving the earlier snapshot and catalog as a pair until catalogue() has been called. Most
 * checks compare shared pointers, so they ask for the same object and not for equal content.
 */
#include "library/snapshot/PublishedSnapshot.h"

#include <gtest/gtest.h>

namespace {

// Fills a snapshot by hand, without files or a builder. The track is the same each time; only the
// playlist's id tells one snapshot from another.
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
    // The reader's reference keeps the replaced snapshot alive and unchanged, while a new read()
    // sees only "p2".
    ASSERT_NE(earlier->findPlaylist("p1"), nullptr);
    EXPECT_EQ(index.read()->findPlaylist("p1"), nullptr);
    EXPECT_NE(index.read()->findPlaylist("p2"), nullptr);
}

// The browsing clients' catalog follows the published snapshot once it is made, and until then
// stays the earlier one, whole.
TEST(PublishedSnapshot, TheCatalogFollowsTheSnapshotOnceMade) {
    PublishedSnapshot index;
    EXPECT_TRUE(index.readCatalogued().catalog->songs().empty());
    index.replace(snapshotWithPlaylist("p1"));
    const SnapshotRef first = index.read();
    // The pair is still the empty one here, though read() already gives the new snapshot.
    EXPECT_EQ(index.readCatalogued().snapshot, LibrarySnapshot::empty());
    index.catalogue();
    PublishedSnapshot::Catalogued catalogued = index.readCatalogued();
    EXPECT_EQ(catalogued.snapshot, first);
    ASSERT_EQ(catalogued.catalog->songs().size(), 1u);
    EXPECT_EQ(catalogued.catalog->songs()[0]->title, "Song");
    const auto made = catalogued.catalog;
    index.catalogue(); // made already: kept as it is
    // A catalog made a second time would be another object with the same content and would fail
    // this comparison.
    EXPECT_EQ(index.readCatalogued().catalog, made);

    index.replace(snapshotWithPlaylist("p2"));
    EXPECT_EQ(index.readCatalogued().snapshot, first); // the earlier one, until the new one is made
    index.catalogue();
    // Reading the pair again matters: the copy in catalogued still refers to the first snapshot.
    EXPECT_EQ(index.readCatalogued().snapshot, index.read());
}

TEST(PublishedSnapshot, LookupsAreExact) {
    const SnapshotRef snapshot = snapshotWithPlaylist("ab12");
    EXPECT_NE(snapshot->findPlaylist("ab12"), nullptr);
    // Ids are compared with their case, so a client has to send one back exactly as it was given.
    EXPECT_EQ(snapshot->findPlaylist("AB12"), nullptr);
    EXPECT_NE(snapshot->findTrack("a1"), nullptr);
    EXPECT_EQ(snapshot->findTrack("A1"), nullptr);
}

} // namespace
