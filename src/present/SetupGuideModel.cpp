/*
 * Builds the guide's library step and watch step from one SetupGuideInput, with no state kept
 * between calls. The state and its icon are settled first, then the watch step, whose notices are
 * put in front one after another, and last the library lines with their buttons. The line branches
 * follow the same conditions as the state, so a change to one needs the matching change in the
 * other. Two local lambdas, one for the protection notice and one for offering another player's
 * library, write into the model from the branches that want them.
 */
#include "present/SetupGuideModel.h"

#include <QCoreApplication>

SetupGuideModel setupGuideModel(const SetupGuideInput& in) {
    SetupGuideModel model;
    const int64_t p = in.playlistCount;
    // What is left after the protected and the waiting songs: 7 excluded with 2 protected and 4
    // waiting leaves 1 missing or unsupported.
    const int64_t c = in.excludedCount - in.drmCount - in.waitingCount;
    // The counts of plural texts (lupdate reads a plural's count only as a plain name).
    const int playlists = static_cast<int>(p), unservable = static_cast<int>(c);
    const int waiting = static_cast<int>(in.waitingCount), songs = static_cast<int>(in.songCount);
    // Existing playlists keep the step ready during a reload, so the guide does not fall back to
    // the hourglass each time.
    if (!in.libraryError && p >= 1) {
        model.state = SetupGuideModel::State::ready;
        model.icon = QStringLiteral("checkmark.circle.fill");
        model.iconTone = Tone::success;
    } else if (in.libraryLoading && !in.libraryError && p == 0) {
        model.state = SetupGuideModel::State::reading;
        model.icon = QStringLiteral("hourglass");
        model.iconTone = Tone::accent;
    } else {
        // Reached with an error, even during a read, or when a finished read gave no playlists.
        model.state = SetupGuideModel::State::attention;
        model.icon = QStringLiteral("exclamationmark.triangle.fill");
        model.iconTone = Tone::warning;
    }
    // Without a password the watch cannot connect, so the step tells why instead of what to tap.
    model.watchStepIsProblem = !in.havePassword;
    model.watchStep = in.havePassword ? QCoreApplication::translate("SetupGuideModel", "Open Orvella and tap Connect to Mac "
                                                                                           "(the watch app's name for this computer).")
                                      : credentialProblemText(in.passwordError);
    // Here passwordError is a notice beside a working password, so watchStepIsProblem stays false
    // and the instruction stays below it. Without a password the same text was already used above
    // and must not be added twice.
    if (in.havePassword && in.passwordError) {
        // A notice about the password (where it is kept now, or that it was made anew) comes first.
        model.watchStep = *in.passwordError + QLatin1Char('\n') + model.watchStep;
    }
    // Added last and therefore on top: server error, password notice, instruction, each on its own
    // line.
    if (in.serverError) {
        // Nothing reaches the watch while the server does not run: that comes before all else.
        model.watchStepIsProblem = true;
        model.watchStep = *in.serverError + QLatin1Char('\n') + model.watchStep;
    }
    const bool notice = in.drmCount >= 1;
    auto addNotice = [&] {
        if (notice) {
            model.protectionNotice = protectionNoticeText(in.drmCount);
            model.whyLink = supportLink(in.productSiteHost);
        }
    };

    // Nothing for the watch where it looked, but a player's library with playlists: offer that.
    auto offerFound = [&] {
        if (in.found.empty()) {
            model.lines << QCoreApplication::translate(
                "SetupGuideModel", "Orvella Vividu reads music folders (with M3U, XSPF or PLS playlists), library "
                                   "files exported from Music or iTunes, and the libraries of Rhythmbox, Strawberry "
                                   "and Clementine.");
        } else {
            // front() needs a non-empty list, which the test above ensures. Only this first
            // library is offered, whatever else was found.
            const SetupGuideInput::Found& first = in.found.front();
            const int foundPlaylists = static_cast<int>(first.playlists);
            // The int picks the plural form, while the number shown is the grouped text in %2.
            model.lines << QCoreApplication::translate("SetupGuideModel", "%1 found: use its %2 playlist(s)?", "",
                                                       foundPlaylists)
                               .arg(first.player, groupedCount(first.playlists));
            // The button's text and the path it sets travel together, so the button cannot name
            // one player and set another's path.
            model.useLibrary =
                std::pair(QCoreApplication::translate("SetupGuideModel", "Use %1").arg(first.player), first.path);
        }
    };
    if (model.state == SetupGuideModel::State::reading) {
        model.lines << QCoreApplication::translate("SetupGuideModel", "Reading your Music library…");
    } else if (in.libraryError) {
        // The reason comes first, then a way out: another player's library if one was found, and
        // both buttons.
        model.lines << *in.libraryError;
        offerFound();
        model.checkAgain = true;
        model.chooseLibrary = true;
    } else if (p > 0) {
        // As the popover says it when the playlists are albums or some still convert:
        // "3 albums as playlists · 1 still converting (2 of 9 songs)".
        PlaylistCounts counts = in.playlists;
        // The model's own playlist count replaces the one in the copy, so the line agrees with the
        // ready state.
        counts.offered = p;
        const QString converting = counts.convertingText();
        // The plain "ready" wording fits only when the playlists are not albums and none is
        // converting; otherwise the popover's wording is used, with the second part only if there
        // is one.
        if (!counts.albums && converting.isEmpty()) {
            model.lines << QCoreApplication::translate("SetupGuideModel", "%n playlist(s) ready", "", playlists);
        } else {
            model.lines << (converting.isEmpty() ? counts.playlistsText()
                                                 : counts.playlistsText() + QStringLiteral(" \u00B7 ") + converting);
        }
        addNotice();
    } else {
        // Shared by the two general texts below; the more specific cases give their own advice.
        const QString advice =
            QCoreApplication::translate("SetupGuideModel", "Make sure your music files are on this computer, then Check again.");
        // Waiting is tested first because those songs also count as excluded, and without this the
        // guide would go on to report a library with nothing ready while conversion can still fill
        // it.
        if (in.waitingCount >= 1) {
            model.lines << QCoreApplication::translate("SetupGuideModel", "No playlists ready yet: %n waiting for "
                                                                          "conversion. They appear as their songs are "
                                                                          "converted.",
                                                       "", waiting);
        } else if (in.libraryIsFolder && !in.libraryLocation.isEmpty() && in.songCount == 0 && in.excludedCount == 0) {
            // Where it looked, and what to do: put music there, or choose where it is.
            model.lines << QCoreApplication::translate("SetupGuideModel", "No music found in %1. Put your music files "
                                                                          "there, or choose where they are.")
                               .arg(in.libraryLocation);
        } else if (in.libraryIsFolder && !in.libraryLocation.isEmpty() && in.songCount > 0 && c < 1) {
            // The songs are there but no playlist leads to them, and none is missing or
            // unsupported. With 40 songs and c at 0 this case is taken; with c at 2 the last text
            // reports the 2 songs instead.
            model.lines << QCoreApplication::translate("SetupGuideModel", "%n song(s) found in %1, but no playlist "
                                                                          "files. Add .m3u playlists there, or set "
                                                                          "albumPlaylists to auto to offer its albums.",
                                                       "", songs)
                               .arg(in.libraryLocation);
        } else if (c < 1) {
            // Also takes a folder whose only songs are protected: songCount 0, 3 excluded and 3
            // protected leave c at 0, and the notice added below gives the reason.
            model.lines << QCoreApplication::translate("SetupGuideModel", "No playlists ready. %1").arg(advice);
        } else {
            model.lines << QCoreApplication::translate("SetupGuideModel", "No playlists ready: %n song(s) couldn't be "
                                                                          "found or aren't supported. %1",
                                                       "", unservable)
                               .arg(advice);
        }
        // While songs wait for conversion the present library will still bring playlists, so no
        // other one is suggested.
        if (in.waitingCount < 1) {
            offerFound();
        }
        addNotice();
        model.checkAgain = true;
    }
    return model;
}
