#include "library/snapshot/PathResolver.h"

#include "library/snapshot/TrackRules.h"

#include <QString>
#include <QStringDecoder>
#include <dirent.h>

namespace {

// The text of `bytes` when they are valid UTF-8.
std::optional<QString> decodedUtf8(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

bool isAscii(const std::string& bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> componentsOf(const std::string& path) {
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > start) {
            components.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return components;
}

// Whether `path` names a file, as access(2) says; with `info`, as stat(2) says, its status there.
bool present(const std::string& path, struct stat* info) {
    return info ? ::stat(path.c_str(), info) == 0 : TrackRules::fileExists(path);
}

} // namespace

std::string PathResolver::matchKey(const std::string& name) {
    if (isAscii(name)) {
        // Folding ASCII is lowering it, and ASCII has one Unicode form: the common case, kept cheap.
        std::string key = name;
        for (char& c : key) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return key;
    }
    const std::optional<QString> text = decodedUtf8(name);
    if (!text) {
        return std::string(1, '\xff') + name; // 0xFF never starts valid UTF-8
    }
    return text->normalized(QString::NormalizationForm_D)
        .toCaseFolded()
        .normalized(QString::NormalizationForm_D)
        .toStdString();
}

std::optional<std::string> PathResolver::findRespelled(const std::string& path, struct stat* info) {
    if (path.empty() || path.front() != '/') {
        return std::nullopt;
    }
    // The whole path in the other Unicode forms first: one look-up each.
    if (!isAscii(path)) {
        if (const std::optional<QString> text = decodedUtf8(path)) {
            for (const auto form : {QString::NormalizationForm_C, QString::NormalizationForm_D}) {
                const std::string other = text->normalized(form).toStdString();
                if (other != path && present(other, info)) {
                    return other;
                }
            }
        }
    }
    return matchComponents(path, info);
}

std::optional<std::string> PathResolver::matchEntry(const std::string& folder, const std::string& wanted,
                                                    struct stat* info) {
    const std::string prefix = (folder == "/" ? std::string() : folder) + '/';
    const std::string asWritten = prefix + wanted;
    // The name as written wins over its other spellings: when it is there, one look instead of a
    // listing (often only a folder above was spelled otherwise).
    if (((wanted == "." || wanted == "..") && !info) || present(asWritten, info)) {
        return asWritten;
    }
    const std::shared_ptr<const Listing> entries = listing(folder);
    const auto found = entries->namesByKey.find(matchKey(wanted));
    if (found == entries->namesByKey.end()) {
        return std::nullopt;
    }
    const std::vector<std::string>& names = found->second;
    const std::string* chosen = nullptr;
    for (const std::string& name : names) {
        if (name == wanted) {
            chosen = &name; // the name as written wins over its other spellings
        }
    }
    if (!chosen) {
        if (names.size() != 1) {
            return std::nullopt; // "Song.mp3" and "song.mp3" both there: not ours to pick
        }
        chosen = &names.front();
    }
    std::string real = prefix + *chosen;
    if (info && ::stat(real.c_str(), info) != 0) {
        return std::nullopt;
    }
    return real;
}

std::optional<std::string> PathResolver::realFolder(const std::string& folder) {
    {
        std::lock_guard guard(lock_);
        if (const auto known = folders_.find(folder); known != folders_.end()) {
            return known->second;
        }
    }
    std::optional<std::string> real;
    if (folder == "/" || TrackRules::fileExists(folder)) {
        real = folder;
    } else {
        const size_t slash = folder.rfind('/');
        const std::string parent = slash == 0 ? std::string("/") : folder.substr(0, slash);
        if (const std::optional<std::string> realParent = realFolder(parent)) {
            real = matchEntry(*realParent, folder.substr(slash + 1));
        }
    }
    std::lock_guard guard(lock_);
    folders_.emplace(folder, real);
    return real;
}

std::optional<std::string> PathResolver::matchComponents(const std::string& path, struct stat* info) {
    // Without empty components ("a//b"), so that each folder has one spelling to remember.
    std::string clean;
    for (const std::string& component : componentsOf(path)) {
        clean += '/' + component;
    }
    const size_t slash = clean.rfind('/');
    if (clean.empty() || slash == std::string::npos) {
        return std::nullopt;
    }
    // Songs of one album share their folder: its real spelling is found once.
    const std::optional<std::string> folder = realFolder(slash == 0 ? std::string("/") : clean.substr(0, slash));
    if (!folder) {
        return std::nullopt;
    }
    return matchEntry(*folder, clean.substr(slash + 1), info);
}

std::shared_ptr<const PathResolver::Listing> PathResolver::listing(const std::string& folder) {
    {
        std::lock_guard guard(lock_);
        const auto cached = listings_.find(folder);
        if (cached != listings_.end()) {
            return cached->second;
        }
    }
    // Read outside the lock: two threads may list the same folder at once, and one result is kept.
    auto read = std::make_shared<Listing>();
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                read->namesByKey[matchKey(name)].push_back(name);
            }
        }
        ::closedir(dir);
    }
    std::lock_guard guard(lock_);
    return listings_.emplace(folder, std::move(read)).first->second;
}
