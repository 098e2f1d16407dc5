/*
 * Maps a file read-only and exposes it as text. Both constructors end in `map`, which records
 * either a mapping or an error, then registers the mapping with BusErrors so that a file cut short
 * sets `cutShort_`. The destructor undoes this in reverse order, closing only a descriptor opened
 * here.
 */
#include "library/sources/files/MappedFile.h"

#include "library/sources/files/BusErrors.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(const QString& path) { return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

MappedFile::MappedFile(const QString& path, Access access) : ownsFd_(true) {
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = systemError(path);
        return;
    }
    map(path, access);
}

MappedFile::MappedFile(int fd, const QString& path, Access access) : fd_(fd) { map(path, access); }

void MappedFile::map(const QString& path, Access access) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        error_ = systemError(path);
        return;
    }
    // `mmap` refuses a length of zero, so an empty file leaves `data_` null and `error_` empty:
    // empty text, not a failure.
    if (info.st_size <= 0) {
        return;
    }
    const size_t size = static_cast<size_t>(info.st_size);
    const int flags = MAP_PRIVATE | (access == Access::whole ? MAP_POPULATE : 0);
    void* mapped = ::mmap(nullptr, size, PROT_READ, flags, fd_, 0);
    if (mapped == MAP_FAILED) {
        error_ = systemError(path);
        return;
    }
    if (access == Access::sequential) {
        ::madvise(mapped, size, MADV_SEQUENTIAL);
    }
    data_ = static_cast<const char*>(mapped);
    size_ = size;
    region_ = BusErrors::guardRegion(data_, size_, &cutShort_);
}

MappedFile::~MappedFile() {
    if (data_) {
        // The slot goes first: once unmapped, these addresses may be given to another mapping,
        // whose faults would then be mended as ours.
        BusErrors::releaseRegion(region_);
        ::munmap(const_cast<char*>(data_), size_);
    }
    if (ownsFd_ && fd_ >= 0) {
        ::close(fd_);
    }
}

void MappedFile::letGo(size_t offset) {
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // Rounded down to whole pages: with 4096-byte pages, offset 10000 drops the first 8192 bytes.
    if (data_ && offset >= page) {
        ::madvise(const_cast<char*>(data_), std::min(offset, size_) / page * page, MADV_DONTNEED);
    }
}
