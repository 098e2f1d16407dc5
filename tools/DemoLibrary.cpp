// Writes a small demo music folder for newcomers: a few short, tagged audio files (gentle tones)
// and two M3U playlists. Usage: ov-demo-library FOLDER
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <taglib/id3v2tag.h>
#include <taglib/wavfile.h>

namespace {

// The file is a path relative to the demo folder, and the length and pitch drive the generated
// tone.
struct Song {
    const char* file;
    const char* title;
    const char* artist;
    const char* album;
    double seconds;
    double hertz;
};

// The playlists in main repeat these paths and some of the lengths, so a change here must be made
// there too.
const Song songs[] = {
    {"Demo Band/First Light/01 Morning Tone.wav", "Morning Tone", "Demo Band", "First Light", 4, 440.0},
    {"Demo Band/First Light/02 Second Thought.wav", "Second Thought", "Demo Band", "First Light", 5, 523.25},
    {"Demo Band/First Light/03 Long Walk.wav", "Long Walk", "Demo Band", "First Light", 8, 392.0},
    {"Quiet Coast/Harbour/01 Harbour Lights.wav", "Harbour Lights", "Quiet Coast", "Harbour", 6, 329.63},
};

// Builds the whole WAV in memory, writes it out, then reopens the file with TagLib to add the
// tags. Folders that are missing on the way are created first.
bool writeSong(const QString& root, const Song& song) {
    const QString path = root + "/" + QString::fromUtf8(song.file);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int rate = 22050;
    const int samples = static_cast<int>(song.seconds * rate);
    QByteArray wav;
    // RIFF numbers are little-endian, so both helpers append the lowest byte first, whatever the
    // machine's own order.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav.append(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) wav.append(static_cast<char>(v >> (8 * i))); };
    wav.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 36 for the rest of the header plus two bytes
    // a sample. A 4 second song has 88200 samples, so 176400 data bytes and a size of 176436.
    u32(36 + samples * 2);
    wav.append("WAVEfmt ");
    // The format chunk: 16 bytes long, PCM, one channel, the sample rate, bytes per second, bytes
    // per frame and bits per sample. These must agree with the samples written below.
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    wav.append("data");
    u32(samples * 2);
    for (int i = 0; i < samples; ++i) {
        // Ramps the volume over the first and last 0.05 seconds, about 1102 samples, so the tone
        // doesn't click. Sample 0 gets 0, sample 551 about 0.5, and the middle is capped at 1.
        const double fade = std::min(1.0, std::min(i, samples - i) / (0.05 * rate));
        // Goes through int16_t first, because converting a negative double straight to an unsigned
        // type is undefined.
        u16(static_cast<uint16_t>(static_cast<int16_t>(6000 * fade * std::sin(2 * M_PI * song.hertz * i / rate))));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size()) {
        return false;
    }
    // Flushes the buffered bytes to disk before TagLib opens the same path.
    file.close();
    TagLib::RIFF::WAV::File tagged(QFile::encodeName(path).constData());
    tagged.ID3v2Tag()->setTitle(TagLib::String(song.title, TagLib::String::UTF8));
    tagged.ID3v2Tag()->setArtist(TagLib::String(song.artist, TagLib::String::UTF8));
    tagged.ID3v2Tag()->setAlbum(TagLib::String(song.album, TagLib::String::UTF8));
    return tagged.save();
}

// Replaces an existing file, and counts a short write as a failure.
bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ov-demo-library FOLDER\n");
        return 2;
    }
    const QString root = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QDir().mkpath(root);
    // Stops at the first failure and leaves the songs already written in place.
    for (const Song& song : songs) {
        if (!writeSong(root, song)) {
            std::fprintf(stderr, "ov-demo-library: could not write %s\n", song.file);
            return 1;
        }
    }
    // Entries are relative to the playlist's own folder, so the demo folder can be moved as a
    // whole.
    const bool lists =
        writeText(root + "/Morning Mix.m3u8",
                  "#EXTM3U\n#EXTINF:4,Demo Band - Morning Tone\nDemo Band/First Light/01 Morning Tone.wav\n"
                  "#EXTINF:6,Quiet Coast - Harbour Lights\nQuiet Coast/Harbour/01 Harbour Lights.wav\n") &&
        writeText(root + "/First Light.m3u",
                  "Demo Band/First Light/01 Morning Tone.wav\nDemo Band/First Light/02 Second Thought.wav\n"
                  "Demo Band/First Light/03 Long Walk.wav\n");
    if (!lists) {
        std::fprintf(stderr, "ov-demo-library: could not write the playlists\n");
        return 1;
    }
    std::printf("Demo library with 4 songs and 2 playlists written to %s\n", qPrintable(root));
    return 0;
}
