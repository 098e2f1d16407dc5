#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <vector>

// An album's cover as the other Subsonic clients ask for it: the picture the player keeps for it
// (Strawberry's and Clementine's chosen or found cover), else the picture embedded in one of its
// songs (TagLib: ID3v2 in MP3, WAV and AIFF, FLAC and Ogg pictures, MP4 "covr"), else the image
// beside them in their folder (cover, folder, front, album, albumart: .jpg, .jpeg or .png, any
// letter case). Scaled to the size asked for (never up), decoded no larger than that
// (QImageReader's scaled size), and kept as JPEG in the cache folder, by the album, the size and
// the first song file's size and time: a song retagged or replaced makes a new one. Blocking
// file work: run off the server thread.
class CoverArt {
public:
    struct Image {
        QByteArray bytes;
        QString contentType; // "image/jpeg", "image/png", ...
    };

    // The cover of the album whose songs are `songFiles` (as many as are worth a look), `size`
    // pixels on its longer side (0: as it is), or nothing when none is found or it does not decode.
    // `playerImage`, the picture the user's player keeps for the album, comes before the songs'.
    static std::optional<Image> find(const std::vector<std::string>& songFiles, const std::string& albumKey, int size,
                                     const QString& cacheFolder, const std::string& playerImage = std::string());
    static QString defaultCacheFolder();

    // The picture embedded in `file`, the front cover first.
    static std::optional<QByteArray> embedded(const std::string& file);
    // The image file beside `songFile` that names itself a cover.
    static std::optional<QString> folderImage(const std::string& songFile);
    // `image` no larger than `size` on its longer side, as JPEG; nothing when it does not decode.
    static std::optional<QByteArray> scaled(const QByteArray& image, int size);
    static QString contentTypeOf(const QByteArray& image);
    // The type of what reads as an image clients show (JPEG, PNG, GIF, WebP, BMP), from its head;
    // nothing for anything else.
    static std::optional<QString> imageTypeOf(const QByteArray& bytes);
    // The thumbnail size made for `asked` pixels: the next of a few steps (64, 128, ... 4096), so
    // that a client asking every size in turn makes a handful of thumbnails, not thousands.
    static int sizeStep(int asked);
    // What an album without a cover shows: a plain square, `size` pixels (0: 300), as JPEG. An
    // app that was given a cover id draws a picture, never a text it took for one.
    static QByteArray placeholder(int size);
    // Removes the least recently made thumbnails until the folder holds at most `bytes`.
    static void keepWithin(const QString& cacheFolder, qint64 bytes);
    static constexpr qint64 cacheBoundBytes = 256LL * 1024 * 1024;
};
