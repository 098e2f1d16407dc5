/*
 * Reads the kernel's inotify figures from /proc: the watch limit from one settings file, and the
 * use by walking every process of this user and counting lines in its descriptor information. The
 * two functions share nothing, so a caller compares two separate readings. Processes may come and
 * go during the walk, which makes the count a snapshot and not an exact figure.
 */
#include "host/InotifyWatches.h"

#include <QFile>
#include <dirent.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace InotifyWatches {

int64_t limit() {
    QFile file(QStringLiteral("/proc/sys/fs/inotify/max_user_watches"));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    bool ok = false;
    const int64_t value = file.readAll().trimmed().toLongLong(&ok);
    // An empty or non-numeric file also gives -1, so zero is only returned when the system really
    // says zero.
    return ok ? value : -1;
}

int64_t inUse() {
    // The limit counts per user: every inotify instance of this user's processes, each line
    // "inotify wd:" of its fdinfo a watch.
    const uid_t user = ::getuid();
    int64_t total = 0;
    DIR* processes = ::opendir("/proc");
    if (!processes) {
        return 0;
    }
    while (const dirent* process = ::readdir(processes)) {
        if (process->d_name[0] < '0' || process->d_name[0] > '9') {
            continue;
        }
        struct stat owner {};
        // The owner of the /proc entry tells whose process it is. A process that ended since
        // readdir fails here and is skipped.
        if (::fstatat(::dirfd(processes), process->d_name, &owner, 0) != 0 || owner.st_uid != user) {
            continue;
        }
        const std::string base = std::string("/proc/") + process->d_name;
        DIR* fds = ::opendir((base + "/fd").c_str());
        // A process whose descriptors cannot be listed adds nothing, so the total may be lower
        // than the true use.
        if (!fds) {
            continue;
        }
        while (const dirent* fd = ::readdir(fds)) {
            char target[64];
            const ssize_t length = ::readlinkat(::dirfd(fds), fd->d_name, target, sizeof(target) - 1);
            // readlinkat adds no terminating zero, so the length bounds the comparison. The
            // entries "." and ".." are not links and fail with -1. A target cut off at 63 bytes is
            // still longer than the expected text and cannot match it.
            if (length <= 0 || std::string_view(target, static_cast<size_t>(length)) != "anon_inode:inotify") {
                continue;
            }
            QFile info(QString::fromStdString(base + "/fdinfo/" + fd->d_name));
            if (info.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : info.readAll().split('\n')) {
                    // One descriptor can hold many watches: two descriptors with 3 and 5 such
                    // lines add 8.
                    total += line.startsWith("inotify wd:") ? 1 : 0;
                }
            }
        }
        ::closedir(fds);
    }
    ::closedir(processes);
    return total;
}

} // namespace InotifyWatches
