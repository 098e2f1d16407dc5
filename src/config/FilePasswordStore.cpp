/*
 * Keeps each secret in a file of its own, named after its service and account, inside a folder
 * private to the user. Saving goes through a temporary file that is flushed and then linked to its
 * final name, so a reader finds the whole item or none. Reading and removing work on that same
 * name through itemPath(). System failures come back as a PasswordStoreError made from errno,
 * which is why errno is copied before any cleanup call.
 */
#include "config/FilePasswordStore.h"

#include "base/XdgPaths.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

PasswordStoreError fromErrno(int error) {
    return PasswordStoreError::unhandled(error, QString::fromLocal8Bit(std::strerror(error)));
}

// Creates `path` and its missing parents with mode 0700.
bool makePrivateFolder(const QByteArray& path) {
    QByteArray partial;
    for (const QByteArray& piece : path.split('/')) {
        if (piece.isEmpty()) {
            continue;
        }
        partial += '/' + piece;
        // A folder that is already there is fine, so the walk goes on down the path.
        if (::mkdir(partial.constData(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // Tightens the last folder even when it existed before with wider permissions; its parents
    // keep theirs.
    return ::chmod(path.constData(), 0700) == 0;
}

// One write() may take only part of the bytes, so this goes on from the offset until all are out;
// a signal's interruption just repeats the call.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + offset, static_cast<size_t>(bytes.size() - offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        offset += n;
    }
    return true;
}

} // namespace

FilePasswordStore::FilePasswordStore(const QString& folder) : folder_(folder) {}

QString FilePasswordStore::defaultFolder() {
    return XdgPaths::dataHome() + QStringLiteral("/orvella-vividu/secrets");
}

// An "@" within a name is encoded as well, so the bare one always separates the two parts: service
// "a/b" with account "me@x" gives "a%2Fb@me%40x".
QString FilePasswordStore::itemPath(const QString& service, const QString& account) const {
    // Percent-encoding keeps any service or account name inside the folder.
    return folder_ + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(service)) +
           QLatin1Char('@') + QString::fromLatin1(QUrl::toPercentEncoding(account));
}

std::optional<PasswordStoreError> FilePasswordStore::remove(const QString& service, const QString& account) {
    // A missing file already is the wanted result, so ENOENT counts as success.
    if (::unlink(QFile::encodeName(itemPath(service, account)).constData()) != 0 && errno != ENOENT) {
        return fromErrno(errno);
    }
    return std::nullopt;
}

QString FilePasswordStore::logDescription() const { return QStringLiteral("private file store in %1").arg(folder_); }

QString FilePasswordStore::description() const {
    return QCoreApplication::translate("FilePasswordStore", "private file store in %1").arg(folder_);
}

PasswordStore::ReadResult FilePasswordStore::read(const QString& service, const QString& account) {
    const QByteArray path = QFile::encodeName(itemPath(service, account));
    // O_NOFOLLOW makes the open fail when the item's name is a symbolic link; that is reported as
    // an error, not as a missing item.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) {
            return std::optional<QString>();
        }
        return fromErrno(errno);
    }
    QByteArray data;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // close() may change errno, so the read's error is kept first.
            const int error = errno;
            ::close(fd);
            return fromErrno(error);
        }
        if (n == 0) {
            break;
        }
        data.append(buffer, n);
    }
    ::close(fd);
    // Decoding waits until all bytes are in, so a character split between two buffers is not taken
    // for damage.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    if (decoder.hasError()) {
        return std::optional<QString>();
    }
    return std::optional<QString>(text);
}

std::optional<PasswordStoreError> FilePasswordStore::save(const QString& value, const QString& service,
                                                   const QString& account) {
    const QByteArray folder = QFile::encodeName(folder_);
    if (!makePrivateFolder(folder)) {
        return fromErrno(errno);
    }
    const QByteArray path = QFile::encodeName(itemPath(service, account));
    // Spares the work when the item is plainly there. Another process may still add it after this
    // check, so link() below has the final say.
    if (::access(path.constData(), F_OK) == 0) {
        return PasswordStoreError::itemAlreadyExists();
    }
    // Write a temporary file, make it durable, then link it into place: link() never replaces an
    // existing item, and a crash at any point leaves either no item or the whole one.
    QByteArray temporary = folder + "/.pending-XXXXXX";
    // mkostemp() replaces the X's in place, so `temporary` holds the real name from here on. The
    // file lies in the same folder because link() cannot cross file systems.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return fromErrno(errno);
    }
    ::fchmod(fd, 0600);
    if (!writeAll(fd, value.toUtf8()) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        return fromErrno(error);
    }
    ::close(fd);
    const int linked = ::link(temporary.constData(), path.constData());
    // Kept before unlink(), which may overwrite it. Once linked, the item has its own name for the
    // same data, so dropping the temporary name loses nothing.
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (linked != 0) {
        return linkError == EEXIST ? PasswordStoreError::itemAlreadyExists() : fromErrno(linkError);
    }
    // Flushing the folder puts the new name itself on the disk. The item is already in place by
    // now, so a folder that cannot be opened does not fail the save.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}
