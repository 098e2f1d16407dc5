#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Reads the entries of an .m3u / .m3u8 playlist: one path or file URL per line; "#" lines
// ("#EXTM3U", "#EXTINF", ...) and blank lines are skipped.
namespace M3uReader {

// Absolute, cleaned paths of the entries, in order. Relative entries are resolved against
// `playlistFolder`. Text that is not UTF-8 is read as Latin-1, the classic M3U encoding.
std::vector<QString> entries(const QByteArray& content, const QString& playlistFolder);

} // namespace M3uReader
