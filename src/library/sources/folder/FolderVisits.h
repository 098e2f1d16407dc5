#pragma once

#include <set>
#include <string>
#include <sys/types.h>
#include <utility>

// Which folders a walk of the music folder enters. Links are followed (albums on another drive are
// common), but each real folder is entered once, and never a folder that holds the music folder
// (a link to `/` or to the home folder would otherwise make the bridge read the whole system).
// Folders are known by their device and inode, as stat() gives them after following links.
class FolderVisits {
public:
    using Identity = std::pair<dev_t, ino_t>;

    // `root`: the music folder, as it is named (its real path is found here).
    explicit FolderVisits(const std::string& root);

    // Whether the folder is the music folder itself or one that holds it.
    bool holdsRoot(Identity folder) const { return ancestors_.count(folder) != 0; }
    // Marks the folder entered; false when it was entered before.
    bool firstVisit(Identity folder) { return entered_.insert(folder).second; }

    // Where a link that was left out leads, for the log.
    static std::string target(const std::string& path);

private:
    std::set<Identity> ancestors_; // the root and every folder above it, up to `/`
    std::set<Identity> entered_;
};
