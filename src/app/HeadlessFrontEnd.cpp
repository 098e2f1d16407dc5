/*
 * Turns the bridge's signals into lines of text and hands them to a write function. Startup prints
 * one block; after that the handlers connected in the constructor print as things change, with
 * state texts built from a fresh status model. The texts last printed are remembered so that a
 * signal that brings no news stays silent, and progress lines are spaced out by the clock passed
 * in. Code that prints the header must also record it, or the next library load prints it again.
 */
#include "app/HeadlessFrontEnd.h"
#include "host/LanAddress.h"

#include "app/TerminalQr.h"
#include "base/Translations.h"
#include "config/ConnectionInfo.h"
#include "config/VividuConfig.h"
#include "present/BridgeFront.h"
#include "present/ActivityTexts.h"
#include "present/ByteCountText.h"
#include "present/StatusInputs.h"

#include <QCoreApplication>

// The handlers are live from here on, so a change that arrives before printStartup is printed
// before it. The front is not owned and must stay alive for as long as printStartup can be called.
HeadlessFrontEnd::HeadlessFrontEnd(BridgeFront* front, bool outputIsTerminal,
                                   std::function<void(const QString&)> write, Clock now, QObject* parent)
    : QObject(parent), front_(front), terminal_(outputIsTerminal), write_(std::move(write)), now_(std::move(now)) {
    // The text is empty once the note has been given or while no firewall is known, so the write
    // function must accept an empty string.
    connect(front_, &BridgeFront::firewallsChanged, this, [this] { write_(firewallText()); });
    // The server starts late when its port was held: the header again, as it is now.
    connect(front_, &BridgeFront::serverChanged, this, [this] {
        // The model is built anew here because the header has to describe the server after the
        // change, not as it was at startup.
        const StatusModel model = statusModel(front_->statusInput(now_(), false));
        headerPrinted_ = headerLine(model);
        write_(headerPrinted_);
    });
    connect(front_, &BridgeFront::credentialsChanged, this, [this] {
        // A change that leaves the password empty prints nothing. Otherwise the full header is
        // recorded although only its subtitle appears in the message, which keeps printLibrary
        // from repeating the same state.
        if (!front_->credentials().password.isEmpty()) {
            const StatusModel model = statusModel(front_->statusInput(now_(), false));
            headerPrinted_ = headerLine(model);
            write_(QCoreApplication::translate("HeadlessFrontEnd", "The password can be read now: %1")
                       .arg(model.header.subtitle.text) +
                   QLatin1Char('\n') + connectionText());
        }
    });
    connect(front_, &BridgeFront::libraryLoadingChanged, this, [this] {
        if (!front_->libraryLoading()) {
            printLibrary();
        }
    });
    connect(front_, &BridgeFront::libraryProgressChanged, this, [this] {
        const QDateTime now = now_();
        const int64_t progress = front_->libraryProgress();
        // The first positive count prints at once, later ones only when 2000 ms have passed since
        // the last line: counts at 0, 500 and 2100 ms give two lines. A count of zero clears the
        // time, so the next load reports at once again.
        if (progress > 0 && (!progressPrintedAt_ || progressPrintedAt_->msecsTo(now) >= 2000)) {
            progressPrintedAt_ = now;
            write_(libraryProgressText(progress) + QLatin1Char('\n'));
        } else if (progress == 0) {
            progressPrintedAt_.reset();
        }
    });
    connect(front_, &BridgeFront::conversionChanged, this, &HeadlessFrontEnd::printConversion);
    connect(front_, &BridgeFront::transferBegan, this, [this](const TransferTracker::Transfer& t) {
        // All three texts go into one arg call, so a title that itself contains “%2” is not taken
        // for a placeholder.
        write_(QCoreApplication::translate("HeadlessFrontEnd", "Sending “%1” (%2) to %3\n").arg(t.title, byteCountText(t.bytesTotal), t.clientIP));
    });
    connect(front_, &BridgeFront::transferEnded, this, [this](const TransferTracker::LogEntry& e) {
        // Tested before completed, so a partial transfer whose bytes all went out is called a part
        // and gets no speed. A partial one that fell short goes on to the branches below.
        if (e.partial && e.bytes == e.totalBytes) {
            write_(QCoreApplication::translate("HeadlessFrontEnd", "Sent part of “%1”: %2\n").arg(e.track, byteCountText(e.bytes)));
        } else if (e.completed) {
            write_(QCoreApplication::translate("HeadlessFrontEnd", "Sent “%1”: %2 in %3 s, %4 MB/s\n")
                       .arg(e.track, byteCountText(e.bytes), Translations::locale().toString(e.seconds, 'f', 2),
                            Translations::locale().toString(e.mbps, 'f', 1)));
        } else {
            write_(QCoreApplication::translate("HeadlessFrontEnd", "Stopped sending “%1” after %2 of %3\n")
                       .arg(e.track, byteCountText(e.bytes), byteCountText(e.totalBytes)));
        }
    });
    connect(front_, &BridgeFront::clientPlaying, this, [this](const NowPlaying& playing) {
        write_(ActivityTexts::playingText(playing) + QLatin1Char('\n'));
    });
    connect(front_, &BridgeFront::watchPaired, this, [this] {
        const QString name = front_->pairedWatchName();
        write_(name.isEmpty() ? QCoreApplication::translate("HeadlessFrontEnd", "A watch was paired.\n")
                              : QCoreApplication::translate("HeadlessFrontEnd", "Paired with “%1”.\n").arg(name));
    });
}

