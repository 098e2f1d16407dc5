/*
 * Turns the bytes of a CUE sheet into a CueSheet in one pass over its lines. The bytes become text
 * first, then each line is split into words, and its first word, in upper or lower case, decides
 * what is stored. Two variables carry the state between lines: whether a TRACK has begun, and
 * which track receives its fields. Tracks without a usable start carry -1 while reading and are
 * dropped at the end, so the result holds only files that have tracks.
 */
#include "library/sources/folder/CueSheet.h"

#include <QStringConverter>
#include <QStringList>

namespace {

// The words of one line: a quoted string is one word, its quotes dropped.
std::vector<QString> words(const QString& line) {
    std::vector<QString> found;
    qsizetype at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at].isSpace()) {
            ++at;
        }
        if (at == line.size()) {
            break;
        }
        // A quote that is not closed runs to the end of the line; `at` then lands one past the end
        // and the outer loop stops. An empty pair of quotes still counts as a word, so the words
        // after it keep their places.
        if (line[at] == QLatin1Char('"')) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), at + 1);
            const qsizetype end = close < 0 ? line.size() : close;
            found.push_back(line.mid(at + 1, end - at - 1));
            at = end + 1;
        } else {
            qsizetype end = at;
            while (end < line.size() && !line[end].isSpace()) {
                ++end;
            }
            found.push_back(line.mid(at, end - at));
            at = end;
        }
    }
    return found;
}

// At this limit the product in timeOf is about 2.4e18, which int64_t still holds (its end is near
// 9.2e18).
constexpr int64_t maxMinutes = 366 * 24 * 60;

// "mm:ss:ff" (minutes may pass 99), frames of 1/75 s: nanoseconds, or -1.
int64_t timeOf(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3) {
        return -1;
    }
    bool ok[3] = {};
    const int64_t minutes = parts[0].toLongLong(&ok[0]);
    const int64_t seconds = parts[1].toLongLong(&ok[1]);
    const int64_t frames = parts[2].toLongLong(&ok[2]);
    // Minutes beyond any recording (a year's worth) are a damaged sheet, and would overflow below.
    if (!ok[0] || !ok[1] || !ok[2] || minutes < 0 || minutes > maxMinutes || seconds < 0 || seconds > 59 ||
        frames < 0 || frames > 74) {
        return -1;
    }
    // Multiplied before dividing, so the part of a second is kept: "03:25:40" is 205 * 75 + 40 =
    // 15415 frames, or 205533333333 ns.
    return ((minutes * 60 + seconds) * 75 + frames) * 1'000'000'000 / 75;
}

QString decode(const QByteArray& content) {
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    // Stateless makes a sequence cut short at the end an error too. Latin-1 has a character for
    // each byte, so the fallback cannot fail.
    auto utf8 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    return QString::fromLatin1(bytes);
}

} // namespace

CueSheet CueSheet::parse(const QByteArray& content) {
    CueSheet sheet;
    Track* track = nullptr; // the track being read, while it is an audio track
    bool inTrack = false;
    for (const QString& line : decode(content).split(QLatin1Char('\n'))) {
        const std::vector<QString> w = words(line);
        if (w.empty()) {
            continue;
        }
        const QString command = w[0].toUpper();
        const QString value = w.size() > 1 ? w[1] : QString();
        if (command == QLatin1String("FILE")) {
            sheet.files.push_back(File{value, {}});
            track = nullptr;
            inTrack = false;
        } else if (command == QLatin1String("TRACK")) {
            inTrack = true;
            // A data track leaves `track` null while `inTrack` is true: its TITLE and PERFORMER
            // are dropped instead of replacing the album's.
            track = nullptr;
            if (!sheet.files.empty() && w.size() > 2 && w[2].toUpper() == QLatin1String("AUDIO")) {
                Track read;
                read.number = value.toInt();
                read.startNs = -1;
                sheet.files.back().tracks.push_back(read);
                // Taken anew after each push_back, which may move the tracks stored before.
                track = &sheet.files.back().tracks.back();
            }
        } else if (command == QLatin1String("TITLE")) {
            if (!inTrack) {
                sheet.title = value;
            } else if (track) {
                track->title = value;
            }
        } else if (command == QLatin1String("PERFORMER")) {
            if (!inTrack) {
                sheet.performer = value;
            } else if (track) {
                track->performer = value;
            }
        } else if (command == QLatin1String("INDEX") && track && value.toInt() == 1 && w.size() > 2) {
            // "01" reads as 1, so INDEX 00 is passed over. A malformed time gives -1, and the
            // track goes as if it had no index.
            track->startNs = timeOf(w[2]);
        } else if (command == QLatin1String("REM") && !inTrack && value.toUpper() == QLatin1String("DISCNUMBER") &&
                   w.size() > 2) {
            sheet.disc = w[2].toInt();
        }
    }
    for (File& file : sheet.files) {
        // Tracks before files: a file that loses its last track here must go as well.
        std::erase_if(file.tracks, [](const Track& t) { return t.startNs < 0; });
    }
    std::erase_if(sheet.files, [](const File& f) { return f.tracks.empty(); });
    return sheet;
}
