// The popover and the guide, run in each shipped language and in a pseudo-language that brackets
// and lengthens every text: nothing shown in English, nothing cut.
#include "base/Translations.h"
#include "shell/ElidedLabel.h"
#include "shell/SetupWindowController.h"
#include "shell/StatusView.h"
#include "shell/WidgetFixtures.h"
#include "support/EventLoop.h"
#include "support/PseudoLanguage.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Includes hidden widgets and keeps one order: window title, labels, buttons, menu actions. Two
// languages can therefore be compared entry by entry, as long as the widgets are the same.
QStringList allTexts(QWidget* root) {
    QStringList texts{root->windowTitle()};
    for (QLabel* label : root->findChildren<QLabel*>()) {
        texts << label->text();
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        texts << button->text();
    }
    for (QMenu* menu : root->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            texts << action->text();
        }
    }
    return texts;
}

class TranslatedViews : public ::testing::Test {
protected:
    // The language is set for the whole process. Installing from an empty environment after each
    // test, failed ones too, keeps it from leaking into the next.
    void TearDown() override { Translations::install(QProcessEnvironment()); }
};

TEST_F(TranslatedViews, EveryShippedLanguageLeavesNoEnglishSentence) {
    std::vector<QStringList> english;
    // The English lists are gathered before a language is installed, one for each state in the
    // order of the visits; n walks the same order below.
    inEachState([&](const char*, QWidget* popover, QWidget* guide) {
        english.push_back(allTexts(popover) + allTexts(guide));
    });
    ASSERT_EQ(english.size(), 4u);
    for (const QString& language : Translations::shipped()) {
        QProcessEnvironment env;
        env.insert("LANG", language + ".UTF-8");
        // For "de" the variable is "de.UTF-8". If install picked another language, the comparison
        // below would say nothing about this one.
        ASSERT_EQ(Translations::install(env), language);
        size_t n = 0;
        inEachState([&](const char* state, QWidget* popover, QWidget* guide) {
            const QStringList texts = allTexts(popover) + allTexts(guide);
            // With lists of different lengths the index would pair unrelated texts or run past the
            // English list.
            ASSERT_EQ(texts.size(), english[n].size()) << state;
            for (qsizetype i = 0; i < texts.size(); ++i) {
                // A text that doesn't match, such as a bare number, may rightly be the same in
                // both languages.
                if (english[n][i].contains(englishWords())) {
                    EXPECT_NE(texts[i], english[n][i]) << language.toStdString() << ", " << state;
                }
            }
            ++n;
        });
    }
}

TEST_F(TranslatedViews, ThePseudoLanguageFindsNoTextOutsideTheTranslationSystemAndNoneCut) {
    const PseudoLanguage pseudo;
    ASSERT_TRUE(pseudo.loaded());
    inEachState([&](const char* state, QWidget* popover, QWidget* guide) {
        int translated = 0;
        for (QWidget* root : {popover, guide}) {
            for (QString text : allTexts(root)) {
                // The comparison adds one for each text with a translated part, however many such
                // parts it has.
                translated += pseudoTexts(text) > 0;
                EXPECT_FALSE(text.contains(englishWords())) << state << ": \"" << text.toStdString() << "\"";
            }
            // A third longer than English and still whole: wrapped, elided, or wide enough.
            for (QLabel* label : root->findChildren<QLabel*>()) {
                // A wrapped label can be wide enough and still lose its last lines, so its height
                // is held against what the text needs at the present width.
                if (label->isVisibleTo(root) && label->wordWrap() && !label->text().isEmpty()) {
                    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                        << state << ": \"" << label->text().toStdString() << "\" is given fewer lines than it has";
                }
                // Elided labels shorten their text by design, and labels with markup are left out
                // too; the rest must be as wide as their size hint.
                if (label->isVisibleTo(root) && !label->wordWrap() && !qobject_cast<ElidedLabel*>(label) &&
                    label->textFormat() != Qt::RichText && !label->text().contains('<')) {
                    EXPECT_GE(label->width(), label->sizeHint().width())
                        << state << ": \"" << label->text().toStdString() << "\" is cut";
                }
            }
            for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
                if (button->isVisibleTo(root) && !button->text().isEmpty()) {
                    EXPECT_GE(button->width(), button->sizeHint().width())
                        << state << ": \"" << button->text().toStdString() << "\" is cut";
                }
            }
        }
        // More than 15 translated texts are asked of each state, so a view that shows hardly any
        // text can't pass.
        EXPECT_GT(translated, 15) << state;
    });
}

} // namespace
