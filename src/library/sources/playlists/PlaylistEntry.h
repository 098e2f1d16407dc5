#pragma once

#include <QString>
#include <QStringView>

// One entry of a playlist file or a player's list, as a path on this computer: a plain path
// (relative to the playlist's folder, or absolute) or a file URI. Entries of other schemes (a
// radio stream, a web address) are not files: they are left out and counted.
struct PlaylistEntry {
    enum class Form {
        path,       // a path as written (M3U, PLS): percent signs are part of the name
        uriOrPath,  // a URI reference (XSPF): relative ones are percent-decoded
    };

    // The absolute, cleaned path; empty when the entry is blank or not a local file, with
    // `otherScheme` set when it named another scheme.
    static QString toPath(QStringView entry, const QString& playlistFolder, Form form, bool* otherScheme);
};
