/*
 * Checks how a path whose letter case or Unicode form differs from the names on disk is matched to
 * the one file it can mean. makeFile() lays out real files below a temporary folder, and
 * findRespelled() is asked for a path under it, giving the path as spelled on disk or nullopt. A
 * resolver keeps the folder listings it has read, so tests take a new one where they need a fresh
 * view of the disk. The cases with twin names need a file system that tells upper from lower case.
 */
#include "library/snapshot/PathResolver.h"

#include <QDir>
#include <QTemporaryDir>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// File names are bytes: these are written and compared as bytes, never through QString.
const std::string composedE = "\xc3\xa9";    // é, NFC
// The accent is a character of its own here, so the two spellings look alike but differ in bytes
// and in length: 3 bytes against 2.
const std::string decomposedE = "e\xcc\x81"; // e + combining acute, NFD

// Creates an empty file and the folders above it; root itself must exist. For
// "Artist/Album/Song.mp3" the loop makes Artist, then Artist/Album, and the rest after the last
// slash is the file. The result of mkdir is not looked at, because a folder made for an earlier
// file is no error; a path that cannot be used shows when the file is opened.
void makeFile(const std::string& root, const std::string& relative) {
    std::string path = root;
    size_t start = 0;
    for (size_t slash; (slash = relative.find('/', start)) != std::string::npos; start = slash + 1) {
        path += "/" + relative.substr(start, slash - start);
        ::mkdir(path.c_str(), 0755);
    }
    path += "/" + relative.substr(start);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ::close(fd);
}

struct SpellingCase {
    const char* name;
    // These paths and the two below are relative to the case's root folder, which is put in front
    // when the case runs.
    std::vector<std::string> onDisk;
    std::string named;                 // as the library names it
    std::optional<std::string> found;  // the file taken; none: counted missing
};

TEST(PathResolver, FindsTheOneFileAMacWouldHaveOpened) {
    // Two twins make a name ambiguous, and then neither is taken. In the "Trio" case the folder
    // needs respelling but the file name is exact, so that file wins over its twin. Some literals
    // are split in two, as in "E\xcc\x81" "DITH", because D is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    const SpellingCase cases[] = {
        {"decomposed in the library, composed on disk", {"Beyonc" + composedE + "/Halo.mp3"},
         "Beyonc" + decomposedE + "/Halo.mp3", "Beyonc" + composedE + "/Halo.mp3"},
        {"composed in the library, decomposed on disk", {"Caf" + decomposedE + "/Ol" + decomposedE + ".mp3"},
         "Caf" + composedE + "/Ol" + composedE + ".mp3", "Caf" + decomposedE + "/Ol" + decomposedE + ".mp3"},
        {"a folder in one form and its file in the other", {"Sigur R" + decomposedE + "s/" + composedE + "g.mp3"},
         "Sigur R" + composedE + "s/" + decomposedE + "g.mp3", "Sigur R" + decomposedE + "s/" + composedE + "g.mp3"},
        {"letter case of a folder", {"The Beatles/Help.mp3"}, "The beatles/Help.mp3", "The Beatles/Help.mp3"},
        {"letter case of a file name", {"Abba/Waterloo.mp3"}, "Abba/WATERLOO.mp3", "Abba/Waterloo.mp3"},
        {"letter case and form at once", {"\xc3\x89" "dith/La Vie.mp3"}, "E\xcc\x81" "DITH/la vie.mp3",
         "\xc3\x89" "dith/La Vie.mp3"},
        {"two files that differ only in case", {"Twins/Song.mp3", "Twins/SONG.mp3"}, "Twins/song.mp3", std::nullopt},
        {"two folders that differ only in case", {"Pair/x.mp3", "PAIR/x.mp3"}, "pair/x.mp3", std::nullopt},
        {"the name as written wins over its twins", {"Trio/Song.mp3", "Trio/SONG.mp3"}, "trio/Song.mp3",
         "Trio/Song.mp3"},
        {"truly missing", {"Abba/Waterloo.mp3"}, "Abba/Dancing Queen.mp3", std::nullopt},
        {"a missing folder", {"Abba/Waterloo.mp3"}, "Abbey/Waterloo.mp3", std::nullopt},
        {"bytes that are not UTF-8 match themselves", {"Latin1/Caf\xe9.mp3"}, "latin1/Caf\xe9.mp3",
         "Latin1/Caf\xe9.mp3"},
        {"bytes that are not UTF-8 never match a valid name", {"Valid/Caf" + composedE + ".mp3"},
         "Valid/Caf\xe9.mp3", std::nullopt},
        {"bytes that are not UTF-8 are not case folded", {"Raw/CAF\xe9.mp3"}, "Raw/caf\xe9.mp3", std::nullopt},
    };
    for (const SpellingCase& c : cases) {
        // Each case gets its own folder, so the files of one cannot become twins of another's.
        QTemporaryDir dir;
        // The path is made canonical since a temporary folder may be reached through a symbolic
        // link, and the results are compared as plain strings.
        const std::string root = QDir(dir.path()).canonicalPath().toStdString();
        for (const std::string& file : c.onDisk) {
            makeFile(root, file);
        }
        PathResolver resolver;
        const std::optional<std::string> found = resolver.findRespelled(root + "/" + c.named);
        EXPECT_EQ(found, c.found ? std::optional(root + "/" + *c.found) : std::nullopt) << c.name;
        std::filesystem::remove_all(root); // names that are not UTF-8 are beyond QTemporaryDir's reach
    }
}

