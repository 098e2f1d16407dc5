#include "library/sources/playerdb/QuietDatabase.h"

#include <QFile>
#include <QUrl>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QuietDatabase {

Opened open(const QString& path, std::chrono::milliseconds busyWait, bool immutable) {
    // Read-only, as a URI so that the path is taken as it is; no mutex: one thread uses it.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(QFile::encodeName(path), "/") +
                           (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
    sqlite3* raw = nullptr;
    const int status = sqlite3_open_v2(uri.constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
    Database db(raw);
    if (status != SQLITE_OK) {
        return {nullptr, QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(status))};
    }
    sqlite3_busy_timeout(db.get(), static_cast<int>(busyWait.count()));
    // Pages read from the mapped file rather than copied out of it one read at a time.
    sqlite3_exec(db.get(), "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
    return {std::move(db), QString()};
}

std::optional<FileState> stateOf(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    FileState state;
    struct stat info {};
    unsigned char versions[2] = {};
    const bool read = ::fstat(fd, &info) == 0 && ::pread(fd, versions, sizeof(versions), 18) == sizeof(versions);
    ::close(fd);
    if (!read) {
        return std::nullopt;
    }
    state.walMode = versions[0] == 2 && versions[1] == 2;
    state.inode = info.st_ino;
    state.size = info.st_size;
    state.modified = info.st_mtim;
    struct stat wal {};
    state.walPresent = ::stat((name + "-wal").constData(), &wal) == 0;
    return state;
}

Statement prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    return Statement(statement);
}

} // namespace QuietDatabase
