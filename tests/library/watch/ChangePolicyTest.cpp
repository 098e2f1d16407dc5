#include "library/watch/ChangePolicy.h"
#include "library/watch/WriteSettling.h"

#include <gtest/gtest.h>

namespace {

using Verdict = ChangePolicy::Verdict;

TEST(ChangePolicy, WhichNamesMatterForEachKindOfLibrary) {
    const ChangePolicy folder = ChangePolicy::tree();
    const ChangePolicy exported = ChangePolicy::file("Library.xml", {}, false);
    const ChangePolicy rhythmbox = ChangePolicy::file("playlists.xml", {"rhythmdb.xml"}, false);
    const ChangePolicy strawberry = ChangePolicy::file("strawberry.db", {"strawberry.db-wal"}, true);
    struct Case {
        const ChangePolicy& policy;
        const char* name;
        bool contentChanged;
        Verdict verdict;
    } cases[] = {
        {folder, "01 Song.FLAC", true, Verdict::whenWritten},
        {folder, "song.mp3", false, Verdict::whenWritten}, // closed after writing
        {folder, "mix.m3u8", true, Verdict::whenWritten},
        {folder, "list.xspf", true, Verdict::whenWritten},
        {folder, "protected.m4p", true, Verdict::whenWritten},
        {folder, "cover.jpg", true, Verdict::ignore},
        {folder, ".song.mp3.part", true, Verdict::ignore},
        {folder, ".hidden.mp3", true, Verdict::ignore},
        {folder, "", true, Verdict::ignore},
        {exported, "Library.xml", true, Verdict::whenWritten},
        {exported, "Other.xml", true, Verdict::ignore},
        {exported, "song.mp3", true, Verdict::ignore},
        {rhythmbox, "playlists.xml", true, Verdict::whenWritten},
        {rhythmbox, "rhythmdb.xml", true, Verdict::whenWritten},
        {rhythmbox, "rhythmdb.xml.tmp", true, Verdict::ignore},
        // A player's database and its log count at once, but only when their content changed.
        {strawberry, "strawberry.db", true, Verdict::atOnce},
        {strawberry, "strawberry.db-wal", true, Verdict::atOnce},
        {strawberry, "strawberry.db-wal", false, Verdict::ignore},
        {strawberry, "strawberry.db-journal", true, Verdict::ignore},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.policy.ofFile(c.name, c.contentChanged), c.verdict) << c.name;
    }
    EXPECT_TRUE(folder.walksNewFolder("Album"));
    EXPECT_FALSE(folder.walksNewFolder(".Trash-1000"));
    EXPECT_FALSE(exported.walksNewFolder("Album"));
}

TEST(WriteSettling, AFileIsUnfinishedUntilClosedAndStillOrStalled) {
    using namespace std::chrono_literals;
    WriteSettling writes(1500ms, 60s);
    const auto start = WriteSettling::Clock::time_point() + 1h;
    writes.note(WriteSettling::Change::written, "/m/copying.flac", start);
    writes.note(WriteSettling::Change::written, "/m/done.flac", start);
    writes.note(WriteSettling::Change::closed, "/m/done.flac", start + 1s);
    writes.note(WriteSettling::Change::closed, "/m/never-written.flac", start + 1s); // only a close: nothing
    writes.note(WriteSettling::Change::written, "/m/moved.flac", start);
    writes.note(WriteSettling::Change::gone, "/m/moved.flac", start + 1s);

    // A load now leaves out both written files: the closed one has not been still long enough.
    auto unfinished = writes.unfinished(start + 2s);
    EXPECT_EQ(*unfinished, (std::unordered_set<std::string>{"/m/copying.flac", "/m/done.flac"}));
    // Once still, the closed one is complete, and since a load left it out, that is a change.
    EXPECT_TRUE(writes.settle(start + 3s));
    EXPECT_EQ(*writes.unfinished(start + 3s), std::unordered_set<std::string>{"/m/copying.flac"});
    // An open file with no write for the stalled time counts as complete too.
    EXPECT_FALSE(writes.settle(start + 59s));
    EXPECT_TRUE(writes.settle(start + 61s));
    EXPECT_TRUE(writes.empty());
    // A file complete before any load left it out is no change of its own.
    writes.note(WriteSettling::Change::written, "/m/quick.mp3", start);
    writes.note(WriteSettling::Change::closed, "/m/quick.mp3", start);
    EXPECT_FALSE(writes.settle(start + 2s));
    EXPECT_TRUE(writes.empty());
}

} // namespace
