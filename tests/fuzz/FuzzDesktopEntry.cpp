// Desktop entries: any Exec value splits without harm, and any argument written with the quoting
// of the autostart entry reads back as itself.
#include "shell/DesktopEntry.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)DesktopEntry::execArguments(text);

    // A line of a desktop file holds no line breaks or NULs; anything else must come back whole.
    QString argument = text;
    argument.remove(QChar('\n')).remove(QChar('\r')).remove(QChar('\0'));
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("entry.desktop"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return 0;
    }
    file.write("[Desktop Entry]\nType=Application\nExec=/usr/bin/orvella-vividu " +
               DesktopEntry::quotedExecArgument(argument).toUtf8() + "\n");
    file.close();
    const QStringList read = DesktopEntry::execArguments(DesktopEntry::readGroup(path).value(QStringLiteral("Exec")));
    if (read != QStringList{QStringLiteral("/usr/bin/orvella-vividu"), argument}) {
        __builtin_trap();
    }
    return 0;
}
