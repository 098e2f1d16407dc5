#include "library/snapshot/TrackRules.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <memory>
#include <unistd.h>

namespace TrackRules {

uint64_t persistentID(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Fetched once, and a context kept by each thread: a fetch or a context per digest costs more
    // than the digest of a path.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), sha256, nullptr);
    EVP_DigestUpdate(context.get(), bytes.constData(), static_cast<size_t>(bytes.size()));
    EVP_DigestFinal_ex(context.get(), digest, &length);
    uint64_t id = 0;
    for (int i = 0; i < 8; ++i) {
        id = (id << 8) | digest[i];
    }
    return id;
}

uint64_t persistentID(const QString& fileName, int64_t startNs) {
    return persistentID(fileName + QStringLiteral("#") + QString::number(startNs));
}

std::string identifier(uint64_t persistentID) {
    char text[17];
    const auto end = std::to_chars(text, text + sizeof(text), persistentID, 16).ptr;
    return std::string(text, end);
}

std::string lowercaseExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart || dot == nameStart) {
        return std::string(); // no dot in the file name, or a hidden file without extension
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

bool isServableSuffix(const std::string& suffix) {
    static const std::array<std::string_view, 9> servable = {"mp3", "m4a", "aac",  "m4b", "wav",
                                                             "aif", "aiff", "caf", "alac"};
    for (std::string_view candidate : servable) {
        if (suffix == candidate) {
            return true;
        }
    }
    return false;
}

bool isConvertibleSuffix(const std::string& suffix) {
    static const std::array<std::string_view, 17> convertible = {
        "flac", "ogg", "oga", "opus", "spx", "wma", "asf", "ape", "wv",
        "mpc",  "mka", "webm", "tta", "mp2", "aifc", "dsf", "dff"};
    for (std::string_view candidate : convertible) {
        if (suffix == candidate) {
            return true;
        }
    }
    return false;
}

bool isAudioName(const std::string& name) {
    const std::string suffix = lowercaseExtension(name);
    return isServableSuffix(suffix) || isConvertibleSuffix(suffix) || suffix == "m4p";
}

bool isCueSheetName(const std::string& name) { return lowercaseExtension(name) == "cue"; }

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }


} // namespace TrackRules
