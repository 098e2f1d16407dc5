#pragma once

#include <optional>
#include <string>

// What kind of file system holds a path, as statfs(2) tells.
namespace FileSystems {

// The name of the network file system that holds `path` ("nfs", "smb", "cifs", "fuse" for sshfs
// and other FUSE mounts, "9p", "afs", "ceph"): inotify sees none of the changes other computers
// make there. Nothing for a local one, or one that cannot be asked.
std::optional<std::string> networkKind(const std::string& path);

} // namespace FileSystems
