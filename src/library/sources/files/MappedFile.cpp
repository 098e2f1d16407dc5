#include "library/sources/files/MappedFile.h"

#include <QFile>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString systemError(const QString& path) { return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)); }

// The mappings whose faults are ours to mend. A file that another program cuts short (a copy over
// it, a restore, a sync) leaves pages of its mapping with nothing behind them, and touching one
// raises SIGBUS, which would end the bridge. The handler puts a page of zeros in its place, notes
// that the file was cut short, and lets the reader go on to the end of its walk, whose result is
// then dropped. Slots are claimed and read without locks: the handler may run on any thread.
struct Region {
    std::atomic<uintptr_t> start{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<std::atomic<bool>*> cutShort{nullptr};
};
std::array<Region, 64> regions;
struct sigaction previousAction {};

void onBusError(int signal, siginfo_t* info, void* context) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Region& region : regions) {
        const uintptr_t start = region.start.load(std::memory_order_acquire);
        if (start != 0 && address >= start && address < region.end.load(std::memory_order_acquire)) {
            static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
            // The raw system call: nothing of the C library's or a sanitizer's in a signal handler.
            const long mapped = ::syscall(SYS_mmap, address & ~(page - 1), page, PROT_READ,
                                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
            if (mapped != -1) {
                if (std::atomic<bool>* flag = region.cutShort.load(std::memory_order_acquire)) {
                    flag->store(true, std::memory_order_release);
                }
                return; // the access is made again, and reads zeros
            }
        }
    }
    // Not a mapping of ours: what would have happened without this handler.
    if (previousAction.sa_flags & SA_SIGINFO) {
        if (previousAction.sa_sigaction) {
            previousAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    ::signal(signal, SIG_DFL); // the fault happens again, and ends the process as it would have
}

void installHandler() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousAction);
    });
}

Region* claim(const char* data, size_t size, std::atomic<bool>* cutShort) {
    installHandler();
    for (Region& region : regions) {
        uintptr_t free = 0;
        if (region.start.compare_exchange_strong(free, UINTPTR_MAX, std::memory_order_acq_rel)) {
            region.cutShort.store(cutShort, std::memory_order_release);
            region.end.store(reinterpret_cast<uintptr_t>(data) + size, std::memory_order_release);
            region.start.store(reinterpret_cast<uintptr_t>(data), std::memory_order_release);
            return &region;
        }
    }
    return nullptr; // more files mapped at once than slots: this one is read unguarded
}

void release(Region* region) {
    if (region) {
        region->start.store(UINTPTR_MAX, std::memory_order_release); // no match while it is emptied
        region->end.store(0, std::memory_order_release);
        region->cutShort.store(nullptr, std::memory_order_release);
        region->start.store(0, std::memory_order_release);
    }
}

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
    region_ = claim(data_, size_, &cutShort_);
}

MappedFile::~MappedFile() {
    if (data_) {
        release(static_cast<Region*>(region_));
        ::munmap(const_cast<char*>(data_), size_);
    }
    if (ownsFd_ && fd_ >= 0) {
        ::close(fd_);
    }
}

void MappedFile::letGo(size_t offset) {
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    if (data_ && offset >= page) {
        ::madvise(const_cast<char*>(data_), std::min(offset, size_) / page * page, MADV_DONTNEED);
    }
}
