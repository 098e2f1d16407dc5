#include "library/sources/files/BusErrors.h"
#include "library/sources/files/MappedFile.h"
#include "library/sources/plist/LibraryXmlReader.h"
#include "support/AudioFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Reads every byte of `text` as a scanner would; their sum, so that none is skipped.
uint64_t touchAll(std::string_view text) {
    uint64_t sum = 0;
    for (const char c : text) {
        sum += static_cast<unsigned char>(c);
    }
    return sum;
}

// Another program cuts the file short while it is mapped (a copy over it, a restore): the pages
// past its new end read as zeros, the mapping says so, and nothing ends the process.
TEST(MappedFile, AFileCutShortWhileMappedReadsAsZerosAndSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Library.xml");
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    writeText(path, QByteArray(static_cast<int>(3 * page), 'a'));
    for (const auto access : {MappedFile::Access::sequential, MappedFile::Access::whole}) {
        MappedFile file(path, access);
        ASSERT_TRUE(file.error().isEmpty());
        ASSERT_EQ(file.text().size(), 3 * page);
        EXPECT_EQ(touchAll(file.text()), 3 * page * 'a');
        EXPECT_FALSE(file.cutShort());
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), static_cast<off_t>(page)), 0);
        EXPECT_EQ(touchAll(file.text()), page * 'a') << "the rest reads as zeros";
        EXPECT_TRUE(file.cutShort());
        writeText(path, QByteArray(static_cast<int>(3 * page), 'a'));
    }
    // A file left whole says nothing, beside one that was cut.
    MappedFile whole(path, MappedFile::Access::whole);
    EXPECT_EQ(touchAll(whole.text()), 3 * page * 'a');
    EXPECT_FALSE(whole.cutShort());
}

// A mapping someone else made (SQLite's of a database) cut short while a thread reads it under a
// guard: zeros, and the guard says so.
TEST(MappedFile, AGuardedThreadReadsZerosFromAnyMappingCutShort) {
    QTemporaryDir dir;
    const QString path = dir.filePath("strawberry.db");
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    writeText(path, QByteArray(static_cast<int>(2 * page), 'c'));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    auto* data = static_cast<const char*>(::mmap(nullptr, 2 * page, PROT_READ, MAP_SHARED, fd, 0));
    ASSERT_NE(data, MAP_FAILED);
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    {
        const BusErrors::ThreadGuard guard;
        EXPECT_FALSE(guard.faulted());
        EXPECT_EQ(touchAll({data, 2 * page}), 0u);
        EXPECT_TRUE(guard.faulted());
    }
    ::munmap(const_cast<char*>(data), 2 * page);
    ::close(fd);
}

// A SIGBUS sent from outside (kill -BUS) is no fault of a mapping: the guard stays armed, and a
// file cut short afterwards is still mended rather than ending the process.
TEST(MappedFile, ASignalSentFromOutsideLeavesTheGuardArmed) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Library.xml");
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    writeText(path, QByteArray(static_cast<int>(2 * page), 'a'));
    MappedFile file(path, MappedFile::Access::whole);
    ASSERT_TRUE(file.error().isEmpty());
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(::kill(::getpid(), SIGBUS), 0);
    }
    EXPECT_FALSE(file.cutShort()) << "a sent signal cuts nothing short";
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), static_cast<off_t>(page)), 0);
    EXPECT_EQ(touchAll(file.text()), page * 'a');
    EXPECT_TRUE(file.cutShort());
}

// A fault in a mapping that is not a MappedFile's still ends the process, as it would have.
TEST(MappedFileDeathTest, AFaultElsewhereStillEndsTheProcess) {
    QTemporaryDir dir;
    const QString path = dir.filePath("other");
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    writeText(path, QByteArray(static_cast<int>(2 * page), 'b'));
    { MappedFile installs(path, MappedFile::Access::whole); } // the handler is in place
    EXPECT_DEATH(
        {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
            auto* data = static_cast<volatile const char*>(::mmap(nullptr, 2 * page, PROT_READ, MAP_SHARED, fd, 0));
            [[maybe_unused]] const int cut = ::ftruncate(fd, 0);
            [[maybe_unused]] const char c = data[page + 1];
        },
        "");
}

// The exported library file cut short while the scanner reads it: the load ends with the error
// that says so, and nothing else of it is taken.
TEST(MappedFile, ALibraryFileCutShortWhileScannedEndsTheLoadEarly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Library.xml");
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Tracks</key><dict>\n";
    for (int i = 1; i <= 6000; ++i) {
        xml += "<key>" + QByteArray::number(i) + "</key><dict><key>Track ID</key><integer>" + QByteArray::number(i) +
               "</integer><key>Name</key><string>Song number " + QByteArray::number(i) +
               "</string><key>Location</key><string>file:///music/song" + QByteArray::number(i) +
               ".mp3</string></dict>\n";
    }
    xml += "</dict><key>Playlists</key><array></array></dict></plist>\n";
    writeText(path, xml);
    LibraryXmlReader::Options options;
    bool cut = false;
    options.onItems = [&](std::vector<SourceSong>&&) {
        if (!cut) {
            cut = ::truncate(QFile::encodeName(path).constData(), 1000) == 0;
        }
    };
    const auto read = LibraryXmlReader::read(path, options);
    ASSERT_TRUE(cut);
    ASSERT_TRUE(std::holds_alternative<LibraryLoadError>(read));
    EXPECT_TRUE(std::get<LibraryLoadError>(read).description.contains("ends early"))
        << std::get<LibraryLoadError>(read).description.toStdString();
}

} // namespace
