#include "library/converted/ConvertedCache.h"

#include "base/WholeFile.h"

#include "base/XdgPaths.h"

#include <QDir>
#include <algorithm>
#include <tuple>
#include <QFile>
#include <QRegularExpression>
#include <openssl/evp.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

ConvertedCache::ConvertedCache(QString folder) : folder_(QFile::encodeName(folder).toStdString()) {
    while (folder_.size() > 1 && folder_.back() == '/') {
        folder_.pop_back();
    }
}

QString ConvertedCache::defaultFolder() {
    return XdgPaths::cacheHome() + QStringLiteral("/orvella-vividu/converted");
}

std::string ConvertedCache::key(const std::string& source, int64_t size, int64_t modifiedNs, int64_t changedNs,
                                uint64_t inode, const std::optional<SongSegment>& segment) {
    std::string text = source + '\0' + std::to_string(size) + '\0' + std::to_string(modifiedNs) + '\0' +
                       std::to_string(changedNs) + '\0' + std::to_string(inode);
    if (segment) {
        text += "\0segment\0" + std::to_string(segment->startNs) + '\0' + std::to_string(segment->lengthNs);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string key;
    for (unsigned int i = 0; i < 16; ++i) { // 128 bits: no two versions meet
        key += hex[digest[i] >> 4];
        key += hex[digest[i] & 15];
    }
    return key;
}

std::string ConvertedCache::clientCopyKey(const std::string& key, const std::string& format, int kbps) {
    return key + '-' + format + '-' + std::to_string(kbps);
}

std::string ConvertedCache::readyPath(const std::string& key) const {
    if (isWatchCopy(key)) {
        return folder_ + '/' + key + readySuffix;
    }
    // A client's copy ends in its format.
    const size_t dash = key.find('-', 33);
    return folder_ + '/' + key + '.' + key.substr(33, dash == std::string::npos ? std::string::npos : dash - 33);
}

std::string ConvertedCache::failedPath(const std::string& key) const { return folder_ + '/' + key + ".failed"; }

std::string ConvertedCache::partialPath(const std::string& key, long pid) const {
    return folder_ + '/' + key + ".partial-" + std::to_string(pid);
}

std::string ConvertedCache::keyOfReadyName(const std::string& name) {
    for (size_t i = 0; i < 32; ++i) {
        if (i >= name.size() || !std::isxdigit(static_cast<unsigned char>(name[i]))) {
            return std::string();
        }
    }
    const std::string suffix = readySuffix;
    if (name.size() == 32 + suffix.size() && name.compare(32, suffix.size(), suffix) == 0) {
        return name.substr(0, 32);
    }
    // A client's copy: "-<format>-<kbps>.<format>", the format in lower-case letters and digits.
    static const QRegularExpression clientCopy(QStringLiteral("^-([a-z0-9]{1,8})-([0-9]{1,4})\\.\\1$"));
    if (name.size() > 32 && clientCopy.match(QString::fromLatin1(name.substr(32))).hasMatch()) {
        return name.substr(0, name.rfind('.'));
    }
    return std::string();
}

std::optional<std::string> ConvertedCache::keyOf(const std::string& source, const std::optional<SongSegment>& segment) const {
    struct stat info {};
    if (!enabled() || ::stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return key(source, static_cast<int64_t>(info.st_size),
               static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
               static_cast<int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec,
               static_cast<uint64_t>(info.st_ino), segment);
}

bool ConvertedCache::findReady(Lookup& found) const {
    found.readyPath = readyPath(found.key);
    struct stat ready {};
    if (::stat(found.readyPath.c_str(), &ready) != 0 || !S_ISREG(ready.st_mode)) {
        return false;
    }
    found.state = Lookup::State::ready;
    found.readySize = static_cast<int64_t>(ready.st_size);
    return true;
}

ConvertedCache::Lookup ConvertedCache::lookupClientCopy(const std::string& source, const std::string& format,
                                                       int kbps) const {
    Lookup found;
    const std::optional<std::string> version = keyOf(source);
    if (!version) {
        return found;
    }
    found.key = clientCopyKey(*version, format, kbps);
    if (!findReady(found)) {
        found.state = Lookup::State::absent;
    }
    return found;
}

ConvertedCache::Lookup ConvertedCache::lookup(const std::string& source, const std::optional<SongSegment>& segment) const {
    Lookup found;
    const std::optional<std::string> version = keyOf(source, segment);
    if (!version) {
        return found;
    }
    found.key = *version;
    if (findReady(found)) {
        return found;
    }
    found.state = ::access(failedPath(found.key).c_str(), F_OK) == 0 && failureStands(found.key) ? Lookup::State::failed
                                                                                              : Lookup::State::absent;
    return found;
}

std::vector<ConvertedCache::Copy> ConvertedCache::copies() const {
    std::vector<Copy> found;
    if (DIR* dir = ::opendir(folder_.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            std::string key = keyOfReadyName(entry->d_name);
            std::string path = folder_ + '/' + entry->d_name;
            struct stat info {};
            if (!key.empty() && ::stat(path.c_str(), &info) == 0) {
                found.push_back({std::move(key), std::move(path), static_cast<int64_t>(info.st_size), info.st_atim});
            }
        }
        ::closedir(dir);
    }
    return found;
}

void ConvertedCache::holdForReading(int fd) {
    ::flock(fd, LOCK_SH | LOCK_NB);
    const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_OMIT}};
    ::futimens(fd, times);
}

