#include "library/art/CoverArt.h"

#include "base/WholeFile.h"

#include "base/XdgPaths.h"

#include <QBuffer>
#include <QFileInfo>
#include <atomic>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <sys/stat.h>
#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tfilestream.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

namespace {

QByteArray bytesOf(const TagLib::ByteVector& data) {
    return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
}

// The front cover among `pictures`, else the first picture; `data` reads one, none for what is
// not a picture.
template <typename Pictures, typename Data>
std::optional<QByteArray> frontOrFirst(const Pictures& pictures, Data data) {
    std::optional<QByteArray> any;
    for (const auto* picture : pictures) {
        const std::optional<std::pair<TagLib::ByteVector, bool>> read = data(picture); // bytes, front
        if (!read || read->first.isEmpty()) {
            continue;
        }
        if (read->second) {
            return bytesOf(read->first);
        }
        if (!any) {
            any = bytesOf(read->first);
        }
    }
    return any;
}

std::optional<QByteArray> fromId3(TagLib::ID3v2::Tag* tag) {
    if (!tag) {
        return std::nullopt;
    }
    return frontOrFirst(tag->frameList("APIC"), [](const TagLib::ID3v2::Frame* frame)
                            -> std::optional<std::pair<TagLib::ByteVector, bool>> {
        const auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (!picture) {
            return std::nullopt;
        }
        return std::pair(picture->picture(), picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    });
}

std::optional<QByteArray> fromPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    return frontOrFirst(pictures, [](const TagLib::FLAC::Picture* picture) {
        return std::optional(std::pair(picture->data(), picture->type() == TagLib::FLAC::Picture::FrontCover));
    });
}

std::string suffixOf(const std::string& file) {
    const size_t dot = file.rfind('.');
    std::string suffix = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    for (char& c : suffix) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return suffix;
}

// The first song file's size and time, in the cached thumbnail's name.
QString versionOf(const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return QStringLiteral("0");
    }
    return QStringLiteral("%1-%2").arg(static_cast<qlonglong>(info.st_size)).arg(static_cast<qlonglong>(info.st_mtim.tv_sec));
}

} // namespace

QString CoverArt::defaultCacheFolder() { return XdgPaths::cacheHome() + QStringLiteral("/orvella-vividu/covers"); }

