/*
 * Sorts the facts of a failed conversion into the song's fault or not, with a reason to show. The
 * checks run from the most specific cause to the least and the first match decides, so their order
 * is part of the rule. What nothing else explains is blamed on the song.
 */
#include "convert/RunOutcome.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstring>

RunOutcome RunOutcome::of(const Facts& facts) {
    // Three signs, one enough: the error of storing the copy, FFmpeg's own words, or less than 1
    // MiB left. An unknown free space counts as no sign.
    const bool diskFull = facts.storeError == ENOSPC || facts.said.contains(QLatin1String("No space left on device")) ||
                          (facts.freeBytes && *facts.freeBytes < 1024 * 1024);
    // Before the stall, disk and signal checks, since a run ended by the watchdog may look like
    // one stopped by a signal too.
    if (facts.timedOut) {
        // It kept the processor busy without getting any further: the song's own failure.
        return {Fault::song, QStringLiteral("ffmpeg worked without getting any further (%1 s) and was ended")
                                 .arg(facts.ranSeconds)};
    }
    if (facts.stalled) {
        return {Fault::notTheSongs,
                QCoreApplication::translate("Converter", "A song could not be converted for a reason not its own (%1); it is "
                                                         "tried again later")
                    .arg(QStringLiteral("ffmpeg got no further for %1 s, without working").arg(facts.ranSeconds))};
    }
    // Free space is rounded down and the need up, to 1 MB at least: 2,500,000 bytes needed are
    // shown as 3 MB.
    if (diskFull) {
        return {Fault::notTheSongs,
                QCoreApplication::translate("Converter", "The disk of the conversion cache is full (%1, %2 MB free, about "
                                                         "%3 MB needed): conversions wait until there is room")
                    .arg(facts.cacheFolder)
                    .arg(facts.freeBytes.value_or(0) / 1'000'000)
                    .arg(std::max<int64_t>(1, (facts.neededBytes + 999'999) / 1'000'000)),
                true};
    }
    // Ended from outside (SIGTERM or SIGINT from a task manager, a terminal, systemctl): FFmpeg
    // ends normally with status 255 and, at -loglevel error, says nothing.
    const bool endedFromOutside =
        !facts.crashed && facts.exitCode == 255 && (facts.said.isEmpty() || facts.said.contains(QLatin1String("received signal")));
    if (facts.crashed || endedFromOutside) {
        return {Fault::notTheSongs,
                QCoreApplication::translate("Converter", "ffmpeg was stopped by a signal while converting \"%1\"; it is tried "
                                                         "again later")
                    .arg(facts.source)};
    }
    // An exit status of 0 still counts as a failure here, because no copy was kept. The storing
    // error is the most exact reason, so it is named before the empty file and FFmpeg's last line.
    if (facts.said.contains(QLatin1String("Cannot allocate memory")) || facts.storeError != 0 || facts.exitedWell) {
        const QString why = facts.storeError != 0 ? QString::fromLocal8Bit(std::strerror(facts.storeError))
                            : facts.exitedWell    ? QCoreApplication::translate("Converter", "the converted file was empty")
                                                  : facts.said;
        return {Fault::notTheSongs,
                QCoreApplication::translate("Converter", "A song could not be converted for a reason not its own (%1); it is "
                                                         "tried again later")
                    .arg(why)};
    }
    return {Fault::song,
            facts.said.isEmpty() ? QStringLiteral("ffmpeg exited with status %1").arg(facts.exitCode) : facts.said};
}
