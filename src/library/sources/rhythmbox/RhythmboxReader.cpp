#include "library/sources/rhythmbox/RhythmboxReader.h"

#include "base/ParallelFor.h"
#include "library/snapshot/TrackRules.h"
#include "library/sources/playlists/PlaylistEntry.h"
#include "library/sources/rhythmbox/RhythmboxQuery.h"
#include "library/sources/rhythmbox/RhythmdbScanner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libxml/parser.h>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Song = RhythmboxQuery::Song;

// A song's identifier: its path, hashed as a music folder hashes its relative paths.
uint64_t songID(const std::string& path) {
    return TrackRules::persistentID(QStringLiteral("file:") + QString::fromStdString(path));
}

bool superseded(const RhythmboxReader::Options& options) {
    return options.superseded && options.superseded->load(std::memory_order_relaxed);
}

// What the SAX parse of rhythmdb.xml keeps between events: the song being read and its field.
struct SongParser {
    std::vector<RhythmdbEntry> songs;
    int depth = 0;       // 1: <rhythmdb>, 2: <entry>, 3: a field
    bool inSong = false; // within an <entry type="song">
    bool sawRoot = false;
    RhythmdbEntry song;
    std::string field;
    std::string text;

    void endField() {
        song.set(field, std::move(text));
        text = std::string();
    }

    void endSong() {
        // A local file only: radio stations and podcasts are other entry types, and a song of a
        // network share has another scheme.
        if (song.uri.compare(0, 5, "file:") == 0) {
            songs.push_back(std::move(song));
        }
    }

    static void onStart(void* context, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**,
                        int attributeCount, int, const xmlChar** attributes) {
        auto* self = static_cast<SongParser*>(context);
        ++self->depth;
        const char* element = reinterpret_cast<const char*>(name);
        if (self->depth == 1) {
            self->sawRoot = std::strcmp(element, "rhythmdb") == 0;
        } else if (self->depth == 2 && std::strcmp(element, "entry") == 0) {
            self->inSong = false;
            // Attributes come as (name, prefix, URI, value start, value end).
            for (int i = 0; i < attributeCount; ++i) {
                const xmlChar** attribute = attributes + 5 * i;
                const std::string_view value(reinterpret_cast<const char*>(attribute[3]),
                                             static_cast<size_t>(attribute[4] - attribute[3]));
                if (std::strcmp(reinterpret_cast<const char*>(attribute[0]), "type") == 0 && value == "song") {
                    self->inSong = true;
                }
            }
            self->song = RhythmdbEntry();
        } else if (self->depth == 3 && self->inSong) {
            self->field = element;
            self->text.clear();
        }
    }

    static void onEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        auto* self = static_cast<SongParser*>(context);
        if (self->depth == 3 && self->inSong) {
            self->endField();
            self->field.clear();
        } else if (self->depth == 2 && self->inSong) {
            self->endSong();
            self->inSong = false;
        }
        --self->depth;
    }

    static void onText(void* context, const xmlChar* text, int length) {
        auto* self = static_cast<SongParser*>(context);
        if (self->depth == 3 && self->inSong && !self->field.empty()) {
            self->text.append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
        }
    }
};

void ignoreProblem(void*, const xmlError*) {}
void ignoreGenericProblem(void*, const char*, ...) {}

