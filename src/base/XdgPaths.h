#pragma once

#include <QString>

// The XDG base folders of this user, each from its variable when that holds an absolute path,
// else from its default under the home folder.
namespace XdgPaths {

QString configHome(); // $XDG_CONFIG_HOME, ~/.config
QString cacheHome();  // $XDG_CACHE_HOME, ~/.cache
QString dataHome();   // $XDG_DATA_HOME, ~/.local/share
QString stateHome();  // $XDG_STATE_HOME, ~/.local/state

// The user's music folder: the desktop's (XDG_MUSIC_DIR), else ~/Music.
QString musicFolder();
// `path` with the home folder as "~", as people write it.
QString homeRelative(const QString& path);

} // namespace XdgPaths
