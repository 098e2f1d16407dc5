#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include <sys/stat.h>

// Finds a file that a library names under another spelling of its path. A library file written on a
// Mac names its songs as that file system sees them: names that differ only in their Unicode form
// (decomposed "e\u0301" against composed "\u00e9") or only in letter case are the same file there,
// but different names on Linux, where a file name is its bytes.
//
// Only misses come here; a path that exists as written never does. Each folder that has to be
// compared is listed once per resolver (one resolver per load) and kept, and so is the real
// spelling of each folder a song names. Safe to use from several
// threads at once.
class PathResolver {
public:
    // The file's real path when `path` names no file but exactly one file matches it under another
    // spelling; nothing when none does or the match is not unique. With `info`, the file's status
    // goes there (found by the same look, not a second one).
    std::optional<std::string> findRespelled(const std::string& path, struct stat* info = nullptr);

    // The form under which two names are the same file on a Mac: canonically decomposed and case
    // folded. A name that is not valid UTF-8 keeps its bytes (marked so that they never meet a
    // valid name's key): it can only match itself.
    static std::string matchKey(const std::string& name);

private:
    struct Listing {
        std::unordered_map<std::string, std::vector<std::string>> namesByKey;
    };

    std::shared_ptr<const Listing> listing(const std::string& folder);
    std::optional<std::string> matchComponents(const std::string& path, struct stat* info);
    // The one entry of the real folder `folder` that `wanted` names, under any spelling; with
    // `info`, only one whose status can be read, which goes there.
    std::optional<std::string> matchEntry(const std::string& folder, const std::string& wanted,
                                          struct stat* info = nullptr);
    // The real path of a folder as the library spells it; nothing when none or not unique.
    std::optional<std::string> realFolder(const std::string& folder);

    std::mutex lock_;
    std::unordered_map<std::string, std::shared_ptr<const Listing>> listings_;
    std::unordered_map<std::string, std::optional<std::string>> folders_; // as written -> real
};