// The songs of rhythmdb.xml with libxml2's SAX parser (no DTD, nothing fetched, no tree built):
// for what the scanner does not read, and as the reference it is checked against.
std::variant<std::vector<RhythmdbEntry>, LibraryLoadError> parseSongs(const QString& path, std::string_view document) {
    static std::once_flag initialized;
    std::call_once(initialized, [] { xmlInitParser(); });
    xmlSetGenericErrorFunc(nullptr, ignoreGenericProblem); // for this thread: the parser's own printing
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = SongParser::onStart;
    handler.endElementNs = SongParser::onEnd;
    handler.characters = SongParser::onText;
    handler.cdataBlock = SongParser::onText;
    handler.serror = reinterpret_cast<xmlStructuredErrorFunc>(ignoreProblem);
    SongParser parser;
    xmlParserCtxtPtr xml = xmlCreatePushParserCtxt(&handler, &parser, nullptr, 0, nullptr);
    if (!xml) {
        return LibraryLoadError{QCoreApplication::translate("RhythmboxReader", "%1: out of memory").arg(path)};
    }
    xmlCtxtUseOptions(xml, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    std::optional<LibraryLoadError> error;
    constexpr size_t piece = 256 * 1024;
    for (size_t at = 0;; at += piece) {
        const size_t n = at < document.size() ? std::min(document.size() - at, piece) : 0;
        if (xmlParseChunk(xml, document.data() + std::min(at, document.size()), static_cast<int>(n), n == 0) != 0 ||
            !xml->wellFormed) {
            if (parser.sawRoot) {
                const xmlError* problem = xmlCtxtGetLastError(xml);
                error = LibraryLoadError{
                    QCoreApplication::translate("RhythmboxReader", "%1: not readable at line %2: %3")
                        .arg(path)
                        .arg(problem ? problem->line : 0)
                        .arg(problem && problem->message ? QString::fromUtf8(problem->message).trimmed()
                                                         : QStringLiteral("not well-formed"))};
            }
            break;
        }
        if (n == 0) {
            break;
        }
    }
    if (xml->myDoc) {
        xmlFreeDoc(xml->myDoc);
    }
    xmlFreeParserCtxt(xml);
    if (error) {
        return *error;
    }
    if (!parser.sawRoot) {
        return LibraryLoadError{QCoreApplication::translate("RhythmboxReader", "%1: not a Rhythmbox database").arg(path)};
    }
    return std::move(parser.songs);
}

// A song as the queries and the library take it; false for one that is not a local file.
bool toSong(const RhythmdbEntry& raw, Song* song) {
    const auto text = [](const std::string& utf8) {
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    };
    static_cast<RhythmboxQuery::Numbers&>(*song) = raw.numbers;
    song->title = text(raw.title);
    song->artist = text(raw.artist);
    song->album = text(raw.album);
    song->genre = text(raw.genre);
    song->albumArtist = text(raw.albumArtist);
    song->composer = text(raw.composer);
    song->comment = text(raw.comment);
    song->uri = text(raw.uri);
    bool otherScheme = false;
    const QString local = PlaylistEntry::toPath(song->uri, QString(), PlaylistEntry::Form::uriOrPath, &otherScheme);
    if (local.isEmpty() || otherScheme) {
        return false;
    }
    song->location = local.toStdString();
    return true;
}

// rhythmdb.xml, mapped: the page cache's own pages, where a copy would take as much memory again
// and its first touch of each page.
class MappedFile {
public:
    explicit MappedFile(const QString& path) {
        struct stat info {};
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
            error_ = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        if (info.st_size <= 0) {
            return; // nothing to map: an empty document
        }
        void* mapped = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd_, 0);
        if (mapped == MAP_FAILED) {
            error_ = path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        data_ = static_cast<const char*>(mapped);
        size_ = static_cast<size_t>(info.st_size);
    }
    ~MappedFile() {
        if (data_) {
            ::munmap(const_cast<char*>(data_), size_);
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const QString& error() const { return error_; }
    std::string_view text() const { return data_ ? std::string_view(data_, size_) : std::string_view(); }

private:
    int fd_ = -1;
    const char* data_ = nullptr;
    size_t size_ = 0;
    QString error_;
};

// The songs of rhythmdb.xml, in the file's order: the scanner where it reads the file, each song
// made ready on the thread that read it; else the full parser, and its songs made ready on all
// cores.
std::variant<std::vector<Song>, LibraryLoadError> readSongs(const QString& path, const RhythmboxReader::Options& options) {
    const MappedFile file(path);
    if (!file.error().isEmpty()) {
        return LibraryLoadError{file.error()};
    }
    if (superseded(options)) {
        return LibraryLoadError{QStringLiteral("superseded by a newer load")};
    }
    std::vector<Song> songs;
    std::vector<char> local;
    const RhythmdbScanner::Sink sink{[&](size_t count) {
                                         songs.resize(count);
                                         local.assign(count, 0);
                                     },
                                     [&](size_t slot, RhythmdbEntry& entry) { local[slot] = toSong(entry, &songs[slot]); }};
    if (options.fullParser || !RhythmdbScanner::scan(file.text(), sink)) {
        auto parsed = parseSongs(path, file.text());
        if (auto* failure = std::get_if<LibraryLoadError>(&parsed)) {
            return *failure;
        }
        const std::vector<RhythmdbEntry>& entries = std::get<std::vector<RhythmdbEntry>>(parsed);
        songs = std::vector<Song>(entries.size());
        local.assign(entries.size(), 0);
        parallelFor(entries.size(), [&](size_t i) { local[i] = toSong(entries[i], &songs[i]); });
    }
    size_t kept = 0;
    for (size_t i = 0; i < songs.size(); ++i) {
        if (local[i]) {
            if (kept != i) {
                songs[kept] = std::move(songs[i]);
            }
            ++kept;
        }
    }
    songs.resize(kept);
    return songs;
}

SourceSong toItem(const Song& song) {
    SourceSong item;
    item.location = song.location;
    item.persistentID = songID(song.location);
    item.title = song.title.toStdString();
    // Rhythmbox writes "Unknown" for a missing artist or album, as the tag's absence.
    if (!song.artist.isEmpty() && song.artist != QLatin1String("Unknown")) {
        item.artistName = song.artist.toStdString();
    }
    if (!song.album.isEmpty() && song.album != QLatin1String("Unknown")) {
        item.albumTitle = song.album.toStdString();
    }
    if (!song.albumArtist.isEmpty()) {
        item.albumArtistName = song.albumArtist.toStdString();
    }
    item.discNumber = static_cast<int>(song.discNumber);
    item.trackNumber = static_cast<int>(song.trackNumber);
    item.totalTimeMs = song.durationSeconds * 1000;
    item.fileSize = static_cast<uint64_t>(std::max<int64_t>(0, song.fileSize));
    return item;
}

} // namespace

bool RhythmboxReader::isPlaylistsFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QXmlStreamReader xml(file.read(4096));
    return xml.readNextStartElement() && xml.name() == QLatin1String("rhythmdb-playlists");
}

namespace {

// A playlist of playlists.xml as read, before the songs are known.
struct ReadPlaylist {
    QString name;
    bool automatic = false;
    std::vector<QString> uris; // static: the songs' URIs as written, in order
    std::optional<RhythmboxQuery> query;
};

std::variant<std::vector<ReadPlaylist>, LibraryLoadError> readPlaylists(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return LibraryLoadError{path + QStringLiteral(": ") + file.errorString()};
    }
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("rhythmdb-playlists")) {
        return LibraryLoadError{QCoreApplication::translate("RhythmboxReader", "%1: not a Rhythmbox playlists file").arg(path)};
    }
    std::vector<ReadPlaylist> playlists;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("playlist")) {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView type = attributes.value(QLatin1String("type"));
        ReadPlaylist playlist;
        playlist.name = attributes.value(QLatin1String("name")).toString();
        if (type == QLatin1String("static")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("location")) {
                    playlist.uris.push_back(xml.readElementText(QXmlStreamReader::SkipChildElements));
                } else {
                    xml.skipCurrentElement();
                }
            }
        } else if (type == QLatin1String("automatic")) {
            playlist.automatic = true;
            while (xml.readNextStartElement()) {
                if (!playlist.query && xml.name() == QLatin1String("conjunction")) {
                    playlist.query = RhythmboxQuery::parse(xml);
                } else {
                    xml.skipCurrentElement();
                }
            }
            if (playlist.query) {
                RhythmboxQuery::Limits limits;
                limits.count = attributes.value(QLatin1String("limit-count")).toLongLong();
                if (limits.count == 0) {
                    limits.count = attributes.value(QLatin1String("limit")).toLongLong(); // older versions
                }
                limits.megabytes = attributes.value(QLatin1String("limit-size")).toLongLong();
                limits.seconds = attributes.value(QLatin1String("limit-time")).toLongLong();
                playlist.query->setLimits(limits);
                playlist.query->setSort(attributes.value(QLatin1String("sort-key")).toString(),
                                        attributes.value(QLatin1String("sort-direction")) == QLatin1String("1"));
            }
        } else {
            xml.skipCurrentElement(); // the play queue, and kinds of later versions
            continue;
        }
        playlists.push_back(std::move(playlist));
    }
    if (xml.hasError()) {
        return LibraryLoadError{
            QCoreApplication::translate("RhythmboxReader", "%1: not readable at line %2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString())};
    }
    return playlists;
}

} // namespace

