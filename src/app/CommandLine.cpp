/*
 * Turns the program's arguments into a CommandLine value and supplies the help text. Parsing goes
 * left to right and stops at the first mistake, leaving a translated message in error along with
 * the options read so far, so a caller should look at error before acting on the rest. Nothing is
 * carried out here: options such as help only set a flag, and where an option is repeated the last
 * value wins.
 */
#include "app/CommandLine.h"

#include "config/ConnectionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine line;
    // Starts at 1 because the first argument is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Accepts both spellings: "--port=8080" gives the text after the equals sign, and "--port
        // 8080" takes the next argument and moves i past it, so the loop does not read it as an
        // option. The next argument is taken as it is, even if it begins with dashes. "--port="
        // gives an empty text rather than no value, and the checks of each option then turn it
        // down.
        auto value = [&](const QString& name) -> std::optional<QString> {
            if (argument.startsWith(name + QLatin1Char('='))) {
                return argument.mid(name.size() + 1);
            }
            if (i + 1 < arguments.size()) {
                return arguments[++i];
            }
            line.error = QCoreApplication::translate("CommandLine", "%1 needs a value").arg(name);
            return std::nullopt;
        };
        if (argument == QLatin1String("--headless")) {
            line.headless = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.help = true;
        } else if (argument == QLatin1String("--version")) {
            line.version = true;
        } else if (argument == QLatin1String("--qr")) {
            line.qr = true;
        } else if (argument == QLatin1String("--connection")) {
            line.connection = true;
        } else if (argument == QLatin1String("--library") || argument.startsWith(QLatin1String("--library="))) {
            const std::optional<QString> path = value(QStringLiteral("--library"));
            if (!path) {
                return line;
            }
            const QFileInfo info(*path);
            // Only existence is checked, for a file or a folder alike; whether it is a readable
            // library shows when it is loaded.
            if (!info.exists()) {
                line.error = QCoreApplication::translate("CommandLine", "--library: %1 does not exist").arg(*path);
                return line;
            }
            // Made absolute against the current folder, so a path that is remembered still points
            // to the same place when the program is next started from elsewhere.
            line.library = info.absoluteFilePath();
        } else if (argument == QLatin1String("--password-store") ||
                   argument.startsWith(QLatin1String("--password-store="))) {
            const std::optional<QString> store = value(QStringLiteral("--password-store"));
            if (!store) {
                return line;
            }
            // Compared exactly, so "File" is refused. Checking here means that passwordStore, once
            // set by parsing, holds one of these two words.
            if (*store != QLatin1String("file") && *store != QLatin1String("secret-service")) {
                line.error = QCoreApplication::translate("CommandLine", "--password-store: %1 is neither file nor secret-service").arg(*store);
                return line;
            }
            line.passwordStore = *store;
        } else if (argument == QLatin1String("--port") || argument.startsWith(QLatin1String("--port="))) {
            const std::optional<QString> text = value(QStringLiteral("--port"));
            if (!text) {
                return line;
            }
            bool ok = false;
            const uint number = text->toUInt(&ok);
            // The range is checked on the wide number before it is narrowed: 70000 would otherwise
            // become port 4464 in 16 bits. Port 0 is refused because it asks the system to pick
            // any free port, and the watch could not know which. Negative numbers and text already
            // fail in toUInt().
            if (!ok || number == 0 || number > 65535) {
                line.error = QCoreApplication::translate("CommandLine", "--port: %1 is not a port number").arg(*text);
                return line;
            }
            line.port = static_cast<uint16_t>(number);
        } else {
            // Also reached by a bare word without dashes and by a near miss such as "--ports",
            // since the prefix tests above include the equals sign.
            line.error = QCoreApplication::translate("CommandLine", "unknown option %1 (see --help)").arg(argument);
            return line;
        }
    }
    return line;
}

QString CommandLine::usage() {
    // The text is translated first and the port filled in afterwards, so translations must keep
    // %1. A single arg() call replaces both places where it stands.
    return QCoreApplication::translate(
        "CommandLine",
        "Usage: orvella-vividu [options]\n"
        "Makes your music library available to the Orvella watch app on your local network.\n"
        "\n"
        "  --headless        run without the tray icon (the default without a display)\n"
        "  --library PATH    read this music folder, library file, Rhythmbox playlists.xml or\n"
        "                    Strawberry or Clementine database, and remember it\n"
        "  --port N          listen on port N instead of %1 (the watch expects %1)\n"
        "  --connection      print the connection line (URL, user, password) and exit\n"
        "  --qr              print the connection QR code and exit\n"
        "  --password-store file|secret-service\n"
        "                    keep the password in the private file store or the desktop keyring\n"
        "                    (the same password: a paired watch keeps working), and exit\n"
        "  --version         print the version and exit\n"
        "  --help            print this help and exit\n")
        .arg(ConnectionInfo::bridgePort);
}
