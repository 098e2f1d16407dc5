#include "library/sources/folder/MusicFolderReader.h"

#include "base/ParallelFor.h"
#include "library/snapshot/TrackRules.h"
#include "library/sources/folder/AlbumPlaylists.h"
#include "library/sources/folder/FolderScanCache.h"
#include "library/sources/folder/CueTracks.h"
#include "library/sources/folder/FolderVisits.h"
#include "library/sources/playlists/PlaylistFormats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iterator>
#include <memory>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>
#include <taglib/fileref.h>
#include <taglib/tfilestream.h>
#include <taglib/mp4properties.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

namespace {

// A file found in the folder: its path (bytes) relative to the folder, and what stat said.
struct FoundFile {
    std::string relative;
    int64_t size = 0;
    int64_t modifiedNs = 0;
};

// A folder found in a folder: its path relative to the music folder, and which folder it really is.
struct FoundFolder {
    std::string relative;
    FolderVisits::Identity identity;
};

// What listing one folder found.
struct Listing {
    std::vector<FoundFolder> folders;
    std::vector<FoundFile> audio;
    std::vector<FoundFile> playlists;
    std::vector<FoundFile> cueSheets;
};

Listing list(const std::string& root, const std::string& relative, const LoadRequest& request) {
    Listing found;
    const std::string folder = relative.empty() ? root : root + '/' + relative;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return found;
    }
    const bool someUnfinished = request.unfinished && !request.unfinished->empty();
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' || name[0] == '\0') {
            continue; // hidden files and folders are left out
        }
        const bool audio = TrackRules::isAudioName(name);
        const bool playlist = !audio && PlaylistFormats::isPlaylistName(name);
        const bool cueSheet = !audio && !playlist && TrackRules::isCueSheetName(name);
        if (entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN && !audio && !playlist &&
            !cueSheet) {
            continue; // a cover, a text file: not even a stat
        }
        // One stat per entry, relative to its folder; links are followed.
        struct stat info {};
        if (::fstatat(::dirfd(dir), name, &info, 0) != 0) {
            continue;
        }
        std::string path = relative.empty() ? std::string(name) : relative + '/' + name;
        if (S_ISDIR(info.st_mode)) {
            found.folders.push_back({std::move(path), {info.st_dev, info.st_ino}});
        } else if (S_ISREG(info.st_mode) && (audio || playlist || cueSheet)) {
            if (someUnfinished && request.isUnfinished(root + '/' + path)) {
                continue; // a copy is still writing it: not there yet
            }
            FoundFile file{std::move(path), static_cast<int64_t>(info.st_size),
                           static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
            (audio ? found.audio : playlist ? found.playlists : found.cueSheets).push_back(std::move(file));
        }
    }
    ::closedir(dir);
    return found;
}

// Lists the folder and every folder below it, a level at a time with the folders of each level
// spread over the cores. Links are followed, each real folder once; a link to a folder that holds
// the music folder is left out and named in `leftOut`. False when the load was superseded.
bool walk(const std::string& root, const LoadRequest& request, std::vector<FoundFile>* audio,
          std::vector<FoundFile>* playlists, std::vector<FoundFile>* cueSheets,
          std::vector<std::pair<std::string, std::string>>* leftOut) {
    FolderVisits visits(root);
    struct stat self {};
    if (::stat(root.c_str(), &self) != 0) {
        return true; // gone meanwhile: an empty library
    }
    visits.firstVisit({self.st_dev, self.st_ino});
    std::vector<std::string> level{std::string()}; // relative folders; "" is the root
    while (!level.empty()) {
        std::vector<Listing> listings(level.size());
        parallelFor(level.size(), [&](size_t i) {
            if (!request.stopped()) {
                listings[i] = list(root, level[i], request);
            }
        });
        if (request.stopped()) {
            return false;
        }
        std::vector<std::string> next;
        for (Listing& listing : listings) {
            for (FoundFolder& folder : listing.folders) {
                if (visits.holdsRoot(folder.identity)) {
                    leftOut->emplace_back(folder.relative, FolderVisits::target(root + '/' + folder.relative));
                } else if (visits.firstVisit(folder.identity)) {
                    next.push_back(std::move(folder.relative));
                }
            }
            std::move(listing.audio.begin(), listing.audio.end(), std::back_inserter(*audio));
            std::move(listing.playlists.begin(), listing.playlists.end(), std::back_inserter(*playlists));
            std::move(listing.cueSheets.begin(), listing.cueSheets.end(), std::back_inserter(*cueSheets));
        }
        level = std::move(next);
    }
    // A stable order, whatever order the file system lists in.
    auto byPath = [](const FoundFile& a, const FoundFile& b) { return a.relative < b.relative; };
    std::sort(audio->begin(), audio->end(), byPath);
    std::sort(playlists->begin(), playlists->end(), byPath);
    std::sort(cueSheets->begin(), cueSheets->end(), byPath);
    std::sort(leftOut->begin(), leftOut->end());
    return true;
}

