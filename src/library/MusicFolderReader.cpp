/*
 * Builds a music library from a folder tree: one walk collects audio files and playlists, both are
 * sorted, tags are read in parallel, and playlist entries are then turned into song ids. Songs and
 * playlist entries meet only through persistentID, so both sides must hash a path made relative to
 * the same root. A root that cannot be used gives an error, whereas a file without readable tags
 * still becomes an item.
 */
#include "library/MusicFolderReader.h"

#include "library/M3uReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <openssl/evp.h>
#include <taglib/fileref.h>
#include <taglib/mp4properties.h>
#include <taglib/tag.h>

namespace {

// Entries must be lower case and without the dot, because isAudioFile looks up the lower-cased
// text after the last dot.
const QSet<QString>& audioSuffixes() {
    static const QSet<QString> suffixes = {
        "mp3", "m4a", "aac", "m4b", "wav", "aif", "aiff", "caf", "alac", "m4p",
        "flac", "ogg", "oga", "opus", "spx", "wma", "asf", "ape", "wv", "mpc", "mka", "webm", "tta",
        "aifc", "mp2", "dsf", "dff"};
    return suffixes;
}

// The absolute path opens the file; the relative one gives the sort order and the id.
struct FoundFile {
    QString absolutePath;
    QString relativePath;
};

// Runs on several pool threads at once, so it must touch only its own file and local data.
MediaItem readItem(const FoundFile& file) {
    MediaItem item;
    item.persistentID = MusicFolderReader::persistentID(file.relativePath);
    item.location = QFile::encodeName(file.absolutePath).toStdString();
    const QFileInfo info(file.absolutePath);
    item.fileSize = static_cast<uint64_t>(info.size());
    item.drmProtected = info.suffix().compare(QLatin1String("m4p"), Qt::CaseInsensitive) == 0;

    TagLib::FileRef ref(QFile::encodeName(file.absolutePath).constData(), true,
                        TagLib::AudioProperties::Fast);
    if (!ref.isNull() && ref.tag()) {
        const TagLib::Tag* tag = ref.tag();
        item.title = tag->title().stripWhiteSpace().to8Bit(true);
        const std::string artist = tag->artist().stripWhiteSpace().to8Bit(true);
        // A blank artist is not stored, so the item keeps the default of MediaItem; the album
        // below is handled the same way.
        if (!artist.empty()) {
            item.artistName = artist;
        }
        const std::string album = tag->album().stripWhiteSpace().to8Bit(true);
        if (!album.empty()) {
            item.albumTitle = album;
        }
    }
    if (!ref.isNull() && ref.audioProperties()) {
        item.totalTimeMs = ref.audioProperties()->lengthInMilliseconds();
        // An MP4 file whose audio is neither AAC nor ALAC plays only once converted.
        if (const auto* mp4 = dynamic_cast<const TagLib::MP4::Properties*>(ref.audioProperties())) {
            item.needsConversion = mp4->codec() != TagLib::MP4::Properties::AAC &&
                                   mp4->codec() != TagLib::MP4::Properties::ALAC;
        }
    }
    return item; // an empty title falls back to the file name in the loader
}

} // namespace

// Packs the first eight bytes of the SHA-256 digest into a number, highest byte first: a digest
// that starts 01 02 gives an id that starts 0x0102. Moving the whole folder keeps the ids, while
// renaming a file inside it changes its id.
uint64_t MusicFolderReader::persistentID(const QString& relativePath) {
    const QByteArray bytes = relativePath.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_sha256(),
               nullptr);
    uint64_t id = 0;
    for (int i = 0; i < 8; ++i) {
        id = (id << 8) | digest[i];
    }
    return id;
}

// The dot must not come first: ".mp3" is refused, while "Live.Take.MP3" is accepted through its
// last suffix.
bool MusicFolderReader::isAudioFile(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 && audioSuffixes().contains(name.mid(dot + 1).toLower());
}

std::variant<MusicLibrary, LibraryLoadError> MusicFolderReader::read(const QString& folder, QThreadPool* pool) {
    const QFileInfo root(folder);
    // Existence is tested first, since a missing folder would also fail the next test and get the
    // wrong message.
    if (!root.exists()) {
        return LibraryLoadError{folder + QStringLiteral(": no such folder")};
    }
    if (!root.isDir()) {
        return LibraryLoadError{folder + QStringLiteral(": not a folder")};
    }
    if (!root.isReadable()) {
        return LibraryLoadError{folder + QStringLiteral(": permission denied")};
    }
    const QDir base(root.absoluteFilePath());

    std::vector<FoundFile> audio;
    std::vector<FoundFile> playlists;
    QDirIterator it(base.absolutePath(), QDir::Files | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        const QString relative = base.relativeFilePath(path);
        if (isAudioFile(name)) {
            audio.push_back({path, relative});
        } else if (name.endsWith(QLatin1String(".m3u"), Qt::CaseInsensitive) ||
                   name.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive)) {
            playlists.push_back({path, relative});
        }
    }
    // A stable order, whatever order the file system lists in.
    auto byPath = [](const FoundFile& a, const FoundFile& b) { return a.relativePath < b.relativePath; };
    std::sort(audio.begin(), audio.end(), byPath);
    std::sort(playlists.begin(), playlists.end(), byPath);

    MusicLibrary library;
    // Reading tags is the slow part: spread it over the cores.
    library.allMediaItems = QtConcurrent::blockingMapped<std::vector<MediaItem>>(
        pool ? pool : QThreadPool::globalInstance(), audio, readItem);

    for (const FoundFile& file : playlists) {
        QFile content(file.absolutePath);
        if (!content.open(QIODevice::ReadOnly)) {
            continue; // an unreadable playlist is left out, not fatal
        }
        MediaPlaylist playlist;
        // The prefix makes the hashed text differ from the bare relative path used for songs.
        playlist.persistentID = persistentID(QStringLiteral("playlist:") + file.relativePath);
        playlist.name = QFileInfo(file.absolutePath).completeBaseName().toStdString();
        const QString playlistFolder = QFileInfo(file.absolutePath).absolutePath();
        // At most 16 MiB of a playlist is read.
        for (const QString& entry : M3uReader::entries(content.read(16 * 1024 * 1024), playlistFolder)) {
            // With the root /music, the entry "../rock/b.mp3" in /music/lists/a.m3u arrives as
            // /music/rock/b.mp3 and becomes "rock/b.mp3", the same text that was hashed for the
            // song. The id is added even if the walk found no such file.
            const QString relative = base.relativeFilePath(entry);
            // The result stays absolute when no relative path exists, as between two Windows
            // drives.
            if (relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative)) {
                continue; // outside the music folder: not a track of this library
            }
            playlist.items.push_back(persistentID(relative));
        }
        library.allPlaylists.push_back(std::move(playlist));
    }
    return library;
}
