#pragma once

#include <QString>
#include <atomic>
#include <string_view>

// A library file mapped read-only: the page cache's own pages, where a copy would take as much
// memory again and its first touch of each page. An empty file maps to empty text. Another
// program may cut the file short while it is read: the pages past its new end read as zeros
// then (never the SIGBUS that would end the bridge), and `cutShort` says so, for the reader to
// drop what it read.
class MappedFile {
public:
    // `whole`: read ahead into memory at once (a file read on several threads, in any order);
    // `sequential`: read ahead as a walk from the start goes, and `letGo` drops what it passed.
    enum class Access { whole, sequential };

    // Opens and maps `path`.
    MappedFile(const QString& path, Access access);
    // Maps the open file `fd`, which stays the caller's.
    MappedFile(int fd, const QString& path, Access access);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Why the file could not be opened or mapped; empty when it was.
    const QString& error() const { return error_; }
    std::string_view text() const { return {data_, size_}; }
    // Whether the file was cut short while mapped: what was read of it is not the file.
    bool cutShort() const { return cutShort_.load(std::memory_order_acquire); }
    // The pages before `offset` leave memory (they come back from the page cache when touched
    // again): a walk through the file never has it count whole in the bridge's memory.
    void letGo(size_t offset);

private:
    void map(const QString& path, Access access);

    int fd_ = -1;
    bool ownsFd_ = false;
    const char* data_ = nullptr;
    size_t size_ = 0;
    QString error_;
    void* region_ = nullptr; // the slot that has the bus-error handler mend this mapping
    std::atomic<bool> cutShort_{false};
};
