/*
 * Names the files in a folder of converted songs and tells what state the copy of a source song is
 * in. A file's name is a hash of the source's path, size and modification time, so a changed
 * source gets a new key and its earlier copy is no longer found. A lookup stats the source,
 * derives the key, then tests for the finished copy before the failure marker. Nothing here writes
 * to the folder.
 */
#include "library/ConvertedCache.h"

#include <QFile>
#include <openssl/evp.h>
#include <cctype>
#include <sys/stat.h>
#include <unistd.h>

ConvertedCache::ConvertedCache(QString folder) : folder_(QFile::encodeName(folder).toStdString()) {
    // "/a/b//" becomes "/a/b", while a lone "/" stays as it is.
    while (folder_.size() > 1 && folder_.back() == '/') {
        folder_.pop_back();
    }
}

QString ConvertedCache::defaultFolder() {
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // The XDG rules call for an absolute path, so a relative value counts as unset.
    if (base.isEmpty() || !base.startsWith(QLatin1Char('/'))) {
        base = qEnvironmentVariable("HOME") + QStringLiteral("/.cache");
    }
    return base + QStringLiteral("/orvella-vividu/converted");
}

std::string ConvertedCache::key(const std::string& source, int64_t size, int64_t modifiedNs) {
    // A path cannot contain a zero byte, so these separators keep different triples from joining
    // into the same text.
    const std::string text = source + '\0' + std::to_string(size) + '\0' + std::to_string(modifiedNs);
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

std::string ConvertedCache::readyPath(const std::string& key) const { return folder_ + '/' + key + readySuffix; }

std::string ConvertedCache::failedPath(const std::string& key) const { return folder_ + '/' + key + ".failed"; }

std::string ConvertedCache::partialPath(const std::string& key, long pid) const {
    return folder_ + '/' + key + ".partial-" + std::to_string(pid);
}

std::string ConvertedCache::keyOfReadyName(const std::string& name) {
    const std::string suffix = readySuffix;
    // The length is tested first, so that position 32 is known to exist: 32 hexadecimal digits,
    // then the suffix.
    if (name.size() != 32 + suffix.size() || name.compare(32, suffix.size(), suffix) != 0) {
        return std::string();
    }
    for (size_t i = 0; i < 32; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) {
            return std::string();
        }
    }
    return name.substr(0, 32);
}

ConvertedCache::Lookup ConvertedCache::lookup(const std::string& source) const {
    Lookup found;
    struct stat info {};
    if (!enabled() || ::stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return found;
    }
    found.key = key(source, static_cast<int64_t>(info.st_size),
                    static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec);
    found.readyPath = readyPath(found.key);
    struct stat ready {};
    // A finished copy wins over a failure marker left under the same key.
    if (::stat(found.readyPath.c_str(), &ready) == 0 && S_ISREG(ready.st_mode)) {
        found.state = Lookup::State::ready;
        found.readySize = static_cast<int64_t>(ready.st_size);
    } else if (::access(failedPath(found.key).c_str(), F_OK) == 0) {
        found.state = Lookup::State::failed;
    } else {
        found.state = Lookup::State::absent;
    }
    return found;
}
