#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// A CUE sheet as rippers write it beside an album ripped as one file (EAC, XLD, CUETools, abcde):
// the album's title and performer, and for each FILE its audio tracks with where each starts
// (INDEX 01). Other commands (pregaps, flags, ISRCs) are skipped; a track without INDEX 01 or one
// that is not audio is left out. The text is UTF-8 where it reads as UTF-8, else Latin-1.
struct CueSheet {
    struct Track {
        int number = 0;
        QString title;
        QString performer;
        int64_t startNs = 0; // INDEX 01, in CD frames (75 a second) made nanoseconds
    };
    struct File {
        QString name; // as the sheet writes it, relative to the sheet's folder
        std::vector<Track> tracks;
    };

    QString title;     // the album
    QString performer; // the album's artist
    int disc = 0;      // REM DISCNUMBER
    std::vector<File> files;

    static CueSheet parse(const QByteArray& content);
};
