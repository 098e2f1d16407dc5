/*
 * Derives a song's identity and sorts files by their suffix. Ids come from a digest of the name's
 * text alone, so equal names get equal ids and nothing has to be stored to find them again. The
 * suffix questions are all answered from one constant table through `audioSuffix`, so a new format
 * takes a single row there. Suffixes are compared exactly, which is why names go through
 * `lowercaseExtension` first.
 */
#include "library/snapshot/TrackRules.h"

#include <QByteArray>
#include <QString>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <memory>
#include <unistd.h>

namespace TrackRules {

uint64_t persistentID(const QString& name) {
    // The digest covers the exact UTF-8 bytes: two Unicode spellings of one accented name, or two
    // letter cases, give different ids.
    const QByteArray bytes = name.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Fetched once, and a context kept by each thread: a fetch or a context per digest costs more
    // than the digest of a path.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Init starts the thread's kept context afresh, so nothing of the previous digest on this
    // thread enters this one.
    EVP_DigestInit_ex(context.get(), sha256, nullptr);
    EVP_DigestUpdate(context.get(), bytes.constData(), static_cast<size_t>(bytes.size()));
    EVP_DigestFinal_ex(context.get(), digest, &length);
    uint64_t id = 0;
    // Takes the first eight bytes with the first as the highest: a digest starting 01 02 gives an
    // id starting 0x0102, whatever the machine's byte order. Another order would change every id
    // clients already hold.
    for (int i = 0; i < 8; ++i) {
        id = (id << 8) | digest[i];
    }
    return id;
}

// The start goes into the digested name, so a part at 0 of "a.flac" is "a.flac#0" and has an id
// other than the whole file's.
uint64_t persistentID(const QString& fileName, int64_t startNs) {
    return persistentID(fileName + QStringLiteral("#") + QString::number(startNs));
}

std::string identifier(uint64_t persistentID) {
    // 64 bits take at most 16 hexadecimal digits, so the conversion always fits. `to_chars` writes
    // no terminator, hence the string is made from the range: 255 gives "ff", 0 gives "0".
    char text[17];
    const auto end = std::to_chars(text, text + sizeof(text), persistentID, 16).ptr;
    return std::string(text, end);
}

std::string lowercaseExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A dot before `nameStart` belongs to a folder: "/Vol.1/song" has no extension, while
    // "/Vol.1/Song.MP3" gives "mp3".
    if (dot == std::string::npos || dot < nameStart || dot == nameStart) {
        return std::string(); // no dot in the file name, or a hidden file without extension
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        // Only ASCII letters are changed, independent of the locale; bytes of UTF-8 characters
        // pass through untouched.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

namespace {

// Every audio suffix the bridge knows, once: how a song of it reaches the watch, and the content
// type every client is told for it, in the browse objects and on the stream alike.
constexpr AudioSuffix audioSuffixes[] = {
    {"mp3", AudioSuffix::Handling::servable, "audio/mpeg"},
    {"m4a", AudioSuffix::Handling::servable, "audio/mp4"},
    {"aac", AudioSuffix::Handling::servable, "audio/aac"},
    {"m4b", AudioSuffix::Handling::servable, "audio/mp4"},
    {"wav", AudioSuffix::Handling::servable, "audio/wav"},
    {"aif", AudioSuffix::Handling::servable, "audio/aiff"},
    {"aiff", AudioSuffix::Handling::servable, "audio/aiff"},
    {"caf", AudioSuffix::Handling::servable, "audio/x-caf"},
    {"alac", AudioSuffix::Handling::servable, "audio/mp4"},
    {"flac", AudioSuffix::Handling::convertible, "audio/flac"},
    {"ogg", AudioSuffix::Handling::convertible, "audio/ogg"},
    {"oga", AudioSuffix::Handling::convertible, "audio/ogg"},
    {"opus", AudioSuffix::Handling::convertible, "audio/ogg"},
    {"spx", AudioSuffix::Handling::convertible, "audio/ogg"},
    {"wma", AudioSuffix::Handling::convertible, "audio/x-ms-wma"},
    {"asf", AudioSuffix::Handling::convertible, "audio/x-ms-asf"},
    {"ape", AudioSuffix::Handling::convertible, "audio/x-ape"},
    {"wv", AudioSuffix::Handling::convertible, "audio/x-wavpack"},
    {"mpc", AudioSuffix::Handling::convertible, "audio/x-musepack"},
    {"mka", AudioSuffix::Handling::convertible, "audio/x-matroska"},
    {"webm", AudioSuffix::Handling::convertible, "audio/webm"},
    {"tta", AudioSuffix::Handling::convertible, "audio/x-tta"},
    {"mp2", AudioSuffix::Handling::convertible, "audio/mpeg"},
    {"aifc", AudioSuffix::Handling::convertible, "audio/aiff"},
    {"dsf", AudioSuffix::Handling::convertible, "audio/x-dsf"},
    {"dff", AudioSuffix::Handling::convertible, "audio/x-dff"},
    {"m4p", AudioSuffix::Handling::protectedAudio, "audio/mp4"},
};

} // namespace

std::span<const AudioSuffix> allAudioSuffixes() { return audioSuffixes; }

// The row returned lies in the constant table, so the pointer stays valid for the whole run. "MP3"
// in capitals finds nothing.
const AudioSuffix* audioSuffix(std::string_view suffix) {
    for (const AudioSuffix& known : audioSuffixes) {
        if (suffix == known.suffix) {
            return &known;
        }
    }
    return nullptr;
}

std::string nameText(std::string_view bytes) {
    // `raw` only views the caller's bytes; both branches copy them into a new string before
    // returning.
    const QByteArray raw = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (raw.isValidUtf8()) {
        return std::string(bytes);
    }
    // Latin-1 gives every byte a character, so this cannot fail: a lone byte E9 becomes "é", two
    // bytes in UTF-8.
    return QString::fromLatin1(raw).toStdString();
}

// False for protected audio as well as for unknown suffixes, so a false here does not mean the
// file is convertible.
bool isServableSuffix(const std::string& suffix) {
    const AudioSuffix* known = audioSuffix(suffix);
    return known && known->handling == AudioSuffix::Handling::servable;
}

bool isConvertibleSuffix(const std::string& suffix) {
    const AudioSuffix* known = audioSuffix(suffix);
    return known && known->handling == AudioSuffix::Handling::convertible;
}

const char* contentType(std::string_view suffix) {
    const AudioSuffix* known = audioSuffix(suffix);
    return known ? known->contentType : "application/octet-stream";
}

bool isAudioName(const std::string& name) {
    return audioSuffix(lowercaseExtension(name)) != nullptr;
}

bool isCueSheetName(const std::string& name) { return lowercaseExtension(name) == "cue"; }

// `access` follows symbolic links, so a link whose target is gone counts as missing, as does a
// path through a folder that may not be searched.
bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }


} // namespace TrackRules
