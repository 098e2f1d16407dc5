#include "library/SnapshotBuilder.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <limits>
#include <algorithm>
#include <sys/stat.h>

using namespace TrackRules;

namespace {

enum class Verdict : uint8_t { ignored, protectedSong, excluded, candidate };

// The tests that need no file system, in their fixed order.
Verdict classify(const MediaItem& item, std::string* suffix) {
    if (item.mediaKind != MediaItem::kindSong) {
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
    if (!item.location || !isServableSuffix(*suffix)) {
        return Verdict::excluded;
    }
    return Verdict::candidate;
}

// Where a candidate's file was found.
struct FoundFile {
    enum class State : uint8_t { missing, asWritten, respelled } state = State::missing;
    std::string path;  // respelled: the file's real path
    int64_t size = 0;  // respelled: the real file's size
};

FoundFile findFile(const std::string& location, const ExistsCheck& exists, PathResolver& resolver) {
    FoundFile found;
    if (exists(location)) {
        found.state = FoundFile::State::asWritten;
    } else if (std::optional<std::string> real = resolver.findRespelled(location)) {
        struct stat info {};
        if (::stat(real->c_str(), &info) == 0) {
            found.state = FoundFile::State::respelled;
            found.path = std::move(*real);
            found.size = static_cast<int64_t>(info.st_size);
        }
    }
    return found;
}

// Looks up every candidate's file, spread over the pool: with a large library, looking up every
// file is a good part of the load.
std::vector<FoundFile> checkFiles(const std::vector<MediaItem>& items, const std::vector<size_t>& candidates,
                                  const ExistsCheck& exists, PathResolver& resolver, QThreadPool* pool) {
    std::vector<FoundFile> found(candidates.size());
    // In slices, so that the hand-out costs nothing next to the file system's answers.
    constexpr size_t slice = 512;
    std::vector<size_t> starts((candidates.size() + slice - 1) / slice);
    for (size_t n = 0; n < starts.size(); ++n) {
        starts[n] = n * slice;
    }
    QtConcurrent::blockingMap(pool, starts, [&](size_t start) {
        for (size_t i = start; i < std::min(start + slice, candidates.size()); ++i) {
            found[i] = findFile(*items[candidates[i]].location, exists, resolver);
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
    return name;
}

} // namespace

SnapshotBuilder::SnapshotBuilder(ExistsCheck exists, QThreadPool* pool)
    : exists_(std::move(exists)), pool_(pool ? pool : QThreadPool::globalInstance()) {}

SnapshotRef SnapshotBuilder::build(const MusicLibrary& library, const ExistsCheck& exists) {
    SnapshotBuilder builder(exists);
    builder.addItems(library.allMediaItems);
    return builder.finish(library.allPlaylists);
}

void SnapshotBuilder::addItems(const std::vector<MediaItem>& items) {
    const size_t count = items.size();
    std::vector<Verdict> verdicts(count);
    std::vector<std::string> suffixes(count);
    std::vector<size_t> candidates;
    for (size_t i = 0; i < count; ++i) {
        verdicts[i] = classify(items[i], &suffixes[i]);
        if (verdicts[i] == Verdict::candidate) {
            candidates.push_back(i);
        }
    }
    std::vector<FoundFile> present = checkFiles(items, candidates, exists_, resolver_, pool_);

    size_t nextCandidate = 0;
    for (size_t i = 0; i < count; ++i) {
        const MediaItem& item = items[i];
        switch (verdicts[i]) {
        case Verdict::ignored: continue;
        case Verdict::protectedSong:
            ++drm_;
            ++excluded_;
            continue;
        case Verdict::excluded: ++excluded_; continue;
        case Verdict::candidate: break;
        }
        FoundFile& file = present[nextCandidate++];
        if (file.state == FoundFile::State::missing) {
            ++excluded_;
            continue;
        }
        auto track = std::make_shared<VividuTrack>();
        track->id = identifier(item.persistentID);
        track->title = item.title.empty() ? fileStem(*item.location) : item.title;
        track->artist = item.artistName;
        track->album = item.albumTitle;
        track->durationSeconds = item.totalTimeMs / 1000;
        // A size beyond what a signed 64-bit number holds is reported as the largest one.
        track->sizeBytes = item.fileSize > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                               ? std::numeric_limits<int64_t>::max()
                               : static_cast<int64_t>(item.fileSize);
        track->suffix = std::move(suffixes[i]);
        track->location = *item.location;
        if (file.state == FoundFile::State::respelled) {
            track->sizeBytes = file.size;
            track->location = std::move(file.path);
            ++snapshot_->respelledCount;
            if (snapshot_->respelledExamples.size() < LibrarySnapshot::respelledExampleLimit) {
                snapshot_->respelledExamples.emplace_back(*item.location, track->location);
            }
        }
        // A later item with the same identifier replaces the earlier one.
        auto [at, inserted] = snapshot_->trackByID.insert(track);
        if (!inserted) {
            snapshot_->trackByID.erase(at);
            snapshot_->trackByID.insert(std::move(track));
        }
    }
}

SnapshotRef SnapshotBuilder::finish(const std::vector<MediaPlaylist>& playlists) {
    for (const MediaPlaylist& playlist : playlists) {
        if (!playlist.visible || playlist.kind == MediaPlaylist::kindFolder ||
            playlist.distinguishedKind != 0 || playlist.primary) {
            continue;
        }
        VividuPlaylist offered;
        for (uint64_t itemID : playlist.items) {
            const auto found = snapshot_->trackByID.find(std::string_view(identifier(itemID)));
            if (found != snapshot_->trackByID.end()) {
                offered.tracks.push_back(*found);
            }
        }
        if (offered.tracks.empty()) {
            continue;
        }
        offered.id = identifier(playlist.persistentID);
        offered.name = playlist.name;
        snapshot_->playlists.push_back(std::move(offered));
    }
    snapshot_->servableTrackCount = static_cast<int64_t>(snapshot_->trackByID.size());
    snapshot_->excludedCount = excluded_;
    snapshot_->drmCount = drm_;
    return std::move(snapshot_);
}