// Whether an MP3 file holds MPEG audio where it should: a frame header within the first 256 KiB
// after its ID3v2 tag. A file of zeros (preallocated, an unfinished download) holds none, and
// TagLib would read all of it looking for one: it is no song, and is not read further.
bool holdsMpegAudio(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return true; // TagLib says what it can
    }
    unsigned char head[10] = {};
    off_t start = 0;
    // Past every ID3v2 tag at the start (some files carry two, one after the other).
    for (int tags = 0; tags < 8 && ::pread(fd, head, sizeof(head), start) == sizeof(head) &&
                       std::memcmp(head, "ID3", 3) == 0;
         ++tags) {
        const off_t tag = (off_t{head[6]} & 0x7f) << 21 | (off_t{head[7]} & 0x7f) << 14 | (off_t{head[8]} & 0x7f) << 7 |
                          (off_t{head[9]} & 0x7f);
        start += 10 + tag + ((head[5] & 0x10) ? 10 : 0);
    }
    std::vector<unsigned char> window(256 * 1024);
    const ssize_t got = ::pread(fd, window.data(), window.size(), start);
    ::close(fd);
    for (ssize_t i = 0; i + 3 < got; ++i) {
        const unsigned char b1 = window[i + 1], b2 = window[i + 2];
        if (window[i] == 0xff && (b1 & 0xe0) == 0xe0 && ((b1 >> 3) & 3) != 1 && ((b1 >> 1) & 3) != 0 &&
            (b2 >> 4) != 15 && (b2 >> 4) != 0 && ((b2 >> 2) & 3) != 3) {
            return true;
        }
    }
    return false;
}