QString HeadlessFrontEnd::addressesLine(const std::vector<LanAddress::InterfaceAddress>& candidates,
                                        const std::optional<QString>& inUse, bool pinned) {
    QStringList parts;
    if (pinned && inUse) {
        parts << QCoreApplication::translate("HeadlessFrontEnd", "%1 from the setting lanAddress (in use)").arg(*inUse);
    }
    for (const LanAddress::InterfaceAddress& candidate : candidates) {
        // With a pinned address no candidate is marked, even one with the same number, so “(in
        // use)” appears at most for the pinned entry. Without an address in use the comparison is
        // false for every candidate.
        const bool used = !pinned && inUse == candidate.numericAddress;
        parts << QCoreApplication::translate("HeadlessFrontEnd", "%1 on %2%3").arg(candidate.numericAddress, candidate.interfaceName,
                                                  used ? QCoreApplication::translate("HeadlessFrontEnd", " (in use)") : QString());
    }
    return QCoreApplication::translate("HeadlessFrontEnd", "Addresses: %1")
        .arg(parts.isEmpty() ? QCoreApplication::translate("HeadlessFrontEnd", "none found") : parts.join(QStringLiteral(", ")));
}

QString HeadlessFrontEnd::connectionLine(const QString& baseURL, const QString& password) {
    const QString dot = QStringLiteral("  \u00B7  ");
    return baseURL + dot + vividuUserName + dot + password;
}

QString HeadlessFrontEnd::appsLine(const QString& baseURL) {
    return QCoreApplication::translate("HeadlessFrontEnd", "Subsonic apps: server %1/apps, user %2, the same password")
        .arg(baseURL, vividuUserName);
}

QString HeadlessFrontEnd::qrBlock(const QString& payload) {
    // A payload that cannot be encoded gives an empty text, not an error.
    const std::optional<QrCode> code = QrCode::encode(payload.toUtf8());
    return code ? TerminalQr::render(*code) : QString();
}

void HeadlessFrontEnd::printStartup() {
    const StatusModel model = statusModel(front_->statusInput(now_(), false));
    QString text = QStringLiteral("Orvella Vividu %1\n").arg(QCoreApplication::applicationVersion());
    // The header is recorded here, but libraryPrinted_ is not: the first finished load prints its
    // library line even when it equals the one below.
    headerPrinted_ = headerLine(model);
    text += headerPrinted_;
    if (model.library.line) {
        text += QCoreApplication::translate("HeadlessFrontEnd", "Library: %1").arg(model.library.line->text) + QLatin1Char('\n');
    }
    const VividuConfig& config = front_->credentials();
    // Without a password the warning explains the problem; with one, an error may still be set and
    // is shown as it stands. The two cases exclude each other, so at most one warning is printed.
    if (config.password.isEmpty()) {
        text += QCoreApplication::translate("HeadlessFrontEnd", "Warning: %1").arg(credentialProblemText(config.passwordError)) + QLatin1Char('\n');
    } else if (config.passwordError) {
        text += QCoreApplication::translate("HeadlessFrontEnd", "Warning: %1").arg(*config.passwordError) + QLatin1Char('\n');
    }
    if (!config.passwordStoreName.isEmpty()) {
        text += QCoreApplication::translate("HeadlessFrontEnd", "Password kept in the %1").arg(config.passwordStoreName) + QLatin1Char('\n');
    }
    text += connectionText();
    text += firewallText();
    write_(text);
}

