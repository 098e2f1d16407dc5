#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Files the bridge keeps (plays, thumbnails, the scan cache) written whole or not at all: the
// bytes go to a temporary file beside the target, every write and the flush to the disk are
// checked, and only then does it take the target's place. On any failure the temporary file goes
// and the old file stays as it was. Qt's QSaveFile does not see every failed flush (a full disk
// made an empty file of the target), hence this. Any thread.
namespace WholeFile {

// Nothing on success, else why not (with the system's words: "No space left on device").
// `durable`: the data and the rename are on the disk before this returns (fsync), for a file
// whose loss costs the user; a cache that can be made again skips that.
std::optional<QString> write(const QString& path, const QByteArray& bytes, bool durable = true);

// A file found damaged is moved aside, untouched, as "<name>.damaged" (an older one there is
// replaced), so that writing a new one loses nothing a person may want back. The new name, or
// nothing when it could not be moved.
std::optional<QString> keepAside(const QString& path);

} // namespace WholeFile
