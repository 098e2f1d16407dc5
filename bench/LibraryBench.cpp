// Generates large libraries and measures how long loading them takes and how much memory it needs.
//   library-bench generate-xml DIR TRACKS PLAYLISTS   writes DIR/Library.xml, DIR/Library respelled.xml
//                                                     and their media files
//   library-bench generate-folder DIR FILES [TEMPLATE]  writes FILES tagged audio files and a playlist
//   library-bench load PATH                           loads like the bridge; prints the figures
//   library-bench scan FOLDER CACHE                   loads a music folder with the scan cache file
//                                                     CACHE, touches one file, loads again
//   library-bench compare PATH                        reads a library file with the scanner and with
//                                                     libxml2; says whether every song and playlist agrees
//   library-bench browse PATH                         loads it, then times the browsing clients' calls
#include "base/SettingsStore.h"
#include "library/load/LibraryLoad.h"
#include "library/watch/WatchSession.h"
#include "library/load/LibrarySource.h"
#include "library/snapshot/SnapshotBuilder.h"
#include "library/sources/folder/FolderScanCache.h"
#include "library/sources/plist/LibraryXmlReader.h"
#include "server/Router.h"
#include "server/subsonic/SubsonicAuth.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/tag.h>
#include <taglib/wavfile.h>
#include <unistd.h>

namespace {

// A figure of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
long statusKiB(const char* key) {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    // The status text is read whole and then split, because files under /proc report a size of
    // zero and can't be read by their length. A file that failed to open yields no text and so
    // ends at the 0 below.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            // The key is cut off, the padding trimmed, and the number in front of the unit kept:
            // "VmRSS:   1234 kB" becomes "1234 kB" and then 1234.
            return line.mid(static_cast<qsizetype>(strlen(key))).trimmed().split(' ').first().toLong();
        }
    }
    return 0;
}

long rssKiB() { return statusKiB("VmRSS:"); }
// This is the high-water mark of the whole process and never falls again, so a figure taken from
// it covers everything the process did before, not just the last step.
long peakKiB() { return statusKiB("VmHWM:"); }

// Leaves an empty file at the path: a missing one is created, an existing one cut to nothing. The
// folder must already be there, since O_CREAT makes just the file itself.
void touch(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        ::close(fd);
    }
}

