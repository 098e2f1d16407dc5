/*
 * Words where the app is to be found, by two questions: does the panel show a tray icon, and is
 * the desktop GNOME. The caller answers the first, isGnome the second. guideStep describes the
 * icon or, without one, gives the reason for the window and ends with windowNote, so the guide and
 * the small window give the same instructions.
 */
#include "present/TrayWords.h"

#include <QCoreApplication>
#include <QStringList>

namespace TrayWords {

bool isGnome(const QString& desktop) {
    // Whole entries are compared, in any case of letters: "ubuntu:GNOME" splits into "ubuntu" and
    // "GNOME" and matches, while an entry that merely contains the word does not. An empty value
    // gives no entries and counts as not GNOME.
    const QStringList names = desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return names.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

namespace {

QString trayHint(const QString& desktop) {
    if (isGnome(desktop)) {
        return QCoreApplication::translate(
            "TrayWords", "For an icon in the top bar, install the package gnome-shell-extension-appindicator, log out and "
                         "in again, and turn on Ubuntu AppIndicators in the Extensions app.");
    }
    // Also what an unknown or empty desktop gets, so it names no package.
    return QCoreApplication::translate("TrayWords",
                                       "For an icon in your panel, add a system tray (status notifier) to it.");
}

QString bringBack(const QString& desktop) {
    return isGnome(desktop) ? QCoreApplication::translate("TrayWords", "Start it again from the app grid to bring the "
                                                                       "window back.")
                            : QCoreApplication::translate("TrayWords", "Start it again from the applications menu to "
                                                                       "bring the window back.");
}

} // namespace

Step guideStep(bool trayShown, const QString& desktop) {
    if (trayShown) {
        // The two texts promise different results of a click, the menu on GNOME and the status
        // elsewhere, so they have to change together with what the icon does.
        const QString where =
            isGnome(desktop)
                ? QCoreApplication::translate("TrayWords", "Look for its icon in the top bar: a click opens its menu, "
                                                           "and Open shows the status.")
                : QCoreApplication::translate("TrayWords", "Look for its icon in your panel's system tray: a click "
                                                           "shows the status, a right click the menu.");
        return {QCoreApplication::translate("TrayWords", "Tray icon"),
                QCoreApplication::translate("TrayWords", "Lives in your system tray"),
                where + QLatin1Char(' ') +
                    QCoreApplication::translate("TrayWords", "Closing this guide leaves Orvella Vividu running quietly "
                                                             "in the background.")};
    }
    // On GNOME with a tray extension at work `trayShown` is true and this is not reached, so the
    // sentence about missing icons appears only where it holds.
    const QString why = isGnome(desktop)
                            ? QCoreApplication::translate("TrayWords", "GNOME shows no tray icons, so Orvella Vividu "
                                                                       "opens as a small window.")
                            : QCoreApplication::translate("TrayWords", "Your panel shows no system tray, so Orvella "
                                                                       "Vividu opens as a small window.");
    return {QCoreApplication::translate("TrayWords", "Window"),
            QCoreApplication::translate("TrayWords", "Lives in a small window"),
            why + QLatin1Char(' ') + windowNote(desktop)};
}

QString windowNote(const QString& desktop) {
    // Each sentence is translated by itself and joined with a space; a translation needs none at
    // its ends.
    return QCoreApplication::translate("TrayWords", "It keeps serving your watch when the window is closed.") +
           QLatin1Char(' ') + bringBack(desktop) + QLatin1Char(' ') + trayHint(desktop);
}

} // namespace TrayWords
