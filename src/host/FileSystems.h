#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What kind of file system holds a path, as statfs(2) tells.
namespace FileSystems {

// The name of the network file system that holds `path` ("nfs", "smb", "cifs", "fuse" for sshfs
// and other FUSE mounts, "9p", "afs", "ceph"): inotify sees none of the changes other computers
// make there. Nothing for a local one, or one that cannot be asked.
std::optional<std::string> networkKind(const std::string& path);
// The same for an open file.
std::optional<std::string> networkKindOf(int fd);

// The mount point that holds `path`, from the system's table of mounts (read from memory, never
// from the disk, so a disk that hangs cannot hold this up): what the file work of one disk is
// counted by. The table is read again at most every few seconds.
std::string laneOf(const std::string& path);

// Whether every page of `length` bytes of `fd` from `offset` is in the page cache, so that reading
// them needs no disk (mincore(2) on a mapping that is never touched); past the file's end there is
// nothing to read. False when it cannot tell.
bool pagesCached(int fd, int64_t offset, int64_t length);

} // namespace FileSystems