bool ConvertedCache::evict(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // A reader's shared lock makes the exclusive one fail: the copy stays.
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

int64_t ConvertedCache::bytesOf(const std::vector<Copy>& copies) {
    int64_t total = 0;
    for (const Copy& copy : copies) {
        total += copy.size;
    }
    return total;
}

int64_t ConvertedCache::makeRoom(int64_t bytes, int64_t limit, const std::function<bool(const std::string& key)>& used,
                                 bool evenUsed) const {
    std::vector<Copy> found = copies();
    int64_t total = bytesOf(found);
    const auto inUse = [&used](const Copy& copy) { return used(copy.key); };
    std::sort(found.begin(), found.end(), [&inUse](const Copy& a, const Copy& b) {
        if (inUse(a) != inUse(b)) {
            return !inUse(a);
        }
        return std::tie(a.streamed.tv_sec, a.streamed.tv_nsec) < std::tie(b.streamed.tv_sec, b.streamed.tv_nsec);
    });
    for (const Copy& copy : found) {
        if (total + bytes <= limit || (inUse(copy) && !evenUsed)) {
            break;
        }
        if (evict(copy.path)) {
            total -= copy.size;
        }
    }
    return total;
}

namespace {

QByteArray readSmallFile(const std::string& path) {
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    return file.open(QIODevice::ReadOnly) ? file.read(64 * 1024) : QByteArray();
}

} // namespace

bool ConvertedCache::failureStands(const std::string& key) const {
    const QByteArray now = readSmallFile(versionPath()).trimmed();
    if (now.isEmpty()) {
        return true;
    }
    // source, reason, then the FFmpeg it was made with (a note of an older bridge has none).
    const QList<QByteArray> lines = readSmallFile(failedPath(key)).split('\n');
    return lines.size() >= 3 && lines[2].trimmed() == now;
}

bool ConvertedCache::setProgramVersion(const QString& programVersion) const {
    const QByteArray version = programVersion.toUtf8().trimmed();
    const QByteArray before = readSmallFile(versionPath()).trimmed();
    if (!enabled() || version.isEmpty() || before == version) {
        return false;
    }
    WholeFile::write(QFile::decodeName(QByteArray::fromStdString(versionPath())), version + '\n', false);
    return !before.isEmpty(); // the first one recorded changes nothing a load has seen
}

void ConvertedCache::markFailed(const std::string& key, const std::string& source, const QString& reason,
                                const QString& programVersion) const {
    const int fd = ::open(failedPath(key).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    QString said = reason;
    said.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray text = QByteArray::fromStdString(source) + '\n' + said.toUtf8() + '\n' +
                            programVersion.toUtf8().trimmed() + '\n';
    [[maybe_unused]] const ssize_t written = ::write(fd, text.constData(), static_cast<size_t>(text.size()));
    ::close(fd);
}

bool ConvertedCache::prepareFolder() const {
    if (!enabled()) {
        return false;
    }
    // This folder and the application's folder above it are ours: private to this user.
    const size_t slash = folder_.rfind('/');
    const std::string parent = slash != std::string::npos && slash > 0 ? folder_.substr(0, slash) : std::string();
    for (const std::string& path : {parent, folder_}) {
        if (path.empty()) {
            continue;
        }
        if (!QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(path)))) {
            return false;
        }
        ::chmod(path.c_str(), 0700);
    }
    return true;
}

void ConvertedCache::removeStalePartials() const {
    static const QRegularExpression partial(QStringLiteral("^[0-9a-f]{32}(-[a-z0-9]+-[0-9]+)?\\.partial-(\\d+)$"));
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QRegularExpressionMatch match = partial.match(QString::fromLatin1(entry->d_name));
        if (!match.hasMatch()) {
            continue;
        }
        const long pid = match.captured(2).toLong();
        if (pid == static_cast<long>(::getpid()) || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
            ::unlink((folder_ + '/' + entry->d_name).c_str());
        }
    }
    ::closedir(dir);
}
