#pragma once

#include <QByteArray>
#include <QString>

// A real WAV file of silence, `milliseconds` long, with ID3 tags when any are given (track and
// disc numbers when not 0).
void writeWav(const QString& path, int milliseconds, const char* title = nullptr, const char* artist = nullptr,
              const char* album = nullptr, const char* albumArtist = nullptr, int track = 0, int disc = 0);

// Adds a genre and a year to the ID3 tag of a WAV file `writeWav` made.
void tagGenreAndYear(const QString& path, const char* genre, int year);

// A file with `content`, its folders made as needed.
void writeText(const QString& path, const QByteArray& content);

// A tone of `seconds` encoded by the ffmpeg program into the format `path`'s extension names
// (".flac", ".ogg", ".opus", ".mp3", ...), with a title tag when one is given. False when ffmpeg failed.
bool writeEncoded(const QString& path, double seconds, const QString& title = QString());