std::optional<QByteArray> CoverArt::embedded(const std::string& file) {
    // Read-only, as the folder reader opens songs: an open for writing tells watchers it was written.
    TagLib::FileStream stream(file.c_str(), true);
    if (!stream.isOpen()) {
        return std::nullopt;
    }
    const std::string suffix = suffixOf(file);
    if (suffix == "mp3") {
        TagLib::MPEG::File song(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        return song.isValid() ? fromId3(song.ID3v2Tag()) : std::nullopt;
    }
    if (suffix == "flac") {
        TagLib::FLAC::File song(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        return song.isValid() ? fromPictures(song.pictureList()) : std::nullopt;
    }
    if (suffix == "m4a" || suffix == "m4b" || suffix == "mp4" || suffix == "aac" || suffix == "alac") {
        TagLib::MP4::File song(&stream, false);
        if (!song.isValid() || !song.tag() || !song.tag()->contains("covr")) {
            return std::nullopt;
        }
        for (const TagLib::MP4::CoverArt& art : song.tag()->item("covr").toCoverArtList()) {
            if (!art.data().isEmpty()) {
                return bytesOf(art.data());
            }
        }
        return std::nullopt;
    }
    if (suffix == "ogg" || suffix == "oga") {
        TagLib::Ogg::Vorbis::File song(&stream, false);
        return song.isValid() && song.tag() ? fromPictures(song.tag()->pictureList()) : std::nullopt;
    }
    if (suffix == "opus") {
        TagLib::Ogg::Opus::File song(&stream, false);
        return song.isValid() && song.tag() ? fromPictures(song.tag()->pictureList()) : std::nullopt;
    }
    if (suffix == "wav") {
        TagLib::RIFF::WAV::File song(&stream, false);
        return song.isValid() && song.hasID3v2Tag() ? fromId3(song.ID3v2Tag()) : std::nullopt;
    }
    if (suffix == "aif" || suffix == "aiff" || suffix == "aifc") {
        TagLib::RIFF::AIFF::File song(&stream, false);
        return song.isValid() && song.hasID3v2Tag() ? fromId3(song.tag()) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> CoverArt::folderImage(const std::string& songFile) {
    const QDir folder = QFileInfo(QFile::decodeName(QByteArray::fromStdString(songFile))).absoluteDir();
    const QStringList found = folder.entryList(QDir::Files | QDir::Readable);
    for (const char* name : {"cover", "folder", "front", "album", "albumart"}) {
        for (const char* suffix : {"jpg", "jpeg", "png"}) {
            const QString wanted = QStringLiteral("%1.%2").arg(QLatin1String(name), QLatin1String(suffix));
            for (const QString& file : found) {
                if (file.compare(wanted, Qt::CaseInsensitive) == 0) {
                    return folder.filePath(file);
                }
            }
        }
    }
    return std::nullopt;
}

QString CoverArt::contentTypeOf(const QByteArray& image) {
    if (image.startsWith("\x89PNG")) {
        return QStringLiteral("image/png");
    }
    if (image.startsWith("GIF8")) {
        return QStringLiteral("image/gif");
    }
    if (image.startsWith("RIFF") && image.mid(8, 4) == "WEBP") {
        return QStringLiteral("image/webp");
    }
    return QStringLiteral("image/jpeg");
}

std::optional<QString> CoverArt::imageTypeOf(const QByteArray& bytes) {
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    const QSize size = reader.size(); // from the image's head: nothing is decoded
    const QByteArray format = reader.format().toLower();
    if (!reader.canRead() || !size.isValid() || size.isEmpty()) {
        return std::nullopt;
    }
    for (const auto& [name, type] : {std::pair{"jpeg", "image/jpeg"}, std::pair{"jpg", "image/jpeg"},
                                     std::pair{"png", "image/png"}, std::pair{"gif", "image/gif"},
                                     std::pair{"webp", "image/webp"}, std::pair{"bmp", "image/bmp"}}) {
        if (format == name) {
            return QString::fromLatin1(type);
        }
    }
    return std::nullopt; // an image of a kind clients do not show
}

QByteArray CoverArt::placeholder(int size) {
    const int side = size > 0 ? size : 300;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(0x8a, 0x8f, 0x98));
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "JPEG", 80);
    return jpeg;
}

int CoverArt::sizeStep(int asked) {
    if (asked <= 0) {
        return 0;
    }
    int step = 64;
    while (step < asked && step < 4096) {
        step *= 2;
    }
    return std::min(step, 4096);
}

void CoverArt::keepWithin(const QString& cacheFolder, qint64 bytes) {
    QDir folder(cacheFolder);
    QFileInfoList kept = folder.entryInfoList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Time); // newest first
    qint64 total = 0;
    for (const QFileInfo& file : kept) {
        total += file.size();
    }
    while (total > bytes && !kept.isEmpty()) {
        const QFileInfo oldest = kept.takeLast();
        if (QFile::remove(oldest.filePath())) {
            total -= oldest.size();
        }
    }
}

std::optional<QByteArray> CoverArt::scaled(const QByteArray& image, int size) {
    QBuffer source;
    source.setData(image);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty()) {
        return std::nullopt;
    }
    // Decoded at the size asked for: a JPEG decoder reads a large picture at an eighth if it may.
    if (full.width() > size || full.height() > size) {
        reader.setScaledSize(full.scaled(size, size, Qt::KeepAspectRatio));
    }
    const QImage decoded = reader.read();
    if (decoded.isNull()) {
        return std::nullopt;
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    if (!decoded.convertToFormat(QImage::Format_RGB32).save(&out, "JPEG", 90)) {
        return std::nullopt;
    }
    return jpeg;
}

std::optional<CoverArt::Image> CoverArt::find(const std::vector<std::string>& songFiles, const std::string& albumKey,
                                              int size, const QString& cacheFolder, const std::string& playerImage) {
    if (songFiles.empty()) {
        return std::nullopt;
    }
    // Another picture chosen in the player makes a new thumbnail, as a song retagged does.
    const QString version = versionOf(songFiles.front()) +
                            (playerImage.empty() ? QString() : QStringLiteral("-p") + versionOf(playerImage));
    const QString cached = size > 0 ? QStringLiteral("%1/%2-%3-%4.jpg")
                                          .arg(cacheFolder, QString::fromStdString(albumKey))
                                          .arg(size)
                                          .arg(version)
                                    : QString();
    if (!cached.isEmpty()) {
        // Only a whole JPEG counts: an empty or cut one (left by a full disk before) is made again.
        QFile kept(cached);
        if (kept.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = kept.readAll();
            if (bytes.startsWith("\xff\xd8") && bytes.endsWith("\xff\xd9")) {
                return Image{bytes, QStringLiteral("image/jpeg")};
            }
        }
    }
    std::optional<QByteArray> original;
    if (!playerImage.empty()) {
        QFile chosen(QFile::decodeName(QByteArray::fromStdString(playerImage)));
        struct stat info {};
        // An image, not a folder or a device (nor one too large to be a picture).
        if (::stat(playerImage.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size < (64 << 20) &&
            chosen.open(QIODevice::ReadOnly)) {
            original = chosen.readAll();
        }
        // What is not a picture (a song whose tags hold one, say) is left to the songs' rule.
        if (original && (original->isEmpty() || (!original->startsWith("\xff\xd8") &&
                                                  contentTypeOf(*original) == u"image/jpeg"))) {
            original.reset();
        }
    }
    for (const std::string& file : songFiles) {
        if (original || (original = embedded(file))) {
            break;
        }
    }
    if (!original) {
        for (const std::string& file : songFiles) {
            if (const std::optional<QString> image = folderImage(file)) {
                QFile beside(*image);
                if (beside.open(QIODevice::ReadOnly)) {
                    original = beside.readAll();
                    break;
                }
            }
        }
    }
    if (!original || original->isEmpty()) {
        return std::nullopt;
    }
    if (size <= 0) {
        // Only what reads as an image, with its own type: an embedded "picture" that is text or
        // noise is no cover.
        const std::optional<QString> type = imageTypeOf(*original);
        if (!type) {
            return std::nullopt;
        }
        return Image{*original, *type};
    }
    const std::optional<QByteArray> thumbnail = scaled(*original, size);
    if (!thumbnail) {
        return std::nullopt;
    }
    // Kept whole or not at all: a full disk keeps no half a thumbnail, and the next ask makes it again.
    // The versions before it (a song retagged since) are no snapshot's any more; and the folder
    // is kept within its bound, the least recently made first.
    if (!WholeFile::write(cached, *thumbnail, false)) {
        const QString mine = QFileInfo(cached).fileName();
        const QString prefix = QStringLiteral("%1-%2-").arg(QString::fromStdString(albumKey)).arg(size);
        for (const QString& older : QDir(cacheFolder).entryList({prefix + QStringLiteral("*.jpg")}, QDir::Files)) {
            if (older != mine) {
                QFile::remove(cacheFolder + QLatin1Char('/') + older);
            }
        }
        static std::atomic<unsigned> written{0};
        if (written.fetch_add(1) % 64 == 0) {
            keepWithin(cacheFolder, cacheBoundBytes);
        }
    }
    return Image{*thumbnail, QStringLiteral("image/jpeg")};
}
