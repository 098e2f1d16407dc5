/*
 * Packs tracks and their texts into blocks that are never moved or freed singly, so plain pointers
 * into them hold as long as the store. `add` copies the texts first, then places the track beside
 * them and returns a reference that owns the store.
 */
#include "library/snapshot/TrackStore.h"

#include <cstring>

std::shared_ptr<TrackStore> TrackStore::create() {
    return std::shared_ptr<TrackStore>(new TrackStore());
}

TrackRef TrackStore::keep(const VividuTrack& track) {
    // The local store pointer ends here, but the returned track keeps the store alive.
    return create()->add(track);
}

void* TrackStore::allocate(size_t size, size_t alignment) {
    // Bytes to the next aligned address: at an address 5 past a multiple of 8, alignment 8 skips
    // 3. The outer remainder turns a full step into 0.
    const size_t skip = (alignment - reinterpret_cast<uintptr_t>(free_) % alignment) % alignment;
    if (free_ == nullptr || skip + size > left_) {
        if (size > blockSize / 4) { // a long text: a block of its own, the current one kept
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
            return blocks_.back().get();
        }
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
        free_ = blocks_.back().get();
        left_ = blockSize;
        // Recurses once at most: the size is within a quarter of the fresh block.
        return allocate(size, alignment);
    }
    void* at = free_ + skip;
    free_ += skip + size;
    left_ -= skip + size;
    return at;
}

const char* TrackStore::copy(std::string_view text) {
    char* at = static_cast<char*>(allocate(text.size() + 1, 1));
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    return at;
}

const char* TrackStore::shared(std::string_view text) {
    if (const auto found = shared_.find(text); found != shared_.end()) {
        return found->data();
    }
    const char* kept = copy(text);
    // The key views the kept copy, not the argument, whose text may go after the call.
    shared_.insert(std::string_view(kept, text.size()));
    return kept;
}

TrackRef TrackStore::add(const VividuTrack& track) {
    VividuTrack copied = track;
    copied.id = copy(track.id);
    copied.title = copy(track.title);
    if (track.artist) {
        copied.artist = shared(*track.artist);
    }
    if (track.album) {
        copied.album = shared(*track.album);
    }
    if (track.albumArtist) {
        copied.albumArtist = shared(*track.albumArtist);
    }
    if (track.genre) {
        copied.genre = shared(*track.genre);
    }
    copied.suffix = shared(track.suffix);
    copied.location = copy(track.location);
    if (track.original) {
        copied.original = copy(*track.original);
    }
    // Blocks are released as plain characters and no track destructor runs, so `VividuTrack` must
    // own nothing that needs one.
    auto* kept = new (allocate(sizeof(VividuTrack), alignof(VividuTrack))) VividuTrack(copied);
    return TrackRef(shared_from_this(), kept);
}

void TrackStore::sealed() {
    // Adding still works afterwards, but a text kept earlier is then stored again.
    shared_ = {};
}
