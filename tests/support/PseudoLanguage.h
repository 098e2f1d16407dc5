#pragma once

// The pseudo-language made at build time from the translations (tests/support/pseudo_translation.py):
// every text bracketed, a third longer and in accented look-alike letters, "[Šĥöŵ ǪŔ Çöďé ~~~~~]".
// English words in plain letters shown with it did not go through the translation system, even
// inside a translated text (an argument put into it).
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTranslator>
#include <memory>

// Two English words in a row: a sentence, not a name ("Test Watch"), a number or a path.
inline const QRegularExpression& englishWords() {
    static const QRegularExpression words(QStringLiteral("[A-Za-z]{2,} [a-z]{2,}"));
    return words;
}

// How many pseudo-translated texts `text` holds.
inline qsizetype pseudoTexts(const QString& text) { return text.count(QStringLiteral("~]")); }

// Installed over whatever translation is installed, for as long as it lives.
class PseudoLanguage {
public:
    PseudoLanguage() { loaded_ = translator_.load(QStringLiteral(OV_PSEUDO_QM)) && QCoreApplication::installTranslator(&translator_); }
    ~PseudoLanguage() { QCoreApplication::removeTranslator(&translator_); }
    PseudoLanguage(const PseudoLanguage&) = delete;
    PseudoLanguage& operator=(const PseudoLanguage&) = delete;
    bool loaded() const { return loaded_; }

private:
    QTranslator translator_;
    bool loaded_ = false;
};
