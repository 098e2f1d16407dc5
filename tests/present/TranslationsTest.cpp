/*
 * Runs the real translation lookup and the text models in one process and compares the strings
 * they return. Translations::install takes a set of environment variables and switches the
 * language for the whole process, so the texts read after it depend on the last install. The tests
 * therefore install first and build their texts afterwards, and the fixture resets the language
 * when each test ends. The largest check builds the same list of texts once in English and once
 * per shipped language, then compares the two position by position.
 */
#include "base/Translations.h"
#include "config/FilePasswordStore.h"
#include "present/ActivityTexts.h"
#include "present/ByteCountText.h"
#include "present/SetupGuideModel.h"
#include "present/StatusModel.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Starts from an empty environment and adds only the listed pairs, so the language settings of the
// machine running the tests don't reach the cases. The strings are copied into QStrings, so the
// pointers need to live only as long as the call.
QProcessEnvironment environment(std::initializer_list<std::pair<const char*, const char*>> variables) {
    QProcessEnvironment env;
    for (const auto& [name, value] : variables) {
        env.insert(QString::fromLatin1(name), QString::fromUtf8(value));
    }
    return env;
}

// Back to English after each test, whatever it installed.
class TranslationsTest : public ::testing::Test {
protected:
    // The installed language outlives the test object, so without this the next test would start
    // in the language left behind. An empty environment chooses no translation, as the "nothing
    // set" case below expects.
    void TearDown() override { Translations::install(QProcessEnvironment()); }
};

