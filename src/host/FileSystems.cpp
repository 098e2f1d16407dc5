/*
 * Asks the kernel where a file lives and how readily it can be read: whether its file system is a
 * network kind, whether a byte range is already in memory, and which mount point holds a path. The
 * two network queries reach the file by path or by descriptor and share one table lookup. Only the
 * mount lookup keeps changing state between calls, a list of mount points guarded by its own
 * mutex.
 */
#include "host/FileSystems.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace FileSystems {

namespace {

std::optional<std::string> kindOf(const struct statfs& info) {
    // The magic numbers of linux/magic.h.
    static const struct {
        uint32_t magic;
        const char* name;
    } kinds[] = {
        {0x6969, "nfs"},           {0x517B, "smb"},  {0xFE534D42, "smb"},  {0xFF534D42, "cifs"},
        {0x65735546, "fuse"},      {0x01021997, "9p"}, {0x5346414F, "afs"}, {0x00C36400, "ceph"},
        {0x73757245, "coda"},      {0x564C, "ncp"},
    };
    // The width and sign of f_type vary by platform; cutting it to 32 unsigned bits lets values
    // with the top bit set, such as 0xFE534D42, match.
    const uint32_t type = static_cast<uint32_t>(info.f_type);
    for (const auto& kind : kinds) {
        if (kind.magic == type) {
            return std::string(kind.name);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> networkKind(const std::string& path) {
    struct statfs info {};
    // A failed query gives the same empty answer as a file system not in the table.
    if (::statfs(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return kindOf(info);
}

std::optional<std::string> networkKindOf(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) {
        return std::nullopt;
    }
    return kindOf(info);
}

bool pagesCached(int fd, int64_t offset, int64_t length) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return false;
    }
    length = std::min<int64_t>(length, info.st_size - offset); // past the end there is nothing to read
    if (length <= 0) {
        return true;
    }
    static const int64_t page = ::sysconf(_SC_PAGESIZE);
    // mmap takes only page-aligned offsets, so the range grows downwards: with 4096-byte pages,
    // offset 5000 and length 4000 give start 4096, span 4904 and two entries in `resident`.
    const int64_t start = offset / page * page;
    const auto span = static_cast<size_t>(offset + length - start);
    // Nothing ever reads the mapping: a file cut short meanwhile cannot fault here.
    void* mapped = ::mmap(nullptr, span, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(start));
    if (mapped == MAP_FAILED) {
        return false;
    }
    std::vector<unsigned char> resident((span + page - 1) / page);
    const bool known = ::mincore(mapped, span, resident.data()) == 0;
    ::munmap(mapped, span);
    return known && std::all_of(resident.begin(), resident.end(), [](unsigned char bit) { return bit & 1; });
}

std::string laneOf(const std::string& path) {
    static std::mutex lock;
    static std::vector<std::string> mounts;
    static std::chrono::steady_clock::time_point readAt;
    std::lock_guard guard(lock);
    const auto now = std::chrono::steady_clock::now();
    // A mount change may go unnoticed for up to five seconds; an empty list is read again at every
    // call.
    if (mounts.empty() || now - readAt > std::chrono::seconds(5)) {
        readAt = now;
        mounts.clear();
        std::ifstream table("/proc/self/mountinfo");
        std::string line;
        while (std::getline(table, line)) {
            // "36 35 98:0 /mnt1 /mnt/parent rw ...": the fifth field, with spaces written as \040.
            std::istringstream fields(line);
            std::string skip, point;
            fields >> skip >> skip >> skip >> skip >> point;
            std::string unescaped;
            for (size_t at = 0; at < point.size(); ++at) {
                if (point.compare(at, 4, "\\040") == 0) {
                    unescaped += ' ';
                    at += 3;
                } else {
                    unescaped += point[at];
                }
            }
            point = std::move(unescaped);
            if (!point.empty()) {
                mounts.push_back(point);
            }
        }
    }
    // Matching is on text alone, so a relative path falls back to "/".
    std::string best = "/";
    for (const std::string& point : mounts) {
        // The slash test keeps "/mnt/a" from claiming "/mnt/ab/x".
        const bool holds = path.compare(0, point.size(), point) == 0 &&
                           (path.size() == point.size() || path[point.size()] == '/' || point == "/");
        if (holds && point.size() > best.size()) {
            best = point;
        }
    }
    return best;
}

} // namespace FileSystems
