#include "library/snapshot/SnapshotBuilder.h"

#include "library/snapshot/TrackRules.h"

#include "base/ParallelFor.h"
#include "library/snapshot/TrackStore.h"

#include <chrono>
#include <limits>
#include <algorithm>
#include <unordered_set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TrackRules;

namespace {

enum class Verdict : uint8_t { ignored, protectedSong, excluded, candidate, convertible };

// The tests that need no file system, in their fixed order.
Verdict classify(const SourceSong& item, std::string* suffix, bool converting) {
    if (item.mediaKind != SourceSong::kindSong) {
        return Verdict::ignored;
    }
    if (item.drmProtected) {
        return Verdict::protectedSong;
    }
    if (item.location) {
        *suffix = lowercaseExtension(*item.location);
        if (*suffix == "m4p") {
            return Verdict::protectedSong;
        }
    }
    if (!item.location) {
        return Verdict::excluded;
    }
    if (item.needsConversion || item.segment || isConvertibleSuffix(*suffix)) {
        return converting ? Verdict::convertible : Verdict::excluded;
    }
    return isServableSuffix(*suffix) ? Verdict::candidate : Verdict::excluded;
}

// Where a candidate's file was found, and for a song to convert, what the cache holds.
struct FoundFile {
    enum class State : uint8_t { missing, asWritten, respelled } state = State::missing;
    std::string path;  // respelled: the file's real path
    int64_t size = 0;  // respelled: the real file's size
    ConvertedCache::Lookup converted;
};

FoundFile findFile(const std::string& location, const std::optional<SongSegment>& segment, bool asWritten,
                   bool convertible, PathResolver& resolver, const ConvertedCache& cache) {
    FoundFile found;
    if (asWritten) {
        found.state = FoundFile::State::asWritten;
    } else if (struct stat info {}; std::optional<std::string> real = resolver.findRespelled(location, &info)) {
        found.state = FoundFile::State::respelled;
        found.path = std::move(*real);
        found.size = static_cast<int64_t>(info.st_size);
    }
    if (convertible && found.state != FoundFile::State::missing) {
        found.converted = cache.lookup(found.state == FoundFile::State::respelled ? found.path : location, segment);
        if (found.converted.state == ConvertedCache::Lookup::State::unreadable) {
            found.state = FoundFile::State::missing;
        }
    }
    return found;
}

// The folder that a slice's songs share, open for looking at its files by the rest of their
// paths: the kernel walks the folders above it once for the slice instead of once for each song.
class SharedFolder {
public:
    // The songs' files: the locations of `items` at `candidates[start]` up to `candidates[stop]`,
    // absolute paths; none shared but the root: no folder is opened.
    SharedFolder(const std::vector<SourceSong>& items, const std::vector<size_t>& candidates, size_t start, size_t stop) {
        std::string_view shared;
        for (size_t i = start; i < stop; ++i) {
            const std::string& path = *items[candidates[i]].location;
            if (i == start) {
                shared = path;
            }
            size_t same = 0;
            while (same < shared.size() && same < path.size() && shared[same] == path[same]) {
                ++same;
            }
            shared = shared.substr(0, same);
        }
        const size_t slash = shared.rfind('/');
        if (slash == std::string_view::npos || slash == 0 || shared[0] != '/') {
            return;
        }
        length_ = slash + 1;
        const std::string folder(shared.substr(0, length_));
        fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    ~SharedFolder() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    // Whether the file at `path` (one of the paths given) is there, as access(2) says.
    bool exists(const std::string& path) const {
        if (fd_ < 0 || path.size() <= length_) {
            return TrackRules::fileExists(path);
        }
        return ::faccessat(fd_, path.c_str() + length_, F_OK, 0) == 0;
    }

private:
    int fd_ = -1;
    size_t length_ = 0;
};

// Whether `exists` is the file system's own check, which may then be made the faster way.
bool checksTheFileSystem(const ExistsCheck& exists) {
    using Check = bool (*)(const std::string&);
    const Check* check = exists.target<Check>();
    return check && *check == &TrackRules::fileExists;
}

// Looks up every candidate's file, spread over the pool: with a large library, looking up every
// file is a good part of the load.
std::vector<FoundFile> checkFiles(const std::vector<SourceSong>& items, const std::vector<size_t>& candidates,
                                  const std::vector<Verdict>& verdicts, const ExistsCheck& exists,
                                  PathResolver& resolver, const ConvertedCache& cache) {
    std::vector<FoundFile> found(candidates.size());
    const bool fileSystem = checksTheFileSystem(exists);
    // In slices, so that the hand-out costs nothing next to the file system's answers.
    constexpr size_t slice = 512;
    parallelFor((candidates.size() + slice - 1) / slice, [&](size_t n) {
        const size_t start = n * slice;
        const size_t stop = std::min(start + slice, candidates.size());
        const SharedFolder folder(items, candidates, start, fileSystem ? stop : start);
        for (size_t i = start; i < stop; ++i) {
            const size_t item = candidates[i];
            const std::string& location = *items[item].location;
            const bool asWritten = !exists || (fileSystem ? folder.exists(location) : exists(location));
            found[i] = findFile(location, items[item].segment, asWritten, verdicts[item] == Verdict::convertible, resolver,
                                cache);
        }
    });
    return found;
}

// The file name without its extension: the title of a song whose title is empty.
std::string fileStem(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    return TrackRules::nameText(name);
}

// The track of an item whose file was found (`converted`: offered through its ready copy), kept
// in `store` with its texts.
const VividuTrack* makeTrack(const SourceSong& item, const FoundFile& file, bool converted, const std::string& id,
                             const std::string& suffix, TrackStore& store) {
    VividuTrack track;
    track.id = id.c_str();
    const std::string stem = item.title.empty() ? fileStem(*item.location) : std::string();
    track.title = item.title.empty() ? stem.c_str() : item.title.c_str();
    // An empty name is no name: the song has no artist or album, as when the source had none.
    if (item.artistName && !item.artistName->empty()) {
        track.artist = item.artistName->c_str();
    }
    if (item.albumTitle && !item.albumTitle->empty()) {
        track.album = item.albumTitle->c_str();
    }
    if (item.albumArtistName && !item.albumArtistName->empty()) {
        track.albumArtist = item.albumArtistName->c_str();
    }
    if (item.genre && !item.genre->empty()) {
        track.genre = item.genre->c_str();
    }
    const auto small = [](int value) { return static_cast<int16_t>(std::clamp(value, 0, 32767)); };
    track.trackNumber = small(item.trackNumber);
    track.discNumber = small(item.discNumber);
    track.year = small(item.year);
    track.bitRate = std::max(0, item.bitRate);
    track.addedAt = std::max<int64_t>(0, item.addedAt);
    track.durationSeconds = item.totalTimeMs / 1000;
    const bool respelled = file.state == FoundFile::State::respelled;
    if (converted) {
        track.converted = true;
        track.suffix = "m4a";
        track.location = file.converted.readyPath.c_str();
        track.sizeBytes = file.converted.readySize;
        // A CUE sheet's track is its copy: the file it was cut from holds the whole album.
        track.segment = item.segment.has_value();
        track.original = respelled ? file.path.c_str() : item.location->c_str();
    } else {
        track.suffix = suffix.c_str();
        track.location = respelled ? file.path.c_str() : item.location->c_str();
        // The library's size for a file found as written, as always; the real one otherwise.
        // A size beyond what a signed 64-bit number holds is reported as the largest one.
        track.sizeBytes = respelled ? file.size
                          : item.fileSize > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                              ? std::numeric_limits<int64_t>::max()
                              : static_cast<int64_t>(item.fileSize);
    }
    return store.add(track).get();
}

} // namespace

SnapshotBuilder::SnapshotBuilder(ExistsCheck exists, ConvertedCache converted)
    : exists_(std::move(exists)), converted_(std::move(converted)), store_(TrackStore::create()) {}

SnapshotRef SnapshotBuilder::build(const SourceLibrary& library, const ExistsCheck& exists,
                                   const ConvertedCache& converted) {
    SnapshotBuilder builder(exists, converted);
    builder.addItems(library.songs);
    return builder.finish(library.playlists);
}

void SnapshotBuilder::addItems(std::vector<SourceSong> items) {
    const size_t count = items.size();
    if (count > 0) {
        table_.reset(); // made again in finish, with these songs
    }
    std::vector<Verdict> verdicts(count);
    std::vector<std::string> suffixes(count);
    std::vector<size_t> candidates;
    for (size_t i = 0; i < count; ++i) {
        verdicts[i] = classify(items[i], &suffixes[i], converted_.enabled());
        if (verdicts[i] == Verdict::candidate || verdicts[i] == Verdict::convertible) {
            candidates.push_back(i);
        }
    }
    std::vector<FoundFile> present = checkFiles(items, candidates, verdicts, exists_, resolver_, converted_);

    using Cached = ConvertedCache::Lookup::State;
    size_t nextCandidate = 0;
    for (size_t i = 0; i < count; ++i) {
        SourceSong& item = items[i];
        switch (verdicts[i]) {
        case Verdict::ignored: continue;
        case Verdict::protectedSong:
            ++drm_;
            ++excluded_;
            continue;
        case Verdict::excluded: ++excluded_; continue;
        case Verdict::candidate:
        case Verdict::convertible: break;
        }
        FoundFile& file = present[nextCandidate];
        ++nextCandidate;
        if (file.state == FoundFile::State::missing) {
            ++excluded_;
            continue;
        }
        const bool respelled = file.state == FoundFile::State::respelled;
        const std::string& source = respelled ? file.path : *item.location;
        if (respelled) {
            ++snapshot_->respelledCount;
            if (snapshot_->respelledExamples.size() < LibrarySnapshot::respelledExampleLimit) {
                snapshot_->respelledExamples.emplace_back(*item.location, source);
            }
        }
        std::string id = identifier(item.persistentID);
        // A later item with the same identifier replaces the earlier one, whatever either is.
        if (!waiting_.empty()) {
            waiting_.erase(id);
        }
        const bool convertible = verdicts[i] == Verdict::convertible;
        if (convertible && file.converted.state != Cached::ready) { // a song waiting for its copy
            byID_.erase(item.persistentID);
            if (file.converted.state == Cached::failed) {
                ++snapshot_->unconvertibleCount;
                ++excluded_;
            } else {
                std::string title = item.title.empty() ? fileStem(*item.location) : std::move(item.title);
                waiting_.emplace(std::move(id), ConversionJob{file.converted.key, source, std::move(title),
                                                              item.artistName, item.albumTitle, item.totalTimeMs,
                                                              item.segment});
            }
            continue;
        }
        if (item.coverFile) {
            snapshot_->playerCovers.insert_or_assign(id, *item.coverFile);
        }
        const VividuTrack* track = makeTrack(item, file, convertible, id, suffixes[i], *store_);
        byID_.insert_or_assign(item.persistentID, Added{track, false});
    }
}

void SnapshotBuilder::songsRead() {
    std::vector<TrackRef> tracks;
    tracks.reserve(byID_.size());
    for (const auto& [id, added] : byID_) {
        tracks.push_back(TrackRef(store_, added.track));
    }
    table_.emplace();
    table_->assign(std::move(tracks));
}

void SnapshotBuilder::planConversions(std::vector<std::vector<const std::string*>> waitingByPlaylist) {
    // The playlists nearest to complete first; songs that no playlist holds are not converted.
    std::stable_sort(waitingByPlaylist.begin(), waitingByPlaylist.end(),
                     [](const auto& a, const auto& b) { return a.size() < b.size(); });
    auto plan = std::make_shared<ConversionPlan>();
    std::unordered_map<const std::string*, uint32_t> jobIndex;
    for (const auto& waiting : waitingByPlaylist) {
        std::vector<uint32_t> indexes;
        for (const std::string* id : waiting) {
            auto [at, added] = jobIndex.emplace(id, static_cast<uint32_t>(plan->jobs.size()));
            if (added) {
                plan->jobs.push_back(std::move(waiting_.at(*id)));
            }
            indexes.push_back(at->second);
        }
        plan->playlists.push_back(std::move(indexes));
    }
    // Waiting songs are left out until ready, like those that no playlist holds.
    snapshot_->waitingCount = static_cast<int64_t>(plan->jobs.size());
    excluded_ += static_cast<int64_t>(waiting_.size());
    if (!plan->jobs.empty()) {
        snapshot_->conversions = std::move(plan);
    }
    waiting_.clear();
}

SnapshotRef SnapshotBuilder::finish(const std::vector<SourcePlaylist>& playlists) {
    // Each playlist's songs waiting for conversion, in its order, each once.
    std::vector<std::vector<const std::string*>> waitingByPlaylist;
    for (const SourcePlaylist& playlist : playlists) {
        if (!playlist.visible || playlist.kind == SourcePlaylist::kindFolder ||
            playlist.distinguishedKind != 0 || playlist.primary) {
            continue;
        }
        VividuPlaylist offered;
        std::vector<const std::string*> waiting;
        std::unordered_set<const std::string*> seen;
        for (uint64_t itemID : playlist.items) {
            const auto found = byID_.find(itemID);
            if (found != byID_.end()) {
                offered.tracks.push_back(TrackRef(store_, found->second.track));
                found->second.inPlaylist = true;
                continue;
            }
            if (waiting_.empty()) {
                continue;
            }
            if (const auto job = waiting_.find(identifier(itemID)); job != waiting_.end() && seen.insert(&job->first).second) {
                waiting.push_back(&job->first);
            }
        }
        if (!waiting.empty()) {
            waitingByPlaylist.push_back(std::move(waiting));
            ++snapshot_->playlistsConverting;
            snapshot_->playlistsHeldBack += offered.tracks.empty() ? 1 : 0;
        }
        if (offered.tracks.empty()) {
            continue;
        }
        offered.id = identifier(playlist.persistentID);
        offered.name = playlist.name;
        snapshot_->playlists.push_back(std::move(offered));
    }
    planConversions(std::move(waitingByPlaylist));
    if (!table_) {
        songsRead();
    }
    // Songs the watch could play but no offered playlist holds: the watch never sees them.
    int64_t inPlaylists = 0;
    for (const auto& [id, added] : byID_) {
        inPlaylists += added.inPlaylist ? 1 : 0;
    }
    byID_ = {};
    store_->sealed();
    snapshot_->trackByID = std::move(*table_);
    table_.reset();
    snapshot_->servableTrackCount = static_cast<int64_t>(snapshot_->trackByID.size());
    snapshot_->songsInNoPlaylist = snapshot_->servableTrackCount - inPlaylists;
    snapshot_->excludedCount = excluded_;
    snapshot_->drmCount = drm_;
    snapshot_->builtAt = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
    return std::move(snapshot_);
}
