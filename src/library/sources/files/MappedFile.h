#pragma once

#include <QString>
#include <string_view>

// A library file mapped read-only: the page cache's own pages, where a copy would take as much
// memory again and its first touch of each page. An empty file maps to empty text.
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
};
