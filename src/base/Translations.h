#pragma once

#include <QLocale>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The user's language: the texts of this program and Qt's own standard buttons, in the first
// language the desktop asks for that this program ships, else in English (the texts as written).
//
// The desktop names its languages as gettext reads them: LANGUAGE (a list, "de_AT:fr"), used only
// when the locale is not "C"; then LC_ALL, LC_MESSAGES, LANG, the first one set.
namespace Translations {

// The languages asked for, most wanted first, as "de_AT" or "de" ("de_AT.UTF-8@euro" read as
// "de_AT"); empty for the "C" and "POSIX" locales.
QStringList wanted(const QProcessEnvironment& environment);

// The first of `wanted` this program has a translation for, by its full name or its language
// ("de_AT" takes "de"); empty: English.
QString chosen(const QStringList& wanted);

// Installs English's plural forms, then the chosen translation and Qt's own for it, in the running
// application, in place of those installed before; returns the language it installed, or an empty
// string for English. Call after the application is made, on its thread.
QString install(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The languages shipped, besides English ("de", "es", "fr").
QStringList shipped();

// How numbers are written for the user: the installed language's way, else English's (20,000).
QLocale locale();

} // namespace Translations
