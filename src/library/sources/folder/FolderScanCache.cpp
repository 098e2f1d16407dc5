/*
 * Keeps what the last load learned about a music folder's files, in memory and in one binary cache
 * file. A load takes the earlier facts with `previous`, reuses what still fits, and hands back a
 * full new map with `publish`, which swaps it in and may write it out. Maps are shared and
 * constant, so a load can go on reading an old one while another is published. `serialize` and
 * `parse` must agree field by field, as the format stores no field names. One mutex guards all the
 * state, and it is held during disk access too.
 */
#include "library/sources/folder/FolderScanCache.h"

#include "base/WholeFile.h"

#include "base/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <cstring>

namespace {

// `parse` refuses a file that starts otherwise. If the fields change but this text does not, older
// files would be read with their fields in the wrong places.
constexpr char magic[] = "OrvellaVividu folder scan 4\n";

// Eight bytes in the machine's own byte order, so the file suits only machines that share it.
void putNumber(QByteArray& out, uint64_t value) { out.append(reinterpret_cast<const char*>(&value), sizeof(value)); }

// The length goes first, so the text may hold any byte, line breaks included.
void putText(QByteArray& out, const std::string& text) {
    putNumber(out, text.size());
    out.append(text.data(), static_cast<qsizetype>(text.size()));
}

// Reads what `serialize` wrote, never past the end: any short or odd field fails the whole file.
class Reader {
public:
    // Keeps a pointer into `bytes`, which must outlive the reader and stay unchanged.
    explicit Reader(const QByteArray& bytes) : data_(bytes.constData()), left_(static_cast<size_t>(bytes.size())) {}
    bool number(uint64_t* value) {
        if (left_ < sizeof(*value)) {
            return false;
        }
        // Copied, not cast: after a text of odd length the number may sit at an unaligned address.
        std::memcpy(value, data_, sizeof(*value));
        data_ += sizeof(*value);
        left_ -= sizeof(*value);
        return true;
    }
    bool text(std::string* value) {
        uint64_t size = 0;
        // The stored size is compared with what is left before the pointer moves, so a huge value
        // from a damaged file fails here. The size has been consumed by then, so the reader is of
        // no further use after a failure.
        if (!number(&size) || size > left_) {
            return false;
        }
        value->assign(data_, size);
        data_ += size;
        left_ -= size;
        return true;
    }
    bool skip(std::string_view expected) {
        if (left_ < expected.size() || std::memcmp(data_, expected.data(), expected.size()) != 0) {
            return false;
        }
        data_ += expected.size();
        left_ -= expected.size();
        return true;
    }
    bool atEnd() const { return left_ == 0; }

private:
    const char* data_;
    size_t left_;
};

// These values are stored in the cache file, so changing one changes the format.
enum Flag : uint64_t { drm = 1, needsConversion = 2, hasArtist = 4, hasAlbum = 8, song = 16, hasAlbumArtist = 32, hasGenre = 64 };

} // namespace

// Starts with an empty map instead of null, which lets `previous` return `facts_` as it is.
FolderScanCache::FolderScanCache(QString diskPath)
    : diskPath_(std::move(diskPath)), facts_(std::make_shared<const Map>()) {}

QString FolderScanCache::defaultPath() {
    return XdgPaths::cacheHome() + QStringLiteral("/orvella-vividu/music-folder.cache");
}

QByteArray FolderScanCache::serialize(const QString& folder, const Map& facts) {
    QByteArray out(magic);
    putText(out, folder.toStdString());
    putNumber(out, facts.size());
    for (const auto& [path, fact] : facts) {
        const SourceSong& item = fact->item;
        putText(out, path);
        putNumber(out, static_cast<uint64_t>(fact->size));
        putNumber(out, static_cast<uint64_t>(fact->modifiedNs));
        // The "has" bits tell a missing value from an empty one. Missing texts are still written,
        // as empty, so each entry has the same sequence of fields.
        const auto flag = [](bool on, Flag which) { return on ? static_cast<uint64_t>(which) : uint64_t{0}; };
        putNumber(out, flag(item.drmProtected, drm) | flag(item.needsConversion, needsConversion) |
                           flag(item.artistName.has_value(), hasArtist) | flag(item.albumTitle.has_value(), hasAlbum) |
                           flag(item.mediaKind == SourceSong::kindSong, song) |
                           flag(item.albumArtistName.has_value(), hasAlbumArtist) |
                           flag(item.genre.has_value(), hasGenre));
        putNumber(out, item.persistentID);
        putNumber(out, static_cast<uint64_t>(item.totalTimeMs));
        putNumber(out, item.fileSize);
        putText(out, item.title);
        putText(out, item.artistName.value_or(std::string()));
        putText(out, item.albumTitle.value_or(std::string()));
        putText(out, item.albumArtistName.value_or(std::string()));
        // Two numbers share one field: disc 2, track 5 is stored as 2 * 2^32 + 5 = 8589934597. The
        // cast to 32 bits comes first, or a negative track would spread its sign over the disc's
        // half.
        putNumber(out, static_cast<uint64_t>(static_cast<uint32_t>(item.discNumber)) << 32 |
                           static_cast<uint32_t>(item.trackNumber));
        putText(out, item.genre.value_or(std::string()));
        putNumber(out, static_cast<uint64_t>(static_cast<uint32_t>(item.year)) << 32 |
                           static_cast<uint32_t>(item.bitRate));
        putNumber(out, static_cast<uint64_t>(item.addedAt));
    }
    return out;
}