TEST(PathResolver, FolderListingsAreKeptForTheLoad) {
    QTemporaryDir dir;
    const std::string root = QDir(dir.path()).canonicalPath().toStdString();
    makeFile(root, "Album/One.mp3");
    makeFile(root, "Album/Two.mp3");
    PathResolver resolver;
    // This lookup makes the resolver read the Album folder, which already holds One and Two but
    // not Three.
    EXPECT_EQ(resolver.findRespelled(root + "/Album/one.mp3"), root + "/Album/One.mp3");
    // A file added after the folder was listed is not seen by this resolver: the listing is kept.
    makeFile(root, "Album/Three.mp3");
    EXPECT_EQ(resolver.findRespelled(root + "/Album/three.mp3"), std::nullopt);
    // Two.mp3 was not asked for before, yet it is found: the kept listing serves any name in the
    // folder.
    EXPECT_EQ(resolver.findRespelled(root + "/Album/TWO.mp3"), root + "/Album/Two.mp3");
    // A new resolver has no listing yet, so it reads the folder again and sees the third file.
    EXPECT_EQ(PathResolver().findRespelled(root + "/Album/three.mp3"), root + "/Album/Three.mp3");
}

// Asked for it, the status of the file found comes with its path: that of the real file, whether
// only a folder above was spelled otherwise or the name itself.
TEST(PathResolver, TheFileFoundComesWithItsStatus) {
    QTemporaryDir dir;
    const std::string root = QDir(dir.path()).canonicalPath().toStdString();
    makeFile(root, "Artist/Album/Song.mp3");
    // Grows the empty file to a size that can be recognised, so the status below can only be that
    // of this file.
    ASSERT_EQ(::truncate((root + "/Artist/Album/Song.mp3").c_str(), 1234), 0);
    // The three spellings differ in a folder alone, in the file name alone, and in every part of
    // the path.
    for (const char* named : {"/artist/Album/Song.mp3", "/Artist/Album/song.mp3", "/ARTIST/album/SONG.mp3"}) {
        PathResolver resolver;
        // Cleared for each name, so a size left from the round before cannot satisfy the check.
        struct stat info {};
        EXPECT_EQ(resolver.findRespelled(root + named, &info), root + "/Artist/Album/Song.mp3") << named;
        EXPECT_EQ(info.st_size, 1234) << named;
    }
    struct stat info {};
    EXPECT_EQ(PathResolver().findRespelled(root + "/artist/Album/Other.mp3", &info), std::nullopt);
}

} // namespace