// What a file's tags say; `location` is the caller's.
SourceSong readTags(const std::string& path, const FoundFile& file) {
    SourceSong item;
    item.fileSize = static_cast<uint64_t>(file.size);
    item.drmProtected = TrackRules::lowercaseExtension(file.relative) == "m4p";
    item.persistentID = TrackRules::persistentID(QFile::decodeName(QByteArray::fromStdString(file.relative)));
    item.addedAt = std::max<int64_t>(0, file.modifiedNs / 1'000'000'000);
    if (TrackRules::lowercaseExtension(file.relative) == "mp3" && !holdsMpegAudio(path)) {
        item.mediaKind = SourceSong::kindOther; // no audio: not offered
        return item;
    }

    // Read-only: a file opened for writing, even untouched, tells folder watchers it was written.
    TagLib::FileStream stream(path.c_str(), true);
    TagLib::FileRef ref(&stream, true, TagLib::AudioProperties::Fast);
    if (!ref.isNull() && ref.tag()) {
        const TagLib::Tag* tag = ref.tag();
        item.title = tag->title().stripWhiteSpace().to8Bit(true);
        const std::string artist = tag->artist().stripWhiteSpace().to8Bit(true);
        if (!artist.empty()) {
            item.artistName = artist;
        }
        const std::string album = tag->album().stripWhiteSpace().to8Bit(true);
        if (!album.empty()) {
            item.albumTitle = album;
        }
        item.trackNumber = static_cast<int>(std::min(tag->track(), 32767u));
        item.year = static_cast<int>(std::min(tag->year(), 32767u));
        const std::string genre = tag->genre().stripWhiteSpace().to8Bit(true);
        if (!genre.empty()) {
            item.genre = genre;
        }
    }
    if (!ref.isNull() && ref.file()) {
        // The album artist and the disc live outside the basic tag ("1/2" for the disc).
        const TagLib::PropertyMap properties = ref.file()->properties();
        if (const auto found = properties.find("ALBUMARTIST"); found != properties.end() && !found->second.isEmpty()) {
            const std::string albumArtist = found->second.front().stripWhiteSpace().to8Bit(true);
            if (!albumArtist.empty()) {
                item.albumArtistName = albumArtist;
            }
        }
        if (const auto found = properties.find("DISCNUMBER"); found != properties.end() && !found->second.isEmpty()) {
            item.discNumber = std::max(0, found->second.front().split("/").front().toInt());
        }
    }
    if (!ref.isNull() && ref.audioProperties()) {
        item.totalTimeMs = ref.audioProperties()->lengthInMilliseconds();
        item.bitRate = std::max(0, ref.audioProperties()->bitrate());
        // An MP4 file whose audio is neither AAC nor ALAC plays only once converted.
        if (const auto* mp4 = dynamic_cast<const TagLib::MP4::Properties*>(ref.audioProperties())) {
            item.needsConversion = mp4->codec() != TagLib::MP4::Properties::AAC &&
                                   mp4->codec() != TagLib::MP4::Properties::ALAC;
        }
    }
    return item; // an empty title falls back to the file name in the loader
}

// A file's facts: read from its tags now.
std::shared_ptr<const FolderScanCache::Facts> readFacts(const std::string& root, const FoundFile& file) {
    auto facts = std::make_shared<FolderScanCache::Facts>();
    facts->size = file.size;
    facts->modifiedNs = file.modifiedNs;
    facts->item = readTags(root + '/' + file.relative, file);
    return facts;
}

} // namespace

