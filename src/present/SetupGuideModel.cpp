#include "present/SetupGuideModel.h"

SetupGuideModel setupGuideModel(const SetupGuideInput& in) {
    SetupGuideModel model;
    const int64_t p = in.playlistCount;
    const int64_t c = in.excludedCount - in.drmCount - in.waitingCount;
    if (!in.libraryError && p >= 1) {
        model.state = SetupGuideModel::State::ready;
        model.icon = QStringLiteral("checkmark.circle.fill");
        model.iconTone = Tone::success;
    } else if (in.libraryLoading && !in.libraryError && p == 0) {
        model.state = SetupGuideModel::State::reading;
        model.icon = QStringLiteral("hourglass");
        model.iconTone = Tone::accent;
    } else {
        model.state = SetupGuideModel::State::attention;
        model.icon = QStringLiteral("exclamationmark.triangle.fill");
        model.iconTone = Tone::warning;
    }
    model.watchStepIsProblem = !in.havePassword;
    model.watchStep = in.havePassword ? QStringLiteral("Open Orvella and tap Connect to Mac.")
                                      : credentialProblemText(in.passwordError);
    if (in.havePassword && in.passwordError) {
        // A notice about the password (where it is kept now, or that it was made anew) comes first.
        model.watchStep = *in.passwordError + QLatin1Char('\n') + model.watchStep;
    }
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
            model.lines << QStringLiteral("Orvella Vividu reads music folders (with M3U, XSPF or PLS playlists), "
                                          "library files exported from Music or iTunes, and the libraries of "
                                          "Rhythmbox, Strawberry and Clementine.");
        } else {
            const SetupGuideInput::Found& first = in.found.front();
            model.lines << QStringLiteral("%1 found: use its %2?")
                               .arg(first.player, groupedCount(first.playlists) +
                                                      plural(first.playlists, QStringLiteral(" playlist"),
                                                             QStringLiteral(" playlists")));
            model.useLibrary = std::pair(QStringLiteral("Use ") + first.player, first.path);
        }
    };
    if (model.state == SetupGuideModel::State::reading) {
        model.lines << QStringLiteral("Reading your Music library…");
    } else if (in.libraryError) {
        model.lines << *in.libraryError;
        offerFound();
        model.checkAgain = true;
        model.chooseLibrary = true;
    } else if (p > 0) {
        model.lines << QString::number(p) + plural(p, QStringLiteral(" playlist"), QStringLiteral(" playlists")) +
                           QStringLiteral(" ready");
        addNotice();
    } else {
        const QString advice = QStringLiteral("Make sure your music files are on this computer, then Check again.");
        if (in.waitingCount >= 1) {
            model.lines << QStringLiteral("No playlists ready yet: ") + QString::number(in.waitingCount) +
                               QStringLiteral(" waiting for conversion. They appear as their songs are converted.");
        } else if (in.libraryIsFolder && !in.libraryLocation.isEmpty() && in.songCount == 0 && in.excludedCount == 0) {
            // Where it looked, and what to do: put music there, or choose where it is.
            model.lines << QStringLiteral("No music found in %1. Put your music files there, or choose where they are.")
                               .arg(in.libraryLocation);
        } else if (in.libraryIsFolder && !in.libraryLocation.isEmpty() && in.songCount > 0 && c < 1) {
            model.lines << QString::number(in.songCount) +
                               plural(in.songCount, QStringLiteral(" song"), QStringLiteral(" songs")) +
                               QStringLiteral(" found in %1, but no playlist files. Add .m3u playlists there, or set "
                                              "albumPlaylists to auto to offer its albums.")
                                   .arg(in.libraryLocation);
        } else if (c < 1) {
            model.lines << QStringLiteral("No playlists ready. ") + advice;
        } else {
            model.lines << QStringLiteral("No playlists ready: ") + QString::number(c) +
                               plural(c, QStringLiteral(" song"), QStringLiteral(" songs")) +
                               QStringLiteral(" couldn't be found or aren't supported. ") + advice;
        }
        if (in.waitingCount < 1) {
            offerFound();
        }
        addNotice();
        model.checkAgain = true;
    }
    return model;
}