// Writes DIR/Library.xml and DIR/Library respelled.xml: the same library, but in the second, every
// tenth song's path is spelled as a Mac may write it (decomposed Unicode, or another letter case
// of its artist's folder), so that it is found only by the search under other spellings.
int generateXml(const QString& dir, int tracks, int playlists) {
    const QString media = dir + "/Media";
    QFile exactOut(dir + "/Library.xml");
    QFile respelledOut(dir + "/Library respelled.xml");
    // Must come before the two opens below, because QFile doesn't create missing folders.
    // Constructing the QFile objects above touches nothing on disk.
    QDir().mkpath(dir);
    if (!exactOut.open(QIODevice::WriteOnly) || !respelledOut.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write in %s\n", qPrintable(dir));
        return 1;
    }
    QByteArray exact, respelled;
    exact.reserve(1 << 20);
    respelled.reserve(1 << 20);
    // Text that is the same in both files goes through here. The buffers differ just in the
    // Location of the respelled songs, which the track loop appends to each on its own.
    auto both = [&](const QByteArray& text) { exact += text; respelled += text; };
    auto flush = [&] {
        exactOut.write(exact);
        respelledOut.write(respelled);
        exact.clear();
        respelled.clear();
    };
    both("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "\t<key>Major Version</key><integer>1</integer>\n\t<key>Music Folder</key><string>file://" +
         QUrl::toPercentEncoding(media + "/", "/") + "</string>\n\t<key>Tracks</key>\n\t<dict>\n");
    // The accented letter is one code point here. Decomposition splits it into a plain e and a
    // combining accent, which gives the respelled path different bytes for the same visible name.
    const QString cafe = QString::fromUtf8("Caf\u00e9");
    for (int i = 1; i <= tracks; ++i) {
        // The moduli 997 and 7919 are both prime, so a pair of artist and album comes round again
        // only after 997 * 7919 = 7,895,243 tracks. Below that, each track lies in an album folder
        // of its own. Track 8000 gets artist 24 and album 81.
        const int artist = i % 997;
        const int album = i % 7919;
        const QString artistFolder = QString("Artist %1").arg(artist);
        // Every tenth name ends in the accented word, so that there is something to decompose.
        // Track 20 becomes "Album 20/01 Track Number 20 Café.mp3": 20 % 20 + 1 is 1, padded to two
        // digits.
        const QString rest = QString("Album %1/%2 Track Number %3%4.mp3")
                                 .arg(album).arg(i % 20 + 1, 2, 10, QChar('0')).arg(i)
                                 .arg(i % 10 == 0 ? " " + cafe : QString());
        const QString file = media + "/Music/" + artistFolder + "/" + rest;
        QDir().mkpath(QFileInfo(file).absolutePath());
        touch(file);
        QString spelled = file;
        // Multiples of 20 are multiples of 10 too, so they must be tested first. Tracks 20 and 40
        // get the lower-case artist folder, tracks 10 and 30 the decomposed path, and track 11
        // keeps its exact one. The file on disk always has the exact spelling.
        if (i % 20 == 0) {
            spelled = media + "/Music/" + artistFolder.toLower() + "/" + rest;
        } else if (i % 10 == 0) {
            spelled = file.normalized(QString::NormalizationForm_D);
        }
        // Each arg call fills every occurrence of the lowest marker left, so the track number goes
        // into the key, the Track ID and the name at once. The sizes and times are made up, as the
        // media files are empty. Track 20 gets size 4000020, time 180020 and persistent ID
        // 1000000000026AAC.
        const QString entry = QString("\t\t<key>%1</key>\n\t\t<dict>\n"
                        "\t\t\t<key>Track ID</key><integer>%1</integer>\n"
                        "\t\t\t<key>Name</key><string>Track Number %1 &amp; Friends</string>\n"
                        "\t\t\t<key>Artist</key><string>Artist %2</string>\n"
                        "\t\t\t<key>Album Artist</key><string>Artist %2</string>\n"
                        "\t\t\t<key>Album</key><string>Album %3</string>\n"
                        "\t\t\t<key>Genre</key><string>Rock</string>\n"
                        "\t\t\t<key>Kind</key><string>MPEG audio file</string>\n"
                        "\t\t\t<key>Size</key><integer>%4</integer>\n"
                        "\t\t\t<key>Total Time</key><integer>%5</integer>\n"
                        "\t\t\t<key>Track Number</key><integer>%6</integer>\n"
                        "\t\t\t<key>Year</key><integer>1999</integer>\n"
                        "\t\t\t<key>Date Modified</key><date>2024-01-02T03:04:05Z</date>\n"
                        "\t\t\t<key>Date Added</key><date>2024-01-02T03:04:05Z</date>\n"
                        "\t\t\t<key>Bit Rate</key><integer>256</integer>\n"
                        "\t\t\t<key>Sample Rate</key><integer>44100</integer>\n"
                        "\t\t\t<key>Play Count</key><integer>3</integer>\n"
                        "\t\t\t<key>Persistent ID</key><string>%7</string>\n"
                        "\t\t\t<key>Track Type</key><string>File</string>\n"
                        "\t\t\t<key>File Folder Count</key><integer>5</integer>\n"
                        "\t\t\t<key>Library Folder Count</key><integer>1</integer>\n"
                        "\t\t\t<key>Location</key><string>file://")
                    .arg(i).arg(artist).arg(album).arg(4000000 + i).arg(180000 + i % 100000).arg(i % 20 + 1)
                    .arg(QString::number(0x1000000000000000ULL + static_cast<quint64>(i) * 7919, 16).toUpper());
        const QByteArray tail = "</string>\n\t\t</dict>\n";
        // The encoded path is appended after the arg calls are done, because an escape in it such
        // as %20 would otherwise be taken for a place marker. The slash is exempt from encoding
        // and stays a separator.
        exact += entry.toUtf8() + QUrl::toPercentEncoding(file, "/") + tail;
        respelled += entry.toUtf8() + QUrl::toPercentEncoding(spelled, "/") + tail;
        // Keeps memory bounded at about 1 MiB for each buffer, however many tracks are asked for.
        // Checking one is enough: the other grows in step with it, and flush writes and empties
        // both.
        if (exact.size() > (1 << 20)) {
            flush();
        }
    }
    both("\t</dict>\n\t<key>Playlists</key>\n\t<array>\n");
    for (int p = 0; p < playlists; ++p) {
        both(QString("\t\t<dict>\n\t\t\t<key>Name</key><string>Playlist %1</string>\n"
                     "\t\t\t<key>Playlist ID</key><integer>%2</integer>\n"
                     "\t\t\t<key>Playlist Persistent ID</key><string>%3</string>\n"
                     "\t\t\t<key>All Items</key><true/>\n\t\t\t<key>Playlist Items</key>\n\t\t\t<array>\n")
                 .arg(p).arg(900000 + p).arg(QString::number(0x2000000000000000ULL + p, 16).toUpper())
                 .toUtf8());
        const int entries = 100;
        for (int e = 0; e < entries; ++e) {
            // Spreads the entries over the library and keeps each number between 1 and the track
            // count, so that it names a track written above. With 1000 tracks, playlist 1 starts
            // with 132 and 109. The remainder needs at least one track.
            const int trackID = (p * 131 + e * 977) % tracks + 1;
            both(QString("\t\t\t\t<dict>\n\t\t\t\t\t<key>Track ID</key><integer>%1</integer>\n\t\t\t\t</dict>\n")
                     .arg(trackID).toUtf8());
        }
        both("\t\t\t</array>\n\t\t</dict>\n");
        if (exact.size() > (1 << 20)) {
            flush();
        }
    }
    both("\t</array>\n</dict>\n</plist>\n");
    // Writes what has gathered since the last flush, including the closing tags. Without it a
    // small library would leave both files empty.
    flush();
    return 0;
}