QString HeadlessFrontEnd::firewallText() {
    // The flag is set only when a firewall is known, so a call that finds none does not use up the
    // single note; a later firewallsChanged can still give it.
    if (firewallNoted_ || !front_->firewalls().any()) {
        return QString();
    }
    firewallNoted_ = true; // once
    return firewallNote(front_->firewalls(), front_->port()) + QLatin1Char('\n');
}

QString HeadlessFrontEnd::connectionText() const {
    QString text;
    const VividuConfig& config = front_->credentials();
    if (config.password.isEmpty()) {
        return text; // a connection line or a QR code without a password would fail on the watch
    }
    if (terminal_) {
        // One base URL serves both the typed line and the QR code, so the two name the same
        // server.
        const QString baseURL = front_->statusInput(now_(), false).baseURL;
        text += QCoreApplication::translate("HeadlessFrontEnd", "Connect a watch by hand: %1\nor scan this code from the Orvella "
                                                        "pairing page on your iPhone:\n")
                    .arg(connectionLine(baseURL, config.password));
        text += qrBlock(ConnectionInfo::connectionPayload(config.password, baseURL));
    } else {
        text += QCoreApplication::translate("HeadlessFrontEnd", "To connect a watch by hand, run “orvella-vividu --connection” or "
                               "“orvella-vividu --qr” in a terminal.\n");
    }
    return text;
}

void HeadlessFrontEnd::printLibrary() {
    const StatusModel model = statusModel(front_->statusInput(now_(), false));
    QString text;
    if (model.library.line) {
        text += QCoreApplication::translate("HeadlessFrontEnd", "Library: %1").arg(model.library.line->text) + QLatin1Char('\n');
    }
    if (model.library.protectionNotice) {
        text += QCoreApplication::translate("HeadlessFrontEnd", "Library: %1").arg(model.library.protectionNotice->text) + QLatin1Char('\n');
    }
    // Conversions renew the library every half minute: only news is printed.
    if (text != libraryPrinted_) {
        // An empty text counts as a change too: when the library line disappears, that is
        // remembered, and the same line is printed again if it comes back.
        libraryPrinted_ = text;
        write_(text);
    }
    // Ready, or not ready any more (an empty or unreachable library), as the popover's header says.
    if (const QString header = headerLine(model); header != headerPrinted_) {
        headerPrinted_ = header;
        write_(header);
    }
}

QString HeadlessFrontEnd::headerLine(const StatusModel& model) {
    return model.header.title.text + QStringLiteral(": ") + model.header.subtitle.text + QLatin1Char('\n');
}

void HeadlessFrontEnd::printConversion() {
    const ConversionProgress progress = front_->conversion();
    // A problem is printed once when it appears or changes. When it clears nothing is printed, but
    // the stored value is emptied, so the same problem is reported again if it returns.
    if (progress.problem != problemPrinted_) {
        problemPrinted_ = progress.problem;
        if (progress.problem) {
            write_(*progress.problem + QLatin1Char('\n'));
        }
    }
    const QDateTime now = now_();
    if (progress.running) {
        // The first report of a round prints at once, later ones 10 s apart. The running flag is
        // set only after this test, which needs its old value to recognise a new round.
        if (!conversionRunning_ || !conversionPrintedAt_ || conversionPrintedAt_->msecsTo(now) >= 10000) {
            conversionPrintedAt_ = now;
            // Failed songs count as dealt with: 40 done and 2 failed of 100 are passed on as 42 of
            // 100.
            write_(conversionProgressText(progress.done + progress.failed, progress.total) + QLatin1Char('\n'));
        }
        conversionRunning_ = true;
    } else if (conversionRunning_ && !progress.problem) {
        // Reached only when a round stopped without a problem. While a problem holds it up the
        // flag stays set, so no closing line appears, and a resumed round carries on with the same
        // 10 s spacing.
        conversionRunning_ = false;
        conversionPrintedAt_.reset();
        const int converted = static_cast<int>(progress.done); // (a plural's count: a plain name, for lupdate)
        // The integer only selects the plural form; the number shown is the grouped one put in for
        // %1.
        QString done = QCoreApplication::translate("HeadlessFrontEnd", "Converted %1 song(s) for the watch", "", converted)
                           .arg(groupedCount(progress.done));
        if (progress.failed > 0) {
            done += QCoreApplication::translate("HeadlessFrontEnd", "; %1 could not be converted (the log says why)").arg(groupedCount(progress.failed));
        }
        write_(done + QLatin1Char('\n'));
    }
}
