#include "host/FileSystems.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

TEST(FileSystems, PagesInMemoryAreToldFromPagesOnTheDisk) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("song.wav").toStdString();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
    }
    EXPECT_FALSE(FileSystems::networkKindOf(fd)) << "a temporary folder is on a local disk";

    // Just written: all of it in memory, and nothing to read past the end.
    EXPECT_TRUE(FileSystems::pagesCached(fd, 0, 4 << 20));
    EXPECT_TRUE(FileSystems::pagesCached(fd, 3 << 20, 8 << 20)) << "a range past the end counts to the end";
    EXPECT_TRUE(FileSystems::pagesCached(fd, 5 << 20, 1 << 20)) << "nothing to read past the end";
    EXPECT_TRUE(FileSystems::pagesCached(fd, 4097, 10)) << "an offset inside a page";

    struct statfs info {};
    ASSERT_EQ(::fstatfs(fd, &info), 0);
    if (info.f_type == 0x01021994) { // tmpfs keeps its pages in memory for good
        ::close(fd);
        GTEST_SKIP() << "the temporary folder is on tmpfs";
    }
    // Written out and let go: read again, the second megabyte would come from the disk.
    ASSERT_EQ(::fdatasync(fd), 0);
    ASSERT_EQ(::posix_fadvise(fd, 1 << 20, 1 << 20, POSIX_FADV_DONTNEED), 0);
    EXPECT_FALSE(FileSystems::pagesCached(fd, 0, 4 << 20));
    EXPECT_FALSE(FileSystems::pagesCached(fd, (2 << 20) - 1, 2)) << "one page of two missing";
    EXPECT_TRUE(FileSystems::pagesCached(fd, 2 << 20, 2 << 20));
    ::close(fd);
}

} // namespace