// FILES songs in albums of 12, 10 albums per artist, each with its own title, artist and album
// tags; a playlist of every tenth. Each song is a copy of TEMPLATE (a real encoded file, say an
// MP3) when one is given, else a short WAV file.
int generateFolder(const QString& dir, int files, const QString& templatePath) {
    QByteArray audio;
    QString suffix = "wav";
    if (!templatePath.isEmpty()) {
        QFile source(templatePath);
        source.open(QIODevice::ReadOnly);
        audio = source.readAll();
        // The copies keep the template's extension, because TagLib goes by it when it opens them
        // for tagging.
        suffix = QFileInfo(templatePath).suffix();
    } else {
        // Appends the bytes lowest first, as RIFF demands, whatever the byte order of the machine:
        // 836 is 0x344 and becomes 44 03 00 00.
        auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) audio.append(static_cast<char>(v >> (8 * i))); };
        auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) audio.append(static_cast<char>(v >> (8 * i))); };
        const uint32_t dataBytes = 800;
        // The RIFF size counts everything after its own first 8 bytes: 4 for "WAVE", 24 for the
        // format chunk, 8 for the data chunk's header, then the samples. With 800 bytes of samples
        // that is 836.
        audio.append("RIFF"); u32(36 + dataBytes); audio.append("WAVEfmt ");
        // The format chunk, 16 bytes long: PCM, one channel, 8000 samples and 8000 bytes a second,
        // 1 byte a frame, 8 bits a sample. The 800 bytes of data thus play for a tenth of a
        // second.
        u32(16); u16(1); u16(1); u32(8000); u32(8000); u16(1); u16(8);
        // Samples of 8 bits are unsigned in WAV, so 0x80 is the middle level and the song is
        // silent.
        audio.append("data"); u32(dataBytes); audio.append(QByteArray(dataBytes, static_cast<char>(0x80)));
    }
    QByteArray playlist = "#EXTM3U\n";
    for (int i = 0; i < files; ++i) {
        // Songs are numbered through the whole folder, not within their album: song 130 is "Artist
        // 1/Album 10/130 Song.wav". The tags below use the same divisions, so they agree with the
        // folders.
        const QString relative = QString("Artist %1/Album %2/%3 Song.%4").arg(i / 120).arg(i / 12).arg(i).arg(suffix);
        const QString path = dir + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(audio);
        // Closed before TagLib opens the same path, since QFile buffers its writes and TagLib has
        // to find the complete audio there.
        file.close();
        TagLib::FileRef tagged(QFile::encodeName(path).constData());
        tagged.tag()->setTitle(QString("Song %1").arg(i).toStdString());
        tagged.tag()->setArtist(QString("Artist %1").arg(i / 120).toStdString());
        tagged.tag()->setAlbum(QString("Album %1").arg(i / 12).toStdString());
        tagged.tag()->setTrack(static_cast<unsigned>(i % 12 + 1));
        tagged.tag()->setYear(2000 + static_cast<unsigned>(i % 25));
        tagged.save();
        if (i % 10 == 0) {
            // The path is relative to the folder the playlist itself is written to, so the whole
            // tree can be moved without breaking its entries.
            playlist += relative.toUtf8() + "\n";
        }
    }
    QFile list(dir + "/Every tenth.m3u8");
    list.open(QIODevice::WriteOnly);
    list.write(playlist);
    return 0;
}

