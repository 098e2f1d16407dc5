/*
 * Picks the interface language from the environment and loads its translators. install() passes
 * the result of wanted() to chosen(), which matches it against the .qm files in the resources, and
 * remembers the outcome for locale(). The translators and the language are static state without a
 * lock.
 */
#include "base/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <vector>

namespace {

constexpr const char* resourceFolder = ":/i18n";

// Set by install() and read by locale(); empty stands for English.
QString& installedLanguage() {
    static QString language;
    return language;
}

// "de_AT.UTF-8@euro" -> "de_AT"; "C", "POSIX" and "" -> "".
QString languageOf(QString locale) {
    locale = locale.section(u'.', 0, 0).section(u'@', 0, 0).trimmed();
    if (locale == QLatin1String("C") || locale == QLatin1String("POSIX")) {
        return {};
    }
    return locale;
}

} // namespace

namespace Translations {

QStringList wanted(const QProcessEnvironment& environment) {
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is set but empty is passed over like an unset one.
        locale = environment.value(QString::fromLatin1(name));
        if (!locale.isEmpty()) {
            break;
        }
    }
    const QString base = languageOf(locale);
    if (base.isEmpty()) {
        return {}; // gettext ignores LANGUAGE in the C locale, and so does this
    }
    QStringList languages;
    for (const QString& entry : environment.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts)) {
        const QString language = languageOf(entry);
        if (!language.isEmpty() && !languages.contains(language)) {
            languages << language;
        }
    }
    // The locale's own language comes last unless already listed: LANGUAGE "de_AT:fr" with LANG
    // "es_ES.UTF-8" gives de_AT, fr, es_ES.
    if (!languages.contains(base)) {
        languages << base;
    }
    return languages;
}

QStringList shipped() {
    QStringList languages;
    for (const QString& file : QDir(QString::fromLatin1(resourceFolder)).entryList({QStringLiteral("orvella-vividu_*.qm")})) {
        // 15 is the length of "orvella-vividu_" and 3 that of ".qm": "orvella-vividu_de.qm" has 20
        // characters, which leaves 2, "de".
        const QString language = file.mid(15, file.size() - 15 - 3);
        if (language != QLatin1String("en")) {
            languages << language;
        }
    }
    return languages;
}

QString chosen(const QStringList& wanted) {
    const QStringList available = shipped();
    for (const QString& language : wanted) {
        // The order of wishes counts: "en_GB" before "de" gives English although German is
        // shipped.
        if (language.startsWith(QLatin1String("en"))) {
            return {}; // English asked for before any translation
        }
        if (available.contains(language)) {
            return language;
        }
        // "de_AT" without a file of its own falls back to "de" before the next wish is tried.
        const QString general = language.section(u'_', 0, 0);
        if (available.contains(general)) {
            return general;
        }
    }
    return {};
}

QLocale locale() {
    const QString& language = installedLanguage();
    return language.isEmpty() ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(language);
}

QString install(const QProcessEnvironment& environment) {
    // Installed again (a test changing languages): the last language's translators go first.
    static std::vector<std::unique_ptr<QTranslator>> installed;
    for (const auto& translator : installed) {
        QCoreApplication::removeTranslator(translator.get());
    }
    installed.clear();
    // Cleared up front, so that the early return for English below leaves locale() on English.
    installedLanguage().clear();
    const auto add = [](const QString& file, const QString& folder) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(file, folder)) {
            return false;
        }
        QCoreApplication::installTranslator(translator.get());
        // Qt keeps only a pointer to an installed translator, so this list must own it for as long
        // as it is in use.
        installed.push_back(std::move(translator));
        return true;
    };
    // The texts are written in English; only their plural forms ("1 song", "2 songs") need a file.
    add(QStringLiteral("orvella-vividu_en"), QString::fromLatin1(resourceFolder));
    // Installed after the English file because Qt searches the latest translator first; the plural
    // forms only answer for what the translation lacks.
    const QString language = chosen(wanted(environment));
    if (language.isEmpty() || !add(QStringLiteral("orvella-vividu_") + language, QString::fromLatin1(resourceFolder))) {
        return {};
    }
    // Qt's own texts (OK, Cancel, the standard dialogs); without them, those stay in English.
    add(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    installedLanguage() = language;
    return language;
}

} // namespace Translations
