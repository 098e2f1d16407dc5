/*
 * Serves one 700000-byte track from a live bridge and lets an external node script use it as a
 * client. The script gets the address, password and expected content through environment
 * variables. Its exit code is the verdict.
 */
#include "support/BridgeFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The bridge as a real Subsonic client library sees it (subsonic-api from npm, run by node).
TEST(SubsonicClient, PublicClientLibraryLogsInListsAndDownloads) {
    const QString module = QStringLiteral(SUBSONIC_API_MODULE);
    ASSERT_TRUE(QFileInfo::exists(module)) << "install it with ./scripts/test: " << module.toStdString();

    BridgeFixture bridge;
    // The buffer starts uninitialized, so the loop has to fill it. The pattern repeats after 253
    // bytes, so a shift by anything but a multiple of 253 changes the content.
    QByteArray audio(700000, Qt::Uninitialized);
    for (qsizetype i = 0; i < audio.size(); ++i) {
        audio[i] = static_cast<char>(i * 7 % 253);
    }
    const TrackRef track = bridge.addTrack("1f2e3d", "Song", audio);
    bridge.addPlaylist("abc", "Road trip", {track, track});
    bridge.publish();

    QProcess node;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SUBSONIC_API_MODULE", module);
    env.insert("BRIDGE_URL", QStringLiteral("http://127.0.0.1:%1").arg(bridge.port));
    env.insert("BRIDGE_PASSWORD", bridge.pass);
    env.insert("PLAYLIST_NAME", "Road trip");
    env.insert("TRACK_FILE", QString::fromUtf8(track->location.c_str()));
    node.setProcessEnvironment(env);
    // Stderr joins stdout, so readAll() below also shows the script's error text when it fails.
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(QStringLiteral("node"), {QStringLiteral(SUBSONIC_CLIENT_SCRIPT)});
    ASSERT_TRUE(node.waitForFinished(60000));
    EXPECT_EQ(node.exitCode(), 0) << node.readAll().toStdString();
}

} // namespace