// The library as other Subsonic clients browse it: the catalog's memory (the heap in use before
// and after a second one is built), then each call's time in the router, from a router of its own
// (nothing kept from an earlier answer), median of nine, beside the watch's getPlaylists.
int browse(const QString& path) {
    // The settings live in a temporary folder that is removed on return, so a run neither reads
    // nor changes the settings of the user.
    QTemporaryDir settingsDir;
    SettingsStore settings(settingsDir.filePath("settings.ini"));
    settings.writeText(SettingsKeys::libraryPath, path);
    LibraryLoadResult result = LibraryLoad::run(LibrarySource(settings));
    if (auto* failure = std::get_if<LibraryLoadError>(&result)) {
        std::fprintf(stderr, "%s\n", qPrintable(failure->description));
        return 1;
    }
    const SnapshotRef snapshot = std::get<SnapshotRef>(result);
    // Counts the heap bytes in use, not the resident memory. The snapshot is already loaded here,
    // so the difference from the later figure is what building the catalog added and kept.
    const size_t before = mallinfo2().uordblks;
    QElapsedTimer timer;
    timer.start();
    auto catalog = LibraryCatalog::build(snapshot->trackByID);
    const double buildSeconds = timer.nsecsElapsed() / 1e9;
    const size_t after = mallinfo2().uordblks;
    std::printf("catalog_mib=%.2f catalog_build_s=%.4f albums=%zu artists=%zu songs=%zu\n",
                (after - before) / 1048576.0, buildSeconds, catalog->albums().size(), catalog->artists().size(),
                catalog->songs().size());
    // Drops the bench's hold on this catalog once its sizes are printed. The calls below are
    // answered from the one that index keeps.
    catalog.reset();

    auto index = std::make_shared<PublishedSnapshot>();
    index->replace(snapshot);
    // Has to follow replace and come before the catalog is read, because that catalog is
    // dereferenced below without a check.
    index->catalogue();
    VividuConfig config;
    config.password = QStringLiteral("bench");
    // A Subsonic token is the MD5 of the password followed by the salt, hence "bench" and "s"
    // joined. Change the password or the s parameter and this text must change with it.
    const QString auth = "u=quillmore&s=s&t=" + SubsonicAuth::md5Hex("benchs") + "&c=Symfonium&f=json&";
    const LibraryCatalog& kept = *index->readCatalogued().catalog;
    // Takes entries from the middle of the lists: of 10 artists, the one at index 5. The library
    // must hold at least one artist, one album and one song, or these reads go past the end.
    const QString artist = QString::fromUtf8(kept.artists()[kept.artists().size() / 2].id().text);
    const QString album = QString::fromUtf8(kept.albums()[kept.albums().size() / 2].id().text);
    const QString song = QString::fromUtf8(kept.songs()[kept.songs().size() / 2]->id.c_str());
    struct Call {
        const char* label; // one word, for the bench's rows
        const char* endpoint;
        QString query;
    };
    const Call calls[] = {
        {"watch-getPlaylists", "getPlaylists", "c=&f="}, // the watch's, as it sends it: the baseline
        {"getArtists", "getArtists", ""},
        {"getArtists-xml", "getArtists", "f=xml"},
        {"getIndexes", "getIndexes", ""},
        {"getMusicDirectory-artist", "getMusicDirectory", "id=" + artist},
        {"getArtist", "getArtist", "id=" + artist},
        {"getAlbum", "getAlbum", "id=" + album},
        {"getSong", "getSong", "id=" + song},
        {"getGenres", "getGenres", ""},
        {"getAlbumList2-newest-500", "getAlbumList2", "type=newest&size=500"},
        {"getAlbumList2-byArtist-500-at-50000", "getAlbumList2", "type=alphabeticalByArtist&size=500&offset=50000"},
        {"getAlbumList2-random-500", "getAlbumList2", "type=random&size=500"},
        {"getRandomSongs-500", "getRandomSongs", "size=500"},
        {"search3-empty-500-songs", "search3", "query=%22%22&songCount=500&artistCount=0&albumCount=0"},
        {"search3-empty-500-songs-at-99500", "search3", "query=%22%22&songCount=500&songOffset=99500&artistCount=0&albumCount=0"},
        {"search3-empty-500-songs-at-99500-xml", "search3",
         "query=%22%22&songCount=500&songOffset=99500&artistCount=0&albumCount=0&f=xml"},
        {"search3-two-words-500-each", "search3", "query=number+4242&songCount=500&artistCount=500&albumCount=500"},
    };
    for (const auto& [label, endpoint, query] : calls) {
        ParsedRequest request;
        request.method = QStringLiteral("GET");
        request.path = QStringLiteral("/rest/") + endpoint;
        // Splitting comes before decoding, so an encoded & or = inside a value can't cut it apart.
        // A row with an empty query leaves an empty piece after the trailing & of auth, which is
        // skipped. The value %22%22 arrives as two quotation marks.
        for (const QString& item : (auth + query).split(u'&', Qt::SkipEmptyParts)) {
            const qsizetype equals = item.indexOf(u'=');
            request.params.insert(item.left(equals), QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8()));
        }
        std::vector<double> times;
        qsizetype bytes = 0;
        for (int round = 0; round < 9; ++round) {
            // Made anew for each round and before the timer restarts, so that building the router
            // isn't part of the time.
            Router router(config, index, nullptr, nullptr);
            timer.restart();
            // The whole answer: the route, and the work the server runs on a file-work thread.
            bytes = settle(router.answer(request, {})).body.size();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        // Puts the fifth smallest of the nine times at index 4, which is the median; the others
        // stay unsorted. The 4 belongs to the 9 rounds and has to change along with them.
        std::nth_element(times.begin(), times.begin() + 4, times.end());
        std::printf("call=%s ms=%.3f bytes=%lld\n", label, times[4], static_cast<long long>(bytes));
    }
    return 0;
}

