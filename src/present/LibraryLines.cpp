/*
 * Turns a StatusInput into the popover's library texts, without keeping any state between calls.
 * libraryLines picks one summary line through an ordered chain of cases (error, progress, reading,
 * waiting, nothing ready, ready), then adds the conversion line and the protection notice
 * independently of that choice. libraryNotReadyText makes a similar but shorter choice for the
 * server's readiness, with loading ranked above an error. The order of the tests decides which
 * text wins when several conditions hold, so moving a branch changes what is shown.
 */
#include "present/LibraryLines.h"

#include "present/StatusTexts.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

StyledText text(const QString& value, double points, Tone tone = Tone::secondary) { return StyledText{value, points, tone}; }

// Plain digits without group separators: 3400 gives "3400".
QString decimal(int64_t value) { return QString::number(value); }

} // namespace

std::optional<QString> libraryNotReadyText(const StatusInput& in) {
    // Playlists that can be served count as ready even while a reload runs.
    if (in.playlistCount > 0 && !in.libraryError) {
        return std::nullopt;
    }
    // Tested before the error, so during a new read the text speaks of reading and not of the
    // previous failure.
    if (in.libraryLoading) {
        return QCoreApplication::translate("StatusModel", "Not ready yet: reading your library");
    }
    if (!in.libraryError && in.waitingCount > 0) {
        return QCoreApplication::translate("StatusModel", "Not ready yet: converting songs for the watch");
    }
    if (in.libraryError) {
        return QCoreApplication::translate("StatusModel", "Not ready: the library cannot be read");
    }
    // The name is left out when unknown, which avoids a sentence ending in "in".
    return in.libraryName.isEmpty()
               ? QCoreApplication::translate("StatusModel", "Not ready: no playlists found")
               : QCoreApplication::translate("StatusModel", "Not ready: no playlists in %1").arg(in.libraryName);
}

// Only the digits next to the word need to match: in "12 of 30" the pattern takes "2 of 3", and
// the other digits have no space to break at. A word of more than six letters, or one with no
// number after it as in "3 albums as playlists", is left alone.
QString keepCountsWhole(const QString& text) {
    // A number, one word, a number ("2 of 9", "0 von 3", "1 sur 4"): no-break spaces between.
    static const QRegularExpression phrase(QStringLiteral("(\\d) (\\p{L}{1,6}) (\\d)"));
    QString held = text;
    held.replace(phrase, QStringLiteral("\\1\u00A0\\2\u00A0\\3"));
    return held;
}

