#pragma once

#include <cstdint>
#include <memory>

// How far a file being sent is known to be in the page cache, so that the server thread may send
// it without a file-work thread: checked a stretch ahead at a time (one check covers the many
// wake-ups that send it), and again for another file. Server thread only.
class InMemoryStretch {
public:
    // Whether `length` bytes from `offset` of the file open at `fd`, which `file` keeps open, are in
    // memory.
    bool covers(const std::shared_ptr<void>& file, int fd, int64_t offset, int64_t length);

private:
    static constexpr int64_t checkBytes = 8 << 20;
    std::weak_ptr<void> file_; // the file checked; a weak pointer never matches another file
    int64_t until_ = 0;        // its bytes before this offset were found in memory
};
