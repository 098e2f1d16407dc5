#include "shell/PortalFileChooser.h"

#include <gtest/gtest.h>

// Against the stand-in portal of `with-mock-bus portal`, which answers with a path that tells what
// it was asked.
TEST(PortalBus, AFolderOrALibraryFileIsAskedOfThePortalFromTheMusicFolder) {
    const PortalFileChooser portal;
    ASSERT_TRUE(portal.available());
    // The space and the non-ASCII letter have to survive the way over D-Bus and back.
    const QString music = QStringLiteral("/home/someone/Music ünd Mehr");
    const std::optional<QString> folder = portal.choose({PortalFileChooser::Kind::folder, "Choose Your Music Folder", music, {}});
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, music + "/folder");
    const std::optional<QString> file = portal.choose(
        {PortalFileChooser::Kind::file, "Choose Your Library File", music, "Library files (*.xml);;All files (*)"});
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, music + "/file Library files *.xml; All files *");
}

TEST(PortalBus, ACancelChoosesNothingAndAFailureLeavesItToAnotherChooser) {
    const PortalFileChooser portal;
    const std::optional<QString> cancelled = portal.choose({PortalFileChooser::Kind::folder, "cancel", "/tmp", {}});
    ASSERT_TRUE(cancelled) << "the portal answered";
    EXPECT_TRUE(cancelled->isEmpty());
    EXPECT_FALSE(portal.choose({PortalFileChooser::Kind::folder, "fail", "/tmp", {}}));
}

TEST(NoPortal, WithoutAPortalAnotherChooserAsks) {
    const PortalFileChooser portal(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/orvella-test-bus"),
                                                                 QStringLiteral("no-bus")));
    EXPECT_FALSE(portal.available());
    EXPECT_FALSE(portal.choose({PortalFileChooser::Kind::folder, "Choose Your Music Folder", "/tmp", {}}));
}
