/*
 * Feeds M3uReader raw playlist bytes and a folder, and compares the whole list of paths, so order
 * counts too.
 */
#include "library/M3uReader.h"

#include <gtest/gtest.h>

namespace {

TEST(M3uReader, EntriesInOrder) {
    // The byte order mark, comment lines, blank line and web address give no entry. From
    // /music/lists, ../up/three.mp3 resolves to /music/up/three.mp3; the file URL is decoded, and
    // backslashes become slashes.
    const QByteArray content = "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:123,Artist - Title\r\n"
                               "Album/one.wav\r\n\r\n/abs/two.mp3\n../up/three.mp3\n"
                               "file:///abs/f%C3%BCnf.mp3\nhttp://radio.example/stream\nsub\\win.mp3\n";
    const std::vector<QString> entries = M3uReader::entries(content, "/music/lists");
    EXPECT_EQ(entries, (std::vector<QString>{"/music/lists/Album/one.wav", "/abs/two.mp3", "/music/up/three.mp3",
                                             QString::fromUtf8("/abs/fünf.mp3"), "/music/lists/sub/win.mp3"}));
    // Not UTF-8: read as Latin-1, not dropped.
    EXPECT_EQ(M3uReader::entries("caf\xe9.mp3\n", "/m"), (std::vector<QString>{QString::fromUtf8("/m/café.mp3")}));
}

} // namespace