std::variant<SourceLibrary, LibraryLoadError> MusicFolderReader::read(const QString& folder, FolderScanCache* cache,
                                                                     std::atomic<int64_t>* progress,
                                                                     const LoadRequest& request,
                                                                     UserSettings::AlbumPlaylists albums) {
    const QFileInfo root(folder);
    if (!root.exists()) {
        return LibraryLoadError{QCoreApplication::translate("MusicFolderReader", "%1: no such folder").arg(folder)};
    }
    if (!root.isDir()) {
        return LibraryLoadError{QCoreApplication::translate("MusicFolderReader", "%1: not a folder").arg(folder)};
    }
    if (!root.isReadable()) {
        return LibraryLoadError{QCoreApplication::translate("MusicFolderReader", "%1: permission denied").arg(folder)};
    }
    const QDir base(root.absoluteFilePath());
    const QString absoluteFolder = base.absolutePath();
    const std::string rootBytes = QFile::encodeName(absoluteFolder).toStdString();

    std::vector<FoundFile> audio;
    std::vector<FoundFile> playlists;
    std::vector<FoundFile> cueSheets;
    SourceLibrary library;
    if (!walk(rootBytes, request, &audio, &playlists, &cueSheets, &library.linksLeftOut)) {
        return LibraryLoadError{QStringLiteral("superseded by a newer load")};
    }

    const std::shared_ptr<const FolderScanCache::Map> previous =
        cache ? cache->previous(absoluteFolder) : std::make_shared<const FolderScanCache::Map>();
    // Both lists are sorted by path: one pass pairs each file with what the last load read from
    // it, and keeps that when the file's size and modification time are unchanged.
    std::vector<std::shared_ptr<const FolderScanCache::Facts>> facts(audio.size());
    std::vector<size_t> toOpen;
    auto known = previous->begin();
    for (size_t i = 0; i < audio.size(); ++i) {
        while (known != previous->end() && known->first < audio[i].relative) {
            ++known;
        }
        if (known != previous->end() && known->first == audio[i].relative && known->second->size == audio[i].size &&
            known->second->modifiedNs == audio[i].modifiedNs) {
            facts[i] = known->second;
        } else {
            toOpen.push_back(i);
        }
    }
    if (progress) {
        progress->fetch_add(static_cast<int64_t>(audio.size() - toOpen.size()), std::memory_order_release);
    }
    // Reading tags is the slow part: spread it over the cores, in slices that report progress.
    constexpr size_t slice = 256;
    parallelFor((toOpen.size() + slice - 1) / slice, [&](size_t sliceIndex) {
        const size_t start = sliceIndex * slice;
        const size_t end = std::min(start + slice, toOpen.size());
        for (size_t n = start; n < end && !request.stopped(); ++n) {
            facts[toOpen[n]] = readFacts(rootBytes, audio[toOpen[n]]);
        }
        if (progress) {
            progress->fetch_add(static_cast<int64_t>(end - start), std::memory_order_release);
        }
    });
    if (request.stopped()) {
        return LibraryLoadError{QStringLiteral("superseded by a newer load")}; // the cache keeps what it had
    }
    // Copied on all cores too: for a large folder this is a good part of a reload.
    library.songs.resize(audio.size());
    parallelFor((audio.size() + slice - 1) / slice, [&](size_t sliceIndex) {
        for (size_t i = sliceIndex * slice; i < std::min((sliceIndex + 1) * slice, audio.size()); ++i) {
            SourceSong& item = library.songs[i];
            item = facts[i]->item;
            item.location = rootBytes + '/' + audio[i].relative;
        }
    });
    // An album ripped as one file, with its CUE sheet: its tracks in place of the file.
    if (!cueSheets.empty()) {
        std::vector<std::string> sheets;
        for (const FoundFile& sheet : cueSheets) {
            sheets.push_back(sheet.relative);
        }
        CueTracks::apply(rootBytes, sheets, &library.songs, &library.notes);
    }
    const bool changed = !toOpen.empty() || audio.size() != previous->size();
    if (cache) {
        auto kept = std::make_shared<FolderScanCache::Map>();
        kept->reserve(audio.size());
        for (size_t i = 0; i < audio.size(); ++i) {
            kept->emplace_back(std::move(audio[i].relative), std::move(facts[i]));
        }
        cache->publish(absoluteFolder, std::move(kept), changed);
    }

    for (const FoundFile& file : playlists) {
        const QString relativePath = QFile::decodeName(QByteArray::fromStdString(file.relative));
        const QString absolutePath = absoluteFolder + QLatin1Char('/') + relativePath;
        QFile content(absolutePath);
        if (!content.open(QIODevice::ReadOnly)) {
            continue; // an unreadable playlist is left out, not fatal
        }
        SourcePlaylist playlist;
        playlist.persistentID = TrackRules::persistentID(QStringLiteral("playlist:") + relativePath);
        const QString playlistFolder = QFileInfo(absolutePath).absolutePath();
        const PlaylistFile read = PlaylistFormats::parse(relativePath, content.read(16 * 1024 * 1024), playlistFolder);
        playlist.name = read.title.value_or(QFileInfo(absolutePath).completeBaseName()).toStdString();
        for (const QString& entry : read.entries) {
            const QString relative = base.relativeFilePath(entry);
            if (relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative)) {
                continue; // outside the music folder: not a track of this library
            }
            playlist.items.push_back(TrackRules::persistentID(relative));
        }
        if (read.otherSchemes > 0) {
            library.notes.push_back(QStringLiteral("playlist \"%1\": %2 entries that are not files (streams, web "
                                                   "addresses) left out")
                                        .arg(relativePath)
                                        .arg(read.otherSchemes)
                                        .toStdString());
        }
        library.playlists.push_back(std::move(playlist));
    }
    // A folder of albums with no playlist file would give the watch nothing: its albums instead.
    if (albums == UserSettings::AlbumPlaylists::always ||
        (albums == UserSettings::AlbumPlaylists::automatic && playlists.empty())) {
        std::vector<SourcePlaylist> byAlbum = AlbumPlaylists::make(library.songs);
        library.playlistsAreAlbums = library.playlists.empty() && !byAlbum.empty();
        std::move(byAlbum.begin(), byAlbum.end(), std::back_inserter(library.playlists));
    }
    return library;
}