// The first file generateFolder writes.
QString firstGeneratedFile(const QString& folder) {
    // Song 0 lands in these folders. The extension is left open because it depends on the
    // template. The pattern must match the whole name, so "10 Song.wav" isn't taken. Without a
    // match, value(0) gives an empty name instead of reading past the end.
    QDir album(folder + "/Artist 0/Album 0");
    return album.filePath(album.entryList({"0 Song.*"}, QDir::Files).value(0));
}

int load(const QString& path) {
    // Exactly as the bridge loads: through the library source that the settings name.
    QTemporaryDir settingsDir;
    SettingsStore settings(settingsDir.filePath("settings.ini"));
    settings.writeText(SettingsKeys::libraryPath, path);
    // Taken after Qt and the settings are set up, so that their memory doesn't count as the
    // library's.
    const long before = rssKiB();
    QElapsedTimer timer;
    timer.start();
    LibraryLoadResult result = LibraryLoad::run(LibrarySource(settings));
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (auto* failure = std::get_if<LibraryLoadError>(&result)) {
        std::fprintf(stderr, "%s\n", qPrintable(failure->description));
        return 1;
    }
    const SnapshotRef snapshot = std::get<SnapshotRef>(result);
    // Both result and snapshot are still alive here, which is what makes the retained figure
    // include the loaded library. Releasing them earlier would lower it.
    std::printf("seconds=%.4f peak_mib=%.1f retained_mib=%.1f tracks=%lld playlists=%zu respelled=%lld\n", seconds,
                (peakKiB() - before) / 1024.0, (rssKiB() - before) / 1024.0,
                static_cast<long long>(snapshot->servableTrackCount), snapshot->playlists.size(),
                static_cast<long long>(snapshot->respelledCount));
    return 0;
}

int scan(const QString& folder, const QString& cacheFile) {
    QTemporaryDir settingsDir;
    SettingsStore settings(settingsDir.filePath("settings.ini"));
    settings.writeText(SettingsKeys::libraryPath, folder);
    LibraryLoad::Options options;
    // Both loads get the same cache object through options. A cache file left by an earlier run
    // isn't removed here, so give a new name to time a first load without one.
    options.scanCache = std::make_shared<FolderScanCache>(cacheFile);
    QElapsedTimer timer;
    timer.start();
    LibraryLoadResult first = LibraryLoad::run(LibrarySource(settings), options);
    const double firstSeconds = timer.nsecsElapsed() / 1e9;
    if (!std::holds_alternative<SnapshotRef>(first)) {
        return 1;
    }
    ::utimensat(AT_FDCWD, QFile::encodeName(firstGeneratedFile(folder)).constData(), nullptr, 0);
    // The file's times are set to now before the timer restarts, so just the second load is
    // measured. Its contents stay the same.
    timer.restart();
    LibraryLoadResult second = LibraryLoad::run(LibrarySource(settings), options);
    const double reloadSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("first=%.4f reload=%.4f tracks=%lld\n", firstSeconds, reloadSeconds,
                static_cast<long long>(std::get<SnapshotRef>(second)->servableTrackCount));
    return 0;
}

