#include "support/AudioFiles.h"

#include "support/ChildProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <taglib/id3v2tag.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

// A real WAV file of silence, `milliseconds` long, with ID3 tags when any are given.
void writeWav(const QString& path, int milliseconds, const char* title, const char* artist, const char* album,
              const char* albumArtist, int track, int disc) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const uint32_t rate = 8000;
    // One byte per sample at 8000 samples a second: 250 ms gives 2000 bytes.
    const uint32_t dataBytes = rate * static_cast<uint32_t>(milliseconds) / 1000;
    QByteArray wav;
    // WAV numbers are little-endian, so the low byte goes first: 8000 (0x1F40) is written as 40 1F
    // 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav.append(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) wav.append(static_cast<char>(v >> (8 * i))); };
    wav.append("RIFF");
    // The RIFF size leaves out its own eight-byte header: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36.
    u32(36 + dataBytes);
    wav.append("WAVEfmt ");
    // Format chunk of 16 bytes: PCM, mono, sample rate, byte rate, one byte per frame, 8 bits. The
    // byte rate equals the sample rate because a frame is one byte.
    u32(16); u16(1); u16(1); u32(rate); u32(rate); u16(1); u16(8);
    wav.append("data");
    u32(dataBytes);
    // 8-bit WAV samples are unsigned, so silence is the midpoint 0x80, not zero.
    wav.append(QByteArray(dataBytes, static_cast<char>(0x80)));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(wav);
    file.close();
    if (title || artist || album || albumArtist || track || disc) {
        TagLib::RIFF::WAV::File tagged(QFile::encodeName(path).constData());
        if (title) tagged.ID3v2Tag()->setTitle(TagLib::String(title, TagLib::String::UTF8));
        if (artist) tagged.ID3v2Tag()->setArtist(TagLib::String(artist, TagLib::String::UTF8));
        if (album) tagged.ID3v2Tag()->setAlbum(TagLib::String(album, TagLib::String::UTF8));
        if (track) tagged.ID3v2Tag()->setTrack(static_cast<unsigned>(track));
        if (albumArtist || disc) {
            // Album artist and disc go in through the property map. setProperties drops what the
            // map lacks, so it starts from the tag's present properties to keep the title and the
            // others set above.
            TagLib::PropertyMap properties = tagged.ID3v2Tag()->properties();
            if (albumArtist) properties.replace("ALBUMARTIST", TagLib::String(albumArtist, TagLib::String::UTF8));
            if (disc) properties.replace("DISCNUMBER", TagLib::String(std::to_string(disc)));
            tagged.ID3v2Tag()->setProperties(properties);
        }
        tagged.save();
    }
}

void tagGenreAndYear(const QString& path, const char* genre, int year) {
    TagLib::RIFF::WAV::File tagged(QFile::encodeName(path).constData());
    tagged.ID3v2Tag()->setGenre(TagLib::String(genre, TagLib::String::UTF8));
    tagged.ID3v2Tag()->setYear(static_cast<unsigned>(year));
    tagged.save();
}

void writeText(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

bool writeEncoded(const QString& path, double seconds, const QString& title) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringList args = {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                        QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds)};
    if (path.endsWith(".opus")) {
        args << "-c:a" << "libopus";
    }
    if (!title.isEmpty()) {
        args << "-metadata" << "title=" + title;
    }
    args << "-y" << path;
    const auto made = ChildProgram::run("ffmpeg", args, 60000);
    return made && made->second == 0;
}
