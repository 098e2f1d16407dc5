#include "library/art/CoverArt.h"
#include "support/AudioFiles.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

namespace {

QByteArray picture(int width, int height, const char* format = "JPEG") {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, format);
    return bytes;
}

QSize sizeOf(const QByteArray& image) {
    QBuffer in;
    in.setData(image);
    in.open(QIODevice::ReadOnly);
    return QImageReader(&in).size();
}

void embedInMp3(const QString& path, const QByteArray& image, TagLib::ID3v2::AttachedPictureFrame::Type type) {
    TagLib::MPEG::File song(QFile::encodeName(path).constData());
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setMimeType("image/jpeg");
    frame->setType(type);
    frame->setPicture(TagLib::ByteVector(image.constData(), static_cast<unsigned>(image.size())));
    song.ID3v2Tag(true)->addFrame(frame);
    ASSERT_TRUE(song.save());
}

// Where a cover is found: in the song (the front cover before any other picture), in FLAC's
// pictures, beside the songs in their folder; none where there is none.
TEST(CoverArt, EmbeddedFirstThenTheFolderImage) {
    QTemporaryDir dir;
    const QString mp3 = dir.filePath("A/01.mp3");
    ASSERT_TRUE(writeEncoded(mp3, 0.5));
    embedInMp3(mp3, picture(10, 10), TagLib::ID3v2::AttachedPictureFrame::BackCover);
    embedInMp3(mp3, picture(40, 20), TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    const std::optional<QByteArray> front = CoverArt::embedded(mp3.toStdString());
    ASSERT_TRUE(front);
    EXPECT_EQ(sizeOf(*front), QSize(40, 20));

    const QString flac = dir.filePath("B/01.flac");
    ASSERT_TRUE(writeEncoded(flac, 0.5));
    {
        TagLib::FLAC::File song(QFile::encodeName(flac).constData());
        auto* art = new TagLib::FLAC::Picture;
        const QByteArray png = picture(30, 30, "PNG");
        art->setData(TagLib::ByteVector(png.constData(), static_cast<unsigned>(png.size())));
        art->setType(TagLib::FLAC::Picture::FrontCover);
        art->setMimeType("image/png");
        song.addPicture(art);
        ASSERT_TRUE(song.save());
    }
    const auto flacCover = CoverArt::find({flac.toStdString()}, "al-b", 0, dir.filePath("cache"));
    ASSERT_TRUE(flacCover);
    EXPECT_EQ(flacCover->contentType, "image/png");
    EXPECT_EQ(sizeOf(flacCover->bytes), QSize(30, 30));

    // No picture in the song: the folder's, whatever its letter case.
    const QString bare = dir.filePath("C/01.mp3");
    ASSERT_TRUE(writeEncoded(bare, 0.5));
    EXPECT_FALSE(CoverArt::find({bare.toStdString()}, "al-c", 0, dir.filePath("cache")));
    writeText(dir.filePath("C/Folder.JPG"), picture(50, 25));
    const auto beside = CoverArt::find({bare.toStdString()}, "al-c", 0, dir.filePath("cache"));
    ASSERT_TRUE(beside);
    EXPECT_EQ(sizeOf(beside->bytes), QSize(50, 25));
    EXPECT_EQ(beside->contentType, "image/jpeg");
    writeText(dir.filePath("C/cover.png"), picture(8, 8, "PNG")); // "cover" comes before "folder"
    EXPECT_EQ(sizeOf(CoverArt::find({bare.toStdString()}, "al-c", 0, dir.filePath("cache"))->bytes), QSize(8, 8));

    // The picture the player keeps comes first, in the thumbnail too; one that is not a picture
    // (or not there) leaves the songs' rule.
    const std::string chosen = dir.filePath("player/chosen.png").toStdString();
    writeText(QString::fromStdString(chosen), picture(60, 60, "PNG"));
    EXPECT_EQ(sizeOf(CoverArt::find({mp3.toStdString()}, "al-a", 0, dir.filePath("cache"), chosen)->bytes), QSize(60, 60));
    EXPECT_EQ(sizeOf(CoverArt::find({mp3.toStdString()}, "al-a", 30, dir.filePath("cache"), chosen)->bytes), QSize(30, 30));
    EXPECT_EQ(sizeOf(CoverArt::find({mp3.toStdString()}, "al-a", 30, dir.filePath("cache"))->bytes), QSize(30, 15))
        << "a thumbnail of the player's picture is not the song's";
    for (const std::string& other : {mp3.toStdString(), dir.filePath("player/gone.jpg").toStdString(), dir.path().toStdString()}) {
        EXPECT_EQ(sizeOf(CoverArt::find({mp3.toStdString()}, "al-a", 0, dir.filePath("cache"), other)->bytes), QSize(40, 20))
            << other;
    }
}

// A thumbnail keeps the picture's shape, is never larger than the picture, and is kept: asked
// again it comes from the cache, until the song changes.
TEST(CoverArt, ThumbnailsAreScaledDownAndKept) {
    QTemporaryDir dir;
    const QString song = dir.filePath("A/01.mp3");
    ASSERT_TRUE(writeEncoded(song, 0.5));
    writeText(dir.filePath("A/cover.jpg"), picture(3000, 1500));
    const QString cache = dir.filePath("cache");
    const auto small = CoverArt::find({song.toStdString()}, "al-a", 300, cache);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->contentType, "image/jpeg");
    EXPECT_EQ(sizeOf(small->bytes), QSize(300, 150));
    EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), 1);

    ASSERT_TRUE(QFile::remove(dir.filePath("A/cover.jpg")));
    const auto again = CoverArt::find({song.toStdString()}, "al-a", 300, cache);
    ASSERT_TRUE(again) << "from the cache";
    EXPECT_EQ(again->bytes, small->bytes);
    EXPECT_FALSE(CoverArt::find({song.toStdString()}, "al-a", 200, cache)) << "another size is made afresh";

    writeText(dir.filePath("A/cover.jpg"), picture(40, 40));
    EXPECT_EQ(sizeOf(CoverArt::find({song.toStdString()}, "al-a", 300, cache)->bytes), QSize(300, 150))
        << "the song has not changed: the kept thumbnail";
    ASSERT_TRUE(writeEncoded(song, 0.7)); // replaced: another size and time
    EXPECT_EQ(sizeOf(CoverArt::find({song.toStdString()}, "al-a", 300, cache)->bytes), QSize(40, 40))
        << "never scaled up";

    EXPECT_EQ(QDir(cache).entryList(QDir::Files).filter("al-a-300-").size(), 1)
        << "the thumbnail of the song before it is no snapshot's any more";

    writeText(dir.filePath("B/cover.jpg"), "not a picture");
    writeText(dir.filePath("B/01.mp3"), "not a song");
    EXPECT_FALSE(CoverArt::find({dir.filePath("B/01.mp3").toStdString()}, "al-x", 100, cache));
    // A thumbnail left empty or cut (a full disk before) is made again, not served.
    const QStringList kept = QDir(cache).entryList({"al-a-300-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    writeText(cache + "/" + kept[0], "");
    EXPECT_EQ(sizeOf(CoverArt::find({song.toStdString()}, "al-a", 300, cache)->bytes), QSize(40, 40));
}

// An embedded "picture" that is not an image (text, noise) is no cover, whatever size is asked;
// a real one is served with its own type.
TEST(CoverArt, OnlyWhatReadsAsAnImageIsACover) {
    QTemporaryDir dir;
    const QString song = dir.filePath("A/01.mp3");
    ASSERT_TRUE(writeEncoded(song, 0.5));
    embedInMp3(song, "<html>not a picture</html>", TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    EXPECT_FALSE(CoverArt::find({song.toStdString()}, "al-a", 0, dir.filePath("cache")));
    const QString png = dir.filePath("B/01.mp3");
    ASSERT_TRUE(writeEncoded(png, 0.5));
    embedInMp3(png, picture(20, 10, "PNG"), TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    const auto found = CoverArt::find({png.toStdString()}, "al-b", 0, dir.filePath("cache"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->contentType, "image/png");
}

// Sizes are made in a few steps, never smaller than asked; the folder is kept within its bound.
TEST(CoverArt, ThumbnailSizesComeInStepsAndTheFolderIsBounded) {
    const std::pair<int, int> steps[] = {{0, 0}, {1, 64}, {64, 64}, {65, 128}, {100, 128}, {300, 512},
                                         {1000, 1024}, {4000, 4096}, {4096, 4096}, {9999, 4096}};
    for (const auto& [asked, made] : steps) {
        EXPECT_EQ(CoverArt::sizeStep(asked), made) << asked;
    }
    QTemporaryDir dir;
    for (int i = 0; i < 10; ++i) {
        writeText(dir.filePath(QStringLiteral("al-%1-64-v.jpg").arg(i)), QByteArray(1000, 'x'));
        QFile made(dir.filePath(QStringLiteral("al-%1-64-v.jpg").arg(i)));
        ASSERT_TRUE(made.open(QIODevice::ReadWrite));
        ASSERT_TRUE(made.setFileTime(QDateTime::currentDateTime().addSecs(i - 100), QFileDevice::FileModificationTime));
    }
    CoverArt::keepWithin(dir.path(), 4500);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{"al-6-64-v.jpg", "al-7-64-v.jpg", "al-8-64-v.jpg", "al-9-64-v.jpg"}))
        << "the least recently made go first";
}

} // namespace
