/*
 * Feeds hand-built inputs to setupGuideModel and checks the words, buttons and icon it returns,
 * with no library, server or window involved. A table covers the library step while loading, ready
 * and failing; the single cases after it cover songs waiting for conversion, the watch step, an
 * empty folder and libraries found elsewhere. Some later inputs are copied from earlier ones, so a
 * change to one carries over to those built from it.
 */
#include "present/SetupGuideModel.h"

#include <gtest/gtest.h>

namespace {

// Rows are filled by position, so the member order has to match the table. An empty notice stands
// for no notice at all, and privacy holds the value expected of chooseLibrary.
struct GuideCase {
    const char* name;
    bool loading;
    std::optional<QString> error;
    int64_t playlists, excluded, drm;
    SetupGuideModel::State state;
    const char* line;
    bool checkAgain, privacy;
    const char* notice;
};

TEST(SetupGuideModel, LibraryStep) {
    // An error wins over loading: the second row is attention although it is still reading.
    // Excluded songs include protected ones, and the sentence counts the difference: 1 excluded
    // with 0 protected gives "1 song", while 2 excluded with 2 protected leaves 0, so that part is
    // dropped and only the notice speaks of them.
    const GuideCase cases[] = {
        {"reading", true, {}, 0, 0, 0, SetupGuideModel::State::reading, "Reading your Music library…", false, false, ""},
        {"reading with error", true, QString("Could not read"), 0, 0, 0, SetupGuideModel::State::attention,
         "Could not read", true, true, ""},
        {"three", false, {}, 3, 0, 0, SetupGuideModel::State::ready, "3 playlists ready", false, false, ""},
        {"one", false, {}, 1, 0, 1, SetupGuideModel::State::ready, "1 playlist ready", false, false,
         "1 protected (DRM) song can't be shared (only their store's apps play them)."},
        {"one missing", false, {}, 0, 1, 0, SetupGuideModel::State::attention,
         "No playlists ready: 1 song couldn't be found or aren't supported. Make sure your music files are on "
         "this computer, then Check again.", true, false, ""},
        {"two protected", false, {}, 0, 2, 2, SetupGuideModel::State::attention,
         "No playlists ready. Make sure your music files are on this computer, then Check again.", true, false,
         "2 protected (DRM) songs can't be shared (only their store's apps play them)."},
    };
    for (const GuideCase& c : cases) {
        SetupGuideInput in{c.error, c.loading, c.playlists, c.excluded, c.drm, "kestrand.dev"};
        const SetupGuideModel m = setupGuideModel(in);
        EXPECT_EQ(m.state, c.state) << c.name;
        ASSERT_FALSE(m.lines.isEmpty()) << c.name;
        EXPECT_EQ(m.lines.first(), QString::fromUtf8(c.line)) << c.name;
        // Where nothing is ready, the step says what the bridge can read.
        EXPECT_EQ(m.lines.size(), m.state == SetupGuideModel::State::attention ? 2 : 1) << c.name;
        if (m.state == SetupGuideModel::State::attention) {
            EXPECT_TRUE(m.lines.last().contains("Rhythmbox, Strawberry and Clementine")) << c.name;
        }
        EXPECT_EQ(m.checkAgain, c.checkAgain) << c.name;
        EXPECT_EQ(m.chooseLibrary, c.privacy) << c.name;
        EXPECT_EQ(m.protectionNotice.value_or(QString()), QString::fromUtf8(c.notice)) << c.name;
        EXPECT_EQ(m.heading, "Music library access");
    }
    // Of the 5 excluded songs 4 are waiting; the text mentions those and not the fifth. The whole
    // list is compared, so the line about readable players has to be absent too.
    SetupGuideInput waiting{{}, false, 0, 5, 0, "kestrand.dev", true, {}, 4};
    EXPECT_EQ(setupGuideModel(waiting).lines,
              QStringList{"No playlists ready yet: 4 waiting for conversion. They appear as their songs are converted."});
    EXPECT_EQ(setupGuideModel({{}, false, 3, 0, 0, {}}).watchStep, "Open Orvella and tap Connect to Mac (the watch app's name for this computer).");
    // The playlists are ready and only the password is missing, yet the watch step becomes the
    // problem text instead of the instruction.
    const SetupGuideModel noPassword = setupGuideModel({{}, false, 3, 0, 0, {}, false, QString("locked")});
    EXPECT_TRUE(noPassword.watchStepIsProblem);
    EXPECT_EQ(noPassword.watchStep, credentialProblemText(QString("locked")));
    // With no playlist, the step says where it looked and what it found there.
    SetupGuideInput empty{{}, false, 0, 0, 0, {}};
    empty.libraryLocation = "~/Music";
    empty.libraryIsFolder = true;
    EXPECT_EQ(setupGuideModel(empty).lines.first(),
              "No music found in ~/Music. Put your music files there, or choose where they are.");
    SetupGuideInput songsOnly = empty;
    songsOnly.songCount = 12;
    EXPECT_EQ(setupGuideModel(songsOnly).lines.first(),
              "12 songs found in ~/Music, but no playlist files. Add .m3u playlists there, or set "
              "albumPlaylists to auto to offer its albums.");
    // A music player's library found elsewhere is offered when the one in use gives the watch nothing.
    SetupGuideInput withRhythmbox = empty;
    withRhythmbox.found = {{"Rhythmbox", "/home/u/.local/share/rhythmbox/playlists.xml", 8},
                           {"Strawberry", "/s.db", 1}};
    // The offer takes the place of the line naming the players the bridge can read, so there are
    // still two lines. Of the two libraries found, one is offered.
    const SetupGuideModel offered = setupGuideModel(withRhythmbox);
    EXPECT_EQ(offered.lines, QStringList({"No music found in ~/Music. Put your music files there, or choose where they are.",
                                          "Rhythmbox found: use its 8 playlists?"}));
    ASSERT_TRUE(offered.useLibrary);
    EXPECT_EQ(offered.useLibrary->first, "Use Rhythmbox");
    EXPECT_EQ(offered.useLibrary->second, "/home/u/.local/share/rhythmbox/playlists.xml");
    SetupGuideInput missing{QString("Could not read your music library. (~/Music: no such file or folder)"), false, 0, 0, 0, {}};
    missing.found = {{"Strawberry", "/s.db", 1}};
    EXPECT_EQ(setupGuideModel(missing).lines.last(), "Strawberry found: use its 1 playlist?");
    SetupGuideInput ready{{}, false, 3, 0, 0, {}};
    ready.found = withRhythmbox.found;
    EXPECT_FALSE(setupGuideModel(ready).useLibrary); // nothing is offered over playlists that are ready
    // A server that does not serve yet (its port held) is the first thing the watch step says.
    SetupGuideInput portHeld{{}, false, 3, 0, 0, {}};
    portHeld.serverError = "Port 4747 is in use by another program; trying again every few seconds";
    const SetupGuideModel held = setupGuideModel(portHeld);
    // The usual instruction is kept below the error, on a line of its own, unlike a missing
    // password, which replaces it.
    EXPECT_TRUE(held.watchStepIsProblem);
    EXPECT_EQ(held.watchStep, *portHeld.serverError + "\nOpen Orvella and tap Connect to Mac (the watch app's name for this computer).");
    EXPECT_EQ(setupGuideModel({{}, false, 3, 0, 0, {}}).icon, "checkmark.circle.fill");
    EXPECT_EQ(setupGuideModel({{}, true, 0, 0, 0, {}}).icon, "hourglass");
    EXPECT_EQ(setupGuideModel({QString("e"), false, 0, 0, 0, {}}).icon, "exclamationmark.triangle.fill");
}

} // namespace
