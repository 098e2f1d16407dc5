// A pass-through FUSE folder whose files can hang or fail on demand, standing for a USB disk that
// spins up, a network share that stalls, a disk with a bad sector:
//   ov-hangfs SOURCE MOUNTPOINT
// mirrors SOURCE at MOUNTPOINT (read-only) until it is unmounted. While SOURCE/.hold exists, opening
// a file whose name holds "hang-open", and reading past the first bytes of one whose name holds
// "hang-read", wait; while SOURCE/.fail exists, reading past 64 KiB of a file whose name holds
// "eio" fails with EIO; while SOURCE/.gone exists, every look fails with ENOTCONN, as a share whose
// server is gone answers.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string source;

std::string real(const char* path) { return source + path; }

void waitWhileHeld() {
    const std::string hold = source + "/.hold";
    while (::access(hold.c_str(), F_OK) == 0) {
        ::usleep(50000);
    }
}

bool gone() { return ::access((source + "/.gone").c_str(), F_OK) == 0; }

int getattr(const char* path, struct stat* info, fuse_file_info*) {
    if (gone()) {
        return -ENOTCONN;
    }
    return ::lstat(real(path).c_str(), info) == 0 ? 0 : -errno;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    if (gone()) {
        return -ENOTCONN;
    }
    DIR* dir = ::opendir(real(path).c_str());
    if (!dir) {
        return -errno;
    }
    while (const dirent* entry = ::readdir(dir)) {
        fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    }
    ::closedir(dir);
    return 0;
}

int open(const char* path, fuse_file_info* info) {
    if (std::strstr(path, "hang-open")) {
        waitWhileHeld();
    }
    if (gone()) {
        return -ENOTCONN;
    }
    const int fd = ::open(real(path).c_str(), info->flags);
    if (fd < 0) {
        return -errno;
    }
    info->fh = static_cast<uint64_t>(fd);
    return 0;
}

int read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* info) {
    if (std::strstr(path, "hang-read") && offset > 0) {
        waitWhileHeld();
    }
    if (std::strstr(path, "eio") && offset + static_cast<off_t>(size) > 65536 &&
        ::access((source + "/.fail").c_str(), F_OK) == 0) {
        return -EIO;
    }
    const ssize_t n = ::pread(static_cast<int>(info->fh), buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int release(const char*, fuse_file_info* info) {
    ::close(static_cast<int>(info->fh));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE MOUNTPOINT\n", argv[0]);
        return 2;
    }
    char resolved[PATH_MAX];
    if (!::realpath(argv[1], resolved)) {
        std::perror(argv[1]);
        return 1;
    }
    source = resolved;
    fuse_operations operations{};
    operations.getattr = getattr;
    operations.readdir = readdir;
    operations.open = open;
    operations.read = read;
    operations.release = release;
    char foreground[] = "-f";
    char options[] = "-o";
    char unmount[] = "ro,auto_unmount";
    char* args[] = {argv[0], foreground, options, unmount, argv[2], nullptr};
    return fuse_main(5, args, &operations, nullptr);
}
