#include "host/FileSystems.h"

#include <cstdint>
#include <sys/vfs.h>

namespace FileSystems {

std::optional<std::string> networkKind(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // The magic numbers of linux/magic.h.
    static const struct {
        uint32_t magic;
        const char* name;
    } kinds[] = {
        {0x6969, "nfs"},           {0x517B, "smb"},  {0xFE534D42, "smb"},  {0xFF534D42, "cifs"},
        {0x65735546, "fuse"},      {0x01021997, "9p"}, {0x5346414F, "afs"}, {0x00C36400, "ceph"},
        {0x73757245, "coda"},      {0x564C, "ncp"},
    };
    const uint32_t type = static_cast<uint32_t>(info.f_type);
    for (const auto& kind : kinds) {
        if (kind.magic == type) {
            return std::string(kind.name);
        }
    }
    return std::nullopt;
}

} // namespace FileSystems
