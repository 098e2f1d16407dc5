/*
 * Decides from a name and the kind of change whether the library ignores it, takes it at once or
 * takes it when written. LibraryWatcher asks ofFile about file events, and WatchSession::poll uses
 * the same answer to pick the files it compares.
 */
#include "library/watch/ChangePolicy.h"

#include "library/load/LibraryKind.h"
#include "library/snapshot/TrackRules.h"
#include "library/sources/playlists/PlaylistFormats.h"

#include <algorithm>

ChangePolicy ChangePolicy::tree() { return ChangePolicy(); }

ChangePolicy ChangePolicy::file(std::string fileName, std::vector<std::string> companions, bool database) {
    ChangePolicy policy;
    policy.tree_ = false;
    policy.fileName_ = std::move(fileName);
    policy.companions_ = std::move(companions);
    policy.database_ = database;
    return policy;
}

ChangePolicy::Verdict ChangePolicy::ofFile(const std::string& name, bool contentChanged) const {
    if (name.empty()) {
        return Verdict::ignore;
    }
    if (tree_) {
        const bool matters = name[0] != '.' && (TrackRules::isAudioName(name) || PlaylistFormats::isPlaylistName(name) ||
                                                TrackRules::isCueSheetName(name));
        return matters ? Verdict::whenWritten : Verdict::ignore;
    }
    const bool companion = std::find(companions_.begin(), companions_.end(), name) != companions_.end();
    if (!companion && name != fileName_) {
        return Verdict::ignore;
    }
    // For these files the write itself counts: an append (contentChanged true) gives atOnce, and
    // the close after it (false) gives ignore, so the close adds no further change.
    if (database_ || LibraryKind::writtenInPlace(name)) {
        return contentChanged ? Verdict::atOnce : Verdict::ignore;
    }
    return Verdict::whenWritten;
}

bool ChangePolicy::walksNewFolder(const std::string& name) const { return tree_ && !name.empty() && name[0] != '.'; }