TEST_F(TranslationsTest, TheDesktopsLanguageVariablesChooseTheTranslation) {
    struct Case {
        const char* name;
        QProcessEnvironment env;
        QStringList wanted;
        const char* chosen;
    };
    // The rows fix the precedence. LC_ALL and LC_MESSAGES win over LANG, LANGUAGE goes before
    // LANG, and the C locale switches LANGUAGE off. Codeset and modifier are cut, so
    // "es_ES.UTF-8@euro" becomes "es_ES", and a region falls back to its language, so "fr_CA"
    // chooses "fr". English counts as a match that needs no translation: "en_GB:de" chooses
    // nothing and does not go on to German, while the unshipped "pt_BR" does go on to "es".
    const Case cases[] = {
        {"LANG", environment({{"LANG", "de_DE.UTF-8"}}), {"de_DE"}, "de"},
        {"LANGUAGE first", environment({{"LANGUAGE", "fr_CA:de"}, {"LANG", "de_DE.UTF-8"}}), {"fr_CA", "de", "de_DE"}, "fr"},
        {"LC_ALL over LANG", environment({{"LC_ALL", "es_ES.UTF-8@euro"}, {"LANG", "de_DE.UTF-8"}}), {"es_ES"}, "es"},
        {"LC_MESSAGES over LANG", environment({{"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}), {"fr_FR"}, "fr"},
        {"the C locale ignores LANGUAGE", environment({{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}), {}, ""},
        {"nothing set", environment({}), {}, ""},
        {"English before German", environment({{"LANGUAGE", "en_GB:de"}, {"LANG", "en_GB.UTF-8"}}), {"en_GB", "de", }, ""},
        {"an unshipped language falls through", environment({{"LANGUAGE", "pt_BR:es"}, {"LANG", "pt_BR.UTF-8"}}),
         {"pt_BR", "es"}, "es"},
    };
    for (const Case& c : cases) {
        QStringList wanted = Translations::wanted(c.env);
        // Only the leading entries are compared, so the wanted list may go on after them. For a
        // row that expects no entries, the two checks below decide.
        EXPECT_EQ(wanted.mid(0, c.wanted.size()), c.wanted) << c.name;
        EXPECT_EQ(Translations::chosen(wanted), QString::fromLatin1(c.chosen)) << c.name;
        EXPECT_EQ(Translations::install(c.env), QString::fromLatin1(c.chosen)) << c.name;
    }
    // The order counts here as well as the content. A newly shipped language has to be added to
    // this list, and the test over all texts then picks it up by itself, since it loops over
    // shipped().
    EXPECT_EQ(Translations::shipped(), (QStringList{"de", "es", "fr"}));
}

// Every text of the popover's and the guide's models, in states that show each of them.
QStringList modelTexts() {
    // A fixed moment, because the ages in the texts are counted from it. With the real clock, two
    // runs of this function could differ for reasons other than the language.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
    QStringList texts;
    // Fills in a plain working state, lets the caller change it, and appends the texts of the
    // resulting model. The caller's change comes last, so a state can also undo a default, as the
    // one that clears the password does.
    auto status = [&](const std::function<void(StatusInput&)>& set) {
        StatusInput in;
        in.now = now;
        in.password = "k7m2xq9vtp";
        in.baseURL = "http://192.168.1.20:4747";
        in.productSiteHost = "kestrand.dev";
        in.port = 4747;
        set(in);
        const StatusModel m = statusModel(in);
        texts << m.header.title.text << m.header.subtitle.text << m.lastWatchRequest.text << m.qr.caption
              << m.qr.toggleTitle << m.login.approvalText << m.login.approvalButton;
        for (const auto* text : {&m.firewallHint, &m.credentialWarning, &m.library.line, &m.library.protectionNotice,
                                 &m.library.conversionLine}) {
            // The hints and notices are optional and add an entry only when the state brings them
            // up. That depends on the input and not on the language, so the lists of two languages
            // stay in step.
            if (*text) {
                texts << (*text)->text;
            }
        }
        if (m.activity.kind != StatusModel::Activity::Kind::none) {
            texts << m.activity.cardTitle.text << m.activity.sessionLine.text;
        }
    };
    status([](StatusInput&) {});
    status([](StatusInput& in) { in.serverError = QString("EADDRINUSE"); });
    status([](StatusInput& in) { in.password.clear(); });
    status([&](StatusInput& in) {
        in.showQR = true;
        in.libraryLoading = true;
        in.libraryProgress = 1200;
        in.pairApprovedAt = now.addSecs(-900);
        in.firewalls.ufw = true;
    });
    status([&](StatusInput& in) {
        in.libraryLoading = true;
        in.lastWatchRequestAt = now.addSecs(-3 * 86400);
        in.pairApprovedAt = now.addSecs(-900);
    });
    status([](StatusInput& in) { in.excludedCount = in.waitingCount = 3; });
    status([](StatusInput& in) { in.excludedCount = 4; });
    status([&](StatusInput& in) {
        in.playlistCount = 12;
        in.servableTrackCount = 340;
        in.respelledCount = 2;
        in.excludedCount = 9;
        in.waitingCount = 3;
        in.drmCount = 2;
        in.songsInNoPlaylist = 5;
        in.libraryName = "Rhythmbox";
        in.conversion.running = true;
        in.conversion.total = 10;
        in.sessionCount = 2;
        in.sessionBytes = 5'200'000;
        in.lastWatchRequestAt = now.addSecs(-400);
        in.loginStatus = AutostartStatus::turnedOff;
    });
    // The same for the setup guide. A missing protection notice is added as an empty string, which
    // is removed at the end.
    auto guide = [&](const std::function<void(SetupGuideInput&)>& set) {
        SetupGuideInput in;
        in.productSiteHost = "kestrand.dev";
        set(in);
        const SetupGuideModel m = setupGuideModel(in);
        texts << m.lines << m.watchStep << m.protectionNotice.value_or(QString());
        if (m.useLibrary) {
            texts << m.useLibrary->first;
        }
    };
    guide([](SetupGuideInput& in) { in.libraryLoading = true; });
    guide([](SetupGuideInput& in) { in.playlistCount = 3, in.drmCount = in.excludedCount = 1; });
    guide([](SetupGuideInput& in) { in.excludedCount = in.waitingCount = 2; });
    guide([](SetupGuideInput& in) { in.libraryIsFolder = true, in.libraryLocation = "~/Music"; });
    guide([](SetupGuideInput& in) {
        in.libraryIsFolder = true, in.libraryLocation = "~/Music", in.songCount = 40;
        in.found = {{"Rhythmbox", "~/.local/share/rhythmbox/playlists.xml", 8}};
    });
    guide([](SetupGuideInput& in) { in.excludedCount = 2, in.havePassword = false; });
    guide([](SetupGuideInput& in) { in.excludedCount = 2, in.drmCount = 2; });
    texts << byteCountText(0) << byteCountText(1) << byteCountText(640) << byteCountText(1'500'000);
    texts << ActivityTexts::lastWatchRequestText(std::nullopt, now) << ActivityTexts::lastWatchRequestText(now, now);
    // Drops the texts a state leaves empty. A text that is empty in one language only would
    // shorten that language's list, and the size comparison in the test below would then fail.
    texts.removeAll(QString());
    return texts;
}

TEST_F(TranslationsTest, EveryTextOfThePopoverAndTheGuideIsTranslatedInEachLanguage) {
    // Taken before any install in this test, so it relies on the process still speaking English,
    // which the fixture's TearDown ensures between tests.
    const QStringList english = modelTexts();
    // Keeps the loops below from passing on a list that is nearly empty.
    ASSERT_GT(english.size(), 40);
    // A sentence: two English words of letters in a row (not a number, a unit, a name or a path).
    const QRegularExpression sentence(QStringLiteral("[A-Za-z]{2,} [a-z]{2,}"));
    for (const QString& language : Translations::shipped()) {
        // The bytes behind constData() belong to a temporary that lives until the end of this full
        // expression. By then environment() has copied them.
        ASSERT_EQ(Translations::install(environment({{"LANG", (language + ".UTF-8").toUtf8().constData()}})), language);
        const QStringList translated = modelTexts();
        // This has to stop the test, not just report, because the loop indexes both lists with the
        // same i.
        ASSERT_EQ(translated.size(), english.size()) << language.toStdString();
        for (qsizetype i = 0; i < english.size(); ++i) {
            // Entries without two such words, for instance "5 bytes", may read the same in two
            // languages and are not compared.
            if (english[i].contains(sentence)) {
                EXPECT_NE(translated[i], english[i]) << language.toStdString() << ": " << english[i].toStdString();
            }
            // No English sentence left inside a translated one either (a fragment put together in code).
            for (const QString& part : english[i].split(QRegularExpression(QStringLiteral("[:.·—\n]")))) {
                // (a command to run stays as it is)
                if (part.trimmed().contains(sentence) && part.trimmed().size() > 12 && !part.trimmed().startsWith("sudo ")) {
                    // Catches a sentence that is translated only in part. "Reading your Music
                    // library: 20,000 songs", for example, is split at the colon: the first piece
                    // is long enough and must not appear in the translation, while "20,000 songs"
                    // holds no pair of words and is passed over.
                    EXPECT_FALSE(translated[i].contains(part.trimmed()))
                        << language.toStdString() << ": " << translated[i].toStdString();
                }
            }
        }
    }
}

TEST_F(TranslationsTest, PluralsAndNumbersFollowTheLanguage) {
    struct Case {
        const char* language;
        int64_t count;
        const char* playlistsReady;
        const char* bytes;
    };
    const Case cases[] = {
        {"", 1, "1 playlist ready", "1 byte"},       {"", 2, "2 playlists ready", "2 bytes"},
        {"", 5, "5 playlists ready", "5 bytes"},     {"de", 1, "1 Wiedergabeliste bereit", "1 Byte"},
        {"de", 2, "2 Wiedergabelisten bereit", "2 Byte"}, {"de", 5, "5 Wiedergabelisten bereit", "5 Byte"},
        {"fr", 1, "1 liste de lecture prête", "1 octet"}, {"fr", 2, "2 listes de lecture prêtes", "2 octets"},
        {"fr", 5, "5 listes de lecture prêtes", "5 octets"}, {"es", 1, "1 lista de reproducción lista", "1 byte"},
        {"es", 2, "2 listas de reproducción listas", "2 bytes"}, {"es", 5, "5 listas de reproducción listas", "5 bytes"},
    };
    for (const Case& c : cases) {
        const QString language = QString::fromLatin1(c.language);
        Translations::install(language.isEmpty() ? QProcessEnvironment() : environment({{"LANG", c.language}}));
        SetupGuideInput in;
        in.playlistCount = c.count;
        // value(0) gives an empty string when the guide has no lines, so that case shows up as a
        // failed comparison and not as an access out of range.
        EXPECT_EQ(setupGuideModel(in).lines.value(0), QString::fromUtf8(c.playlistsReady)) << c.language << c.count;
        EXPECT_EQ(byteCountText(c.count), QString::fromUtf8(c.bytes)) << c.language << c.count;
    }
    // Numbers grouped and decimals written as the language writes them.
    Translations::install(environment({{"LANG", "de_DE.UTF-8"}}));
    EXPECT_EQ(libraryProgressText(20000), QString::fromUtf8("Ihre Musiksammlung wird gelesen: 20.000 Titel"));
    // Megabytes are counted in millions: 1,500,000 / 1,000,000 = 1.5, written with a comma in
    // German. Dividing by 1024 twice would give about 1.4.
    EXPECT_EQ(byteCountText(1'500'000), QString::fromUtf8("1,5 MB"));
    Translations::install(environment({{"LANG", "fr_FR.UTF-8"}}));
    EXPECT_EQ(libraryProgressText(1), QString::fromUtf8("Lecture de votre bibliothèque musicale : 1 morceau"));
    // The English checks need the reset here, since TearDown runs only after the test body.
    Translations::install(QProcessEnvironment());
    EXPECT_EQ(libraryProgressText(20000), QStringLiteral("Reading your Music library: 20,000 songs"));
    EXPECT_EQ(byteCountText(1'500'000), QStringLiteral("1.5 MB"));
}

} // namespace

// The log is English whatever the user interface speaks: where the password is kept is named in
// the user's language on screen and in English in the log, never both in one line.
TEST_F(TranslationsTest, TheStoresAreNamedInEnglishForTheLog) {
    // German has to be active for this to prove anything: in an English process, a log text that
    // went through translation by mistake would look right too.
    Translations::install(environment({{"LANG", "de_DE.UTF-8"}}));
    const FilePasswordStore file(QStringLiteral("/x"));
    EXPECT_EQ(file.logDescription(), "private file store in /x");
    EXPECT_NE(file.description(), file.logDescription()) << "on screen, in German";
}

// The tooltip and the popover's transfer card use the same words in every language.
TEST_F(TranslationsTest, TheTooltipAndThePopoverSayTheSameWords) {
    for (const char* language : {"de", "fr", "es"}) {
        Translations::install(environment({{"LANG", language}}));
        // The two texts are looked up under different contexts, so each has its own entry in the
        // translation and they can drift apart. The English strings here must match those entries
        // exactly, since translate() hands back the source text when it finds none.
        const QString card = QCoreApplication::translate("StatusModel", "Syncing to watch");
        // arg() replaces %1 and leaves the last percent sign alone, so the English form would be
        // "Syncing to watch 62%".
        const QString tooltip = QCoreApplication::translate("TrayIcon", "Syncing to watch %1%").arg(62);
        EXPECT_TRUE(tooltip.startsWith(card)) << language << ": " << tooltip.toStdString() << " / " << card.toStdString();
    }
}