StatusLibrary libraryLines(const StatusInput& in) {
    // Where nothing can be served from the library, the way to choose another one, right there.
    StatusLibrary library;
    // Works on a copy whose offered count is the input's playlistCount, so the text and the
    // branches below use the same number.
    PlaylistCounts counts = in.playlists;
    counts.offered = in.playlistCount;
    // Songs waiting for conversion will bring playlists by themselves, so they suppress the offer,
    // as does a read still under way.
    library.offerChoose = (in.libraryError || (in.playlistCount == 0 && in.waitingCount == 0)) && !in.libraryLoading;
    if (in.libraryError) {
        library.line = text(*in.libraryError, 11, Tone::warning);
    } else {
        const int64_t p = in.playlistCount;
        // excludedCount includes the protected and the waiting songs, which have texts of their
        // own. With 10 excluded, 3 protected and 2 waiting, 5 remain as missing or unsupported.
        const int64_t c = in.excludedCount - in.drmCount - in.waitingCount;
        // (lupdate reads a plural's count only as a plain name)
        const int waitingCount = static_cast<int>(in.waitingCount);
        const int unservable = static_cast<int>(c);
        const QString waiting = QCoreApplication::translate("StatusModel", "%n waiting for conversion", "", waitingCount);
        // Comes before the tests on p, so a reload shows its progress even when playlists from
        // before are still offered.
        if (in.libraryLoading && in.libraryProgress > 0) {
            library.spinner = true;
            library.line = text(libraryProgressText(in.libraryProgress), 11.5);
        } else if (in.libraryLoading && p == 0) {
            library.spinner = true;
            library.line = text(QCoreApplication::translate("StatusModel", "Reading your Music library…"), 11.5);
        } else if (p == 0 && in.waitingCount >= 1) {
            // With 3 playlists held back and 2 of 9 songs settled this reads "No playlists ready
            // yet: 3 playlists · 3 still converting (2 of 9 songs)"; when no conversion runs it
            // falls back to the number of waiting songs.
            const QString converting = counts.convertingText();
            library.line = text(QCoreApplication::translate("StatusModel", "No playlists ready yet: %1")
                                          .arg(converting.isEmpty() ? waiting : counts.playlistsText() +
                                                                                    QStringLiteral(" \u00B7 ") + converting),
                                      11.5);
        } else if (p == 0 && c < 1) {
            // Split from the next case so that the text with a song count never appears with a
            // count of zero.
            library.line = text(QCoreApplication::translate("StatusModel", "No playlists ready"), 11.5, Tone::warning);
        } else if (p == 0) {
            library.line = text(QCoreApplication::translate(
                                          "StatusModel", "No playlists ready: %n song(s) couldn't be found or aren't "
                                                         "supported", "", unservable),
                                      11.5, Tone::warning);
        } else {
            const QString separator = QStringLiteral(" \u00B7 ");
            // (lupdate reads a plural's count only as a plain name)
            const int songs = static_cast<int>(in.servableTrackCount);
            // The int only selects the plural form; the number shown is the full 64-bit count, put
            // in through %1.
            QString summary = counts.playlistsText() + separator +
                              QCoreApplication::translate("StatusModel", "%1 song(s)", "", songs)
                                  .arg(decimal(in.servableTrackCount));

            if (in.respelledCount >= 1) {
                summary += QStringLiteral(", ") +
                           QCoreApplication::translate("StatusModel", "%1 found under another spelling of their path")
                               .arg(decimal(in.respelledCount));
            }
            // The playlists still converting, with how far; the songs waiting while none runs.
            if (const QString converting = counts.convertingText(); !converting.isEmpty()) {
                // One or the other, never both: the songs still converting are already among the
                // waiting ones.
                summary += separator + converting;
            } else if (in.waitingCount >= 1) {
                summary += separator + waiting;
            }
            if (c >= 1) {
                summary += separator + QCoreApplication::translate("StatusModel", "%1 missing or unsupported").arg(decimal(c));
            }
            // The watch sees songs only through playlists: say how many it cannot reach, and
            // where they all come from.
            if (in.songsInNoPlaylist >= 1) {
                summary += separator + QCoreApplication::translate("StatusModel", "%1 in no playlist")
                                     .arg(decimal(in.songsInNoPlaylist));
            }
            if (!in.libraryName.isEmpty()) {
                library.source = QCoreApplication::translate("StatusModel", "from %1").arg(in.libraryName);
                summary += separator + *library.source;
            }
            // Applied to the finished summary, so the count phrase is held together wherever the
            // translated parts place it.
            library.line = text(keepCountsWhole(summary), 11.5);
        }
        // A problem takes the line even while conversions run, and then no progress value is set.
        if (in.conversion.problem) {
            library.conversionLine = text(*in.conversion.problem, 11, Tone::warning);
        } else if (in.conversion.running) {
            // Failed songs count as settled, so the bar still reaches its end: 3 done and 1 failed
            // of 8 shows 4 of 8, a progress of 0.5.
            library.conversionLine =
                text(keepCountsWhole(conversionProgressText(in.conversion.done + in.conversion.failed, in.conversion.total)), 11);
            // A total of zero is possible before any song is counted; the test avoids dividing by
            // it.
            library.conversionProgress =
                in.conversion.total > 0
                    ? static_cast<double>(in.conversion.done + in.conversion.failed) / static_cast<double>(in.conversion.total)
                    : 0.0;
        }
        // Held back during a read; the link is set only together with the notice it explains.
        if (!in.libraryLoading && in.drmCount >= 1) {
            library.protectionNotice = text(protectionNoticeText(in.drmCount), 11);
            library.whyLink = supportLink(in.productSiteHost);
        }
    }
    return library;
}
