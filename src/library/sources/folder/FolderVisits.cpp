/*
 * Collects the identity of the music folder and of each folder above it, so a walk can recognize a
 * link that leads back up.
 */
#include "library/sources/folder/FolderVisits.h"

#include <cstdlib>
#include <sys/stat.h>

FolderVisits::FolderVisits(const std::string& root) {
    char* real = ::realpath(root.c_str(), nullptr);
    std::string path = real ? std::string(real) : root;
    std::free(real);
    for (;;) {
        // "/home/u/Music" is followed by "/home/u", "/home" and "", which stands for "/".
        struct stat info {};
        if (::stat(path.empty() ? "/" : path.c_str(), &info) == 0) {
            ancestors_.insert({info.st_dev, info.st_ino});
        }
        const size_t slash = path.find_last_of('/');
        if (path.empty() || path == "/" || slash == std::string::npos) {
            break;
        }
        path.erase(slash);
    }
}

std::string FolderVisits::target(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    std::string found = real ? std::string(real) : path;
    std::free(real);
    return found;
}