std::variant<SourceLibrary, LibraryLoadError> RhythmboxReader::read(const QString& playlistsFile, const Options& options) {
    // The two files are read side by side; the automatic playlists need both.
    const QString database = QFileInfo(playlistsFile).absolutePath() + QStringLiteral("/rhythmdb.xml");
    std::variant<std::vector<Song>, LibraryLoadError> songsRead;
    std::thread songReader([&] { songsRead = readSongs(database, options); });
    std::variant<std::vector<ReadPlaylist>, LibraryLoadError> playlistsRead = readPlaylists(playlistsFile);
    songReader.join();
    if (auto* failure = std::get_if<LibraryLoadError>(&songsRead)) {
        return *failure;
    }
    if (auto* failure = std::get_if<LibraryLoadError>(&playlistsRead)) {
        return *failure;
    }
    const std::vector<Song>& songs = std::get<std::vector<Song>>(songsRead);
    const int64_t now = options.now > 0 ? options.now : QDateTime::currentSecsSinceEpoch();

    SourceLibrary library;
    library.songs.resize(songs.size());
    parallelFor(songs.size(), [&](size_t i) { library.songs[i] = toItem(songs[i]); });
    // A static playlist names its songs by the URIs rhythmdb.xml writes for them: those are found
    // by their text; any other is made a path and given its identifier, as a song's would be.
    QHash<QStringView, uint64_t> byURI;
    byURI.reserve(static_cast<qsizetype>(songs.size()));
    for (size_t i = 0; i < songs.size(); ++i) {
        byURI.insert(songs[i].uri, library.songs[i].persistentID);
    }
    const auto identify = [&](const QString& uri) -> std::optional<uint64_t> {
        if (!uri.startsWith(QLatin1String("file:"))) {
            return std::nullopt; // a stream, or a song of another kind of source
        }
        if (const auto found = byURI.constFind(uri); found != byURI.cend()) {
            return *found;
        }
        bool otherScheme = false;
        const QString local = PlaylistEntry::toPath(uri, QString(), PlaylistEntry::Form::uriOrPath, &otherScheme);
        if (local.isEmpty()) {
            return std::nullopt;
        }
        return songID(local.toStdString());
    };
    // The automatic playlists' queries, each over all the songs, side by side.
    std::vector<ReadPlaylist>& readPlaylists = std::get<std::vector<ReadPlaylist>>(playlistsRead);
    std::vector<std::vector<size_t>> chosen(readPlaylists.size());
    parallelFor(readPlaylists.size(), [&](size_t n) {
        const ReadPlaylist& read = readPlaylists[n];
        if (read.automatic && read.query && read.query->unsupported().isEmpty()) {
            chosen[n] = read.query->evaluate(songs, now);
        }
    });
    for (size_t n = 0; n < readPlaylists.size(); ++n) {
        ReadPlaylist& read = readPlaylists[n];
        SourcePlaylist playlist;
        playlist.name = read.name.toStdString();
        playlist.persistentID = TrackRules::persistentID(QStringLiteral("rhythmbox-playlist:") + read.name);
        if (!read.automatic) {
            for (const QString& uri : read.uris) {
                if (const std::optional<uint64_t> id = identify(uri)) {
                    playlist.items.push_back(*id);
                }
            }
        } else if (!read.query || !read.query->unsupported().isEmpty()) {
            library.notes.push_back(
                QStringLiteral("Rhythmbox's automatic playlist \"%1\" left out: its criterion \"%2\" cannot be "
                               "evaluated here")
                    .arg(read.name, read.query ? read.query->unsupported() : QStringLiteral("(none)"))
                    .toStdString());
            continue;
        } else {
            for (const size_t index : chosen[n]) {
                playlist.items.push_back(library.songs[index].persistentID);
            }
        }
        library.playlists.push_back(std::move(playlist));
    }
    return library;
}
