#pragma once

#include <QByteArray>
#include <QString>

// A real WAV file of silence, `milliseconds` long, with ID3 tags when any are given.
void writeWav(const QString& path, int milliseconds, const char* title = nullptr, const char* artist = nullptr,
              const char* album = nullptr);

// A file with `content`, its folders made as needed.
void writeText(const QString& path, const QByteArray& content);