// Gives null unless the whole file reads well and belongs to `folder`; a partly read map is never
// returned.
std::shared_ptr<const FolderScanCache::Map> FolderScanCache::parse(const QByteArray& bytes, const QString& folder) {
    Reader in(bytes);
    std::string storedFolder;
    uint64_t count = 0;
    if (!in.skip(magic) || !in.text(&storedFolder) || storedFolder != folder.toStdString() || !in.number(&count)) {
        return nullptr;
    }
    auto facts = std::make_shared<Map>();
    // The count comes from the file, so nothing is reserved for it: one that is too high ends at
    // the first field that is short.
    for (uint64_t i = 0; i < count; ++i) {
        std::string path, artist, album, albumArtist, genre;
        uint64_t size = 0, modified = 0, flags = 0, duration = 0, fileSize = 0, numbers = 0, more = 0, added = 0;
        auto shared = std::make_shared<Facts>();
        Facts& fact = *shared;
        // The reads must stand in the order `serialize` writes them; || runs them left to right
        // and stops at the first failure.
        if (!in.text(&path) || !in.number(&size) || !in.number(&modified) || !in.number(&flags) ||
            !in.number(&fact.item.persistentID) || !in.number(&duration) || !in.number(&fileSize) || !in.text(&fact.item.title) || !in.text(&artist) ||
            !in.text(&album) || !in.text(&albumArtist) || !in.number(&numbers) || !in.text(&genre) ||
            !in.number(&more) || !in.number(&added)) {
            return nullptr;
        }
        fact.size = static_cast<int64_t>(size);
        fact.modifiedNs = static_cast<int64_t>(modified);
        fact.item.mediaKind = flags & song ? SourceSong::kindSong : SourceSong::kindOther;
        fact.item.drmProtected = flags & drm;
        fact.item.needsConversion = flags & needsConversion;
        fact.item.totalTimeMs = static_cast<int64_t>(duration);
        fact.item.fileSize = fileSize;
        if (flags & hasArtist) {
            fact.item.artistName = std::move(artist);
        }
        if (flags & hasAlbum) {
            fact.item.albumTitle = std::move(album);
        }
        if (flags & hasAlbumArtist) {
            fact.item.albumArtistName = std::move(albumArtist);
        }
        fact.item.discNumber = static_cast<int>(numbers >> 32);
        fact.item.trackNumber = static_cast<int>(numbers & 0xffffffffu);
        if (flags & hasGenre) {
            fact.item.genre = std::move(genre);
        }
        fact.item.year = static_cast<int>(more >> 32);
        fact.item.bitRate = static_cast<int>(more & 0xffffffffu);
        fact.item.addedAt = static_cast<int64_t>(added);
        // Strictly rising, so a path listed twice is refused as well. The folder load pairs this
        // list with its own sorted files in a single pass and would miss entries that are out of
        // order.
        if (!facts->empty() && !(facts->back().first < path)) {
            return nullptr; // out of order: not what serialize wrote
        }
        facts->emplace_back(std::move(path), std::move(shared));
    }
    // Bytes left over after the last entry also make the file unusable.
    return in.atEnd() ? facts : nullptr;
}

std::shared_ptr<const FolderScanCache::Map> FolderScanCache::previous(const QString& folder) {
    std::lock_guard guard(lock_);
    if (folder_ == folder) {
        return facts_;
    }
    if (!diskRead_ && !diskPath_.isEmpty()) {
        // Set before the attempt, so a missing, damaged or foreign file is not tried again.
        diskRead_ = true; // only the first load after a start may need it
        QFile file(diskPath_);
        if (file.open(QIODevice::ReadOnly)) {
            if (std::shared_ptr<const Map> stored = parse(file.readAll(), folder)) {
                folder_ = folder;
                facts_ = std::move(stored);
                return facts_;
            }
        }
    }
    // A new empty map, because `facts_` belongs to another folder here.
    return std::make_shared<const Map>();
}

void FolderScanCache::publish(const QString& folder, std::shared_ptr<const Map> facts, bool changed) {
    std::lock_guard guard(lock_);
    // Compared before `folder_` is overwritten below.
    const bool sameFolder = folder_ == folder;
    // Facts from a finished load are newer than the disk's, so `previous` must not read the file
    // after this.
    diskRead_ = true;
    folder_ = folder;
    facts_ = std::move(facts);
    // Memory is already up to date here; only the write is skipped.
    if (diskPath_.isEmpty() || (sameFolder && !changed)) {
        return;
    }
    // The file is only a head start for the next run (every fact is checked against the file it
    // came from), so after the first write it is refreshed at most once a minute.
    const auto now = std::chrono::steady_clock::now();
    // A change of folder does not wait, since the file on disk is then of no use to the new
    // folder.
    if (sameFolder && lastWrite_ && now - *lastWrite_ < std::chrono::minutes(1)) {
        return;
    }
    lastWrite_ = now;
    // It lists a person's music: the folder and the file are private to this user.
    const QString folderPath = QFileInfo(diskPath_).absolutePath();
    QDir().mkpath(folderPath);
    ::chmod(QFile::encodeName(folderPath).constData(), 0700);
    // Whole or not at all (made private from the start); a failed write is tried again at a
    // later publish, and the facts in memory serve meanwhile.
    if (WholeFile::write(diskPath_, serialize(folder, *facts_), false)) {
        lastWrite_.reset();
    }
}

std::optional<uint64_t> FolderScanCache::device(const QString& folder) {
    std::lock_guard guard(lock_);
    // `deviceFolder_` is empty until the first setDevice, so an empty `folder` would match it and
    // return a device of 0 that was never set.
    return deviceFolder_ == folder && !folder.isEmpty() ? std::optional(device_) : std::nullopt;
}

void FolderScanCache::setDevice(const QString& folder, uint64_t device) {
    // Only one folder is remembered: setting another forgets the one before.
    std::lock_guard guard(lock_);
    deviceFolder_ = folder;
    device_ = device;
}