int compare(const QString& path) {
    LibraryXmlReader::Options fast;
    LibraryXmlReader::Options full;
    // The sole difference between the two reads. Everything else stays at its default, so a
    // mismatch comes from the way the file is parsed.
    full.fullParser = true;
    const auto scanned = LibraryXmlReader::read(path, fast);
    const auto parsed = LibraryXmlReader::read(path, full);
    const auto* a = std::get_if<SourceLibrary>(&scanned);
    const auto* b = std::get_if<SourceLibrary>(&parsed);
    if (!a || !b) {
        std::printf("unreadable\n");
        return 1;
    }
    const bool same = a->songs == b->songs && a->playlists == b->playlists;
    // The scanner column says "yes" when the first read left no notes, and otherwise shows the
    // first note. The joined string is a temporary that lives until printf returns, so its c_str()
    // stays valid for the call.
    std::printf("%s songs=%zu playlists=%zu scanner=%s\n", same ? "equal" : "DIFFERENT", a->songs.size(),
                a->playlists.size(), a->notes.empty() ? "yes" : ("no (" + a->notes.front() + ")").c_str());
    return same ? 0 : 1;
}

// The reader alone, on one thread: the songs it hands over are counted and let go. Best of five.
int read(const QString& path) {
    double best = 0;
    size_t songs = 0;
    for (int round = 0; round < 5; ++round) {
        LibraryXmlReader::Options options;
        // Reset for each round, or the printed count would be five times the library's.
        songs = 0;
        options.onItems = [&](std::vector<SourceSong>&& batch) { songs += batch.size(); };
        QElapsedTimer timer;
        timer.start();
        const auto result = LibraryXmlReader::read(path, options);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!std::holds_alternative<SourceLibrary>(result)) {
            std::fprintf(stderr, "%s\n", qPrintable(std::get<LibraryLoadError>(result).description));
            return 1;
        }
        // The first round is taken as it is, because best starts at 0 and the minimum would never
        // rise from there.
        best = round == 0 ? seconds : std::min(best, seconds);
    }
    std::printf("seconds=%.4f songs=%zu\n", best, songs);
    return 0;
}

// The look a library on a network file system gets at every poll: a stat walk of its files, as
// the watcher's thread runs it. Best of five, after one that sets the signature.
int poll(const QString& folder) {
    WatchSession session(QFile::encodeName(folder).toStdString());
    session.start(INT64_MAX);
    session.poll();
    double best = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        session.poll();
        const double seconds = timer.nsecsElapsed() / 1e9;
        best = round == 0 ? seconds : std::min(best, seconds);
    }
    // The folder has to stay untouched during the run. A change reported after the last poll shows
    // as changed=1 and also makes the exit code 1.
    std::printf("seconds=%.4f changed=%d\n", best, session.pollChanged ? 1 : 0);
    return session.pollChanged ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's name is args[0], so a command with three arguments needs a size of 5. The size
    // is tested first, which keeps the indexing within the list. Further arguments are ignored,
    // and a count that isn't a number reads as 0.
    if (args.size() >= 5 && args[1] == "generate-xml") {
        return generateXml(args[2], args[3].toInt(), args[4].toInt());
    }
    if (args.size() >= 4 && args[1] == "generate-folder") {
        // Without a TEMPLATE, value(4) gives an empty string, which makes generateFolder write WAV
        // files.
        return generateFolder(args[2], args[3].toInt(), args.value(4));
    }
    if (args.size() >= 4 && args[1] == "scan") {
        return scan(args[2], args[3]);
    }
    if (args.size() >= 3 && args[1] == "compare") {
        return compare(args[2]);
    }
    if (args.size() >= 3 && args[1] == "read") {
        return read(args[2]);
    }
    if (args.size() >= 3 && args[1] == "load") {
        return load(args[2]);
    }
    if (args.size() >= 3 && args[1] == "browse") {
        return browse(args[2]);
    }
    if (args.size() >= 3 && args[1] == "poll") {
        return poll(args[2]);
    }
    std::fprintf(stderr, "usage: library-bench generate-xml DIR TRACKS PLAYLISTS | generate-folder DIR FILES [TEMPLATE] | load PATH | read PATH | "
                         "scan FOLDER CACHE | compare PATH | poll FOLDER | browse PATH\n");
    // Tells a wrong command line apart from a command that ran and failed, which returns 1.
    return 2;
}
