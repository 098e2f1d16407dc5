#include "base/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace WholeFile {

namespace {

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

std::optional<QString> write(const QString& path, const QByteArray& bytes, bool durable) {
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) {
        return QStringLiteral("cannot make the folder %1").arg(target.absolutePath());
    }
    // A name of this process's own beside the target: two writers never share one.
    static std::atomic<uint64_t> serial{0};
    const QByteArray temporary =
        QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                          QStringLiteral(".%1-%2.part").arg(::getpid()).arg(serial.fetch_add(1)));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return reason(errno);
    }
    int error = 0;
    for (qsizetype written = 0; written < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n > 0) {
            written += n;
        } else if (n < 0 && errno != EINTR) {
            error = errno;
        } else if (n == 0) {
            error = EIO;
        }
    }
    // The data reaches the disk, or the failure shows here (a full disk may only tell at the flush).
    if (error == 0 && durable && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.constData());
        return reason(error);
    }
    if (durable) {
        // The rename itself is on the disk once the folder is.
        if (const int folder = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    return std::nullopt;
}

std::optional<QString> keepAside(const QString& path) {
    const QString aside = path + QStringLiteral(".damaged");
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0) {
        return std::nullopt;
    }
    return aside;
}

} // namespace WholeFile
