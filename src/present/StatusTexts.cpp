/*
 * Builds the sentences and terminal commands that the front ends share, so that each of them says
 * the same thing. The results depend on the arguments and the user's language, and nothing is kept
 * between calls. firewallNote ends with the lines of firewallCommands, and both progress texts
 * write their numbers through groupedCount.
 */
#include "present/StatusTexts.h"

#include "base/Translations.h"
#include "config/VividuConfig.h"

#include <QCoreApplication>
#include <QLocale>

QString protectionNoticeText(int64_t drmCount) {
    // Narrowed because translate() chooses the plural form by an int.
    const int n = static_cast<int>(drmCount);
    return QCoreApplication::translate(
        "StatusModel", "%n protected (DRM) song(s) can't be shared (only their store's apps play them).", "", n);
}

QStringList firewallCommands(const ActiveFirewalls& firewalls, uint16_t port) {
    QStringList commands;
    // Two separate checks, not a choice: with both firewalls on, the user gets all three commands.
    if (firewalls.ufw) {
        commands << QStringLiteral("sudo ufw allow %1/tcp").arg(port);
    }
    if (firewalls.firewalld) {
        // `--permanent` changes only the stored rules; the reload after it brings them into the
        // running firewall, so the order counts.
        commands << QStringLiteral("sudo firewall-cmd --permanent --add-port=%1/tcp").arg(port)
                 << QStringLiteral("sudo firewall-cmd --reload");
    }
    return commands;
}

QString firewallNote(const ActiveFirewalls& firewalls, uint16_t port) {
    if (!firewalls.any()) {
        return QCoreApplication::translate("StatusModel", "If a firewall is on, allow incoming connections to TCP port "
                                                          "%1 — your watch connects over your Wi-Fi.")
            .arg(port);
    }
    // The last case takes it that `any()` means one of these two. A further firewall would need
    // its name here and its commands in firewallCommands.
    const QString names = firewalls.ufw && firewalls.firewalld
                              ? QCoreApplication::translate("StatusModel", "%1 and %2")
                                    .arg(QStringLiteral("ufw"), QStringLiteral("firewalld"))
                          : firewalls.ufw                      ? QStringLiteral("ufw")
                                                               : QStringLiteral("firewalld");
    // arg() fills the lowest marker left, so the names have to go in before the port. The commands
    // are joined on afterwards and take no part in the replacing.
    return QCoreApplication::translate("StatusModel", "A firewall (%1) is on and drops the watch's connections until "
                                                      "port %2 is open. Run in a terminal:")
                   .append(QLatin1Char('\n'))
               .arg(names)
               .arg(port) +
           firewallCommands(firewalls, port).join(QLatin1Char('\n'));
}

QString credentialProblemText(const std::optional<QString>& passwordError) {
    const QString advice = QCoreApplication::translate(
        "StatusModel", "Unlock your keyring in your desktop's passwords and keys manager, or mend the password store "
                       "named in the log: Orvella Vividu takes the password up by itself as soon as it can read it.");
    // Both texts go in with one call, so a "%2" within the error message stays as it is.
    return passwordError
               ? QCoreApplication::translate("StatusModel", "There is no password to give a watch: %1. %2")
                     .arg(*passwordError, advice)
               : QCoreApplication::translate("StatusModel", "There is no password to give a watch. %1").arg(advice);
}

QString supportLink(const QString& productSiteHost) {
    // Expects a bare host name, as the scheme and the path are added here.
    return QStringLiteral("https://") + productSiteHost + QStringLiteral("/orvella/support/#bridge");
}

QString groupedCount(int64_t count) { return Translations::locale().toString(static_cast<qlonglong>(count)); }

QString conversionProgressText(int64_t settled, int64_t total) {
    return QCoreApplication::translate("StatusModel", "Converting songs for the watch: %1 of %2")
        .arg(groupedCount(settled), groupedCount(total));
}

QString libraryProgressText(int64_t songs) {
    // The count grouped as the user's language groups it; the word as its plural rules say.
    const int n = static_cast<int>(songs);
    // Uses %1 because %n would put in the number ungrouped, 42000 instead of 42,000.
    return QCoreApplication::translate("StatusModel", "Reading your Music library: %1 song(s)", "", n)
        .arg(groupedCount(songs));
}
