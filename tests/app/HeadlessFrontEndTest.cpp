/*
 * Starts the application state without a window and checks the text the headless front end prints.
 * startupOutput() builds the state from a given configuration, library and firewall answer and
 * returns all text collected; startsInEachState() calls it three times with results from the
 * password and library loaders. The translation tests take these starts in English, then in other
 * languages, and compare their lines. The installed language holds for the whole process, so their
 * fixture resets it after each test.
 */
#include "app/HeadlessFrontEnd.h"
#include "base/Translations.h"
#include "config/FilePasswordStore.h"
#include "config/VividuConfigLoader.h"
#include "core/AppState.h"
#include "library/load/LibraryLoad.h"
#include "library/load/LibrarySource.h"
#include "present/BridgeFront.h"
#include "present/StatusModel.h"
#include "support/EventLoop.h"
#include "support/LinuxWords.h"
#include "support/PseudoLanguage.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What a start prints, with the output on a terminal (where the connection would be shown), and
// with `watchActivity` what a pairing and two transfers print after it.
QString startupOutput(const VividuConfig& config, LibraryLoadResult library = LibrarySnapshot::empty(),
                      std::optional<ActiveFirewalls> firewalls = std::nullopt, bool watchActivity = false) {
    QTemporaryDir dir;
    AppState::Environment env;
    env.settings = std::make_shared<SettingsStore>(dir.filePath("settings.ini"));
    env.log = [](const QString&) {};
    // Port 0 has the system pick a free port, so a test does not collide with a server already
    // running.
    env.port = 0;
    env.loadConfig = [config] { return config; };
    env.library.load = [library](const LoadRequest&) { return library; };
    if (firewalls) {
        env.detectFirewalls = [found = *firewalls] { return found; };
    }
    AppState state(env);
    // What is printed depends on the result of the library load, so the load has to be over first.
    waitUntil([&] { return !state.libraryLoading(); });
    QString written;
    BridgeFront front(&state, env.settings, QStringLiteral("kestrand.dev"));
    // The lambda keeps a reference to written and may be called until the front end is destroyed,
    // so written is declared before it.
    HeadlessFrontEnd frontEnd(&front, true, [&](const QString& text) { written += text; });
    frontEnd.printStartup();
    // The condition is never true, which makes this a plain wait with the event loop running: 300
    // ms for the firewall answer, none when no firewalls were given.
    waitUntil([] { return false; }, firewalls ? 300 : 0); // the check answers from a thread of its own
    if (watchActivity) {
        // A watch pairs, is sent one song whole and another in part.
        ActivityStore* activity = state.activity();
        activity->notePairApproved(QStringLiteral("Test Watch"));
        // The first round reports all 8400000 bytes and finishes as whole; the second stops at
        // 2100000, a quarter, and finishes as broken off.
        for (const bool whole : {true, false}) {
            const QUuid id = QUuid::createUuid();
            activity->transferStarted({id, "Harbour Lights", QString("The Quiet Coast"), 8400000, "192.168.1.30", {}});
            activity->transferProgressed(id, whole ? 8400000 : 2100000);
            activity->transferFinished(id, whole);
        }
        // Gives the event loop time to deliver the activity, whose lines would otherwise be
        // missing from the returned text.
        waitUntil([] { return false; }, 50);
    }
    return written;
}

TEST(HeadlessFrontEnd, WithoutAPasswordThereIsNoReadyNoConnectionLineAndNoQrCode) {
    const QString reason = "The desktop keyring is unavailable: the keyring that holds the password is locked";
    const QString out = startupOutput(VividuConfig{QString(), reason, "Secret Service (desktop keyring)"});
    EXPECT_FALSE(out.contains("Ready")) << out.toStdString();
    EXPECT_FALSE(out.contains("Connect a watch by hand")) << out.toStdString();
    EXPECT_FALSE(out.contains(QChar(0x2588))) << "no QR code";
    EXPECT_FALSE(out.contains("--connection")) << "nothing to show there either";
    EXPECT_TRUE(out.contains("Not ready: no password for the watch")) << out.toStdString();
    // The warning holds the reason as credentialProblemText() words it, so the expected text is
    // made by the same function.
    EXPECT_TRUE(out.contains("Warning: " + credentialProblemText(reason))) << out.toStdString();

    // With a password, the same start offers the connection; ready once there is something to serve.
    const QString empty = startupOutput(VividuConfig{"k7m2xq9vtp", std::nullopt, "private file store"});
    EXPECT_TRUE(empty.contains("Serving your Music library: Not ready: no playlists found")) << empty.toStdString();
    EXPECT_FALSE(empty.contains("Ready for Orvella")) << empty.toStdString();
    // One playlist with one track, counted as servable, is enough for ready, where the empty
    // library above was not.
    auto snapshot = std::make_shared<LibrarySnapshot>();
    auto track = std::make_shared<const VividuTrack>(VividuTrack{"1", "t", {}, {}, 1, 1, "mp3", "/t.mp3"});
    snapshot->trackByID.insert(track);
    snapshot->playlists.push_back({"1", "P", {track}});
    snapshot->servableTrackCount = 1;
    const QString ready = startupOutput(VividuConfig{"k7m2xq9vtp", std::nullopt, "private file store"}, snapshot);
    EXPECT_TRUE(ready.contains("Ready for Orvella to connect")) << ready.toStdString();
    EXPECT_TRUE(ready.contains("Connect a watch by hand: "));
    EXPECT_TRUE(ready.contains(QChar(0x2588)));
}

TEST(HeadlessFrontEnd, NoMacPlacesInWhatAStartPrints) {
    // Three problems at once, a locked keyring, an unreadable folder and two firewalls, so that
    // the wording of each warning is searched too.
    const QString out = startupOutput(VividuConfig{QString(), QString("The desktop keyring is unavailable: locked"), "Secret Service"},
                                      LibraryLoadError{"/srv/music: permission denied"}, ActiveFirewalls{true, true});
    EXPECT_TRUE(out.contains("permission denied")) << out.toStdString();
    EXPECT_TRUE(out.contains("A firewall (ufw and firewalld) is on")) << out.toStdString();
    EXPECT_FALSE(macWordIn(out)) << out.toStdString();
}

TEST(HeadlessFrontEnd, AnActiveFirewallIsNamedOnceWithItsCommands) {
    const QString out = startupOutput(VividuConfig{"k7m2xq9vtp", std::nullopt, "private file store"},
                                      LibrarySnapshot::empty(), ActiveFirewalls{false, true});
    EXPECT_EQ(out.count("A firewall (firewalld) is on"), 1) << out.toStdString();
    // The command opens the port the server took (a free one here), the one the connection line names.
    const QRegularExpressionMatch command =
        QRegularExpression("sudo firewall-cmd --permanent --add-port=(\\d+)/tcp\nsudo firewall-cmd --reload").match(out);
    ASSERT_TRUE(command.hasMatch()) << out.toStdString();
    EXPECT_NE(command.captured(1), "4747");
    // The port taken from the command has to stand in the connection line as well, so both name
    // the same one.
    EXPECT_TRUE(out.contains(QStringLiteral(":%1  \u00B7  ").arg(command.captured(1)))) << out.toStdString();
    const QString quiet = startupOutput(VividuConfig{"k7m2xq9vtp", std::nullopt, "private file store"},
                                        LibrarySnapshot::empty(), ActiveFirewalls{});
    EXPECT_FALSE(quiet.contains("firewall")) << "nothing to say without a firewall";
}

// Starts whose every line comes from the real sources, made in the language installed now: the
// password stores' and the library readers' own reasons are part of what is printed, and so is a
// watch's pairing and transfers.
QStringList startsInEachState() {
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath("gone/Music");
    const QString brokenLibrary = dir.filePath("Library.xml");
    QFile broken(brokenLibrary);
    broken.open(QIODevice::WriteOnly);
    // Well-formed XML with a foreign root element: the file exists and can be parsed, and is
    // turned down for what it holds.
    broken.write("<?xml version=\"1.0\"?><catalogue/>");
    broken.close();
    // The reason for a failed load is worded while this runs, so it has to be called again after
    // each change of language. A stored result would keep the old one.
    const auto library = [&](const QString& path) {
        SettingsStore settings(dir.filePath("library.ini"));
        settings.writeText(SettingsKeys::libraryPath, path);
        return LibraryLoad::run(LibrarySource(settings));
    };
    // The password was kept in the desktop keyring, and no Secret Service answers.
    const auto keyringGone = [&] {
        // The settings name the keyring as the password's home while PasswordHomes gets none, so
        // the load ends with a reason instead of a password.
        SettingsStore settings(dir.filePath("keyring.ini"));
        settings.writeText(SettingsKeys::passwordStore, QStringLiteral("secret-service"));
        return VividuConfigLoader::load(
            PasswordHomes(nullptr, std::make_shared<FilePasswordStore>(dir.filePath("secrets"))), settings);
    };
    // A new password, in the private file store.
    const auto fileStore = [&] {
        SettingsStore settings(dir.filePath("file.ini"));
        return VividuConfigLoader::load(
            PasswordHomes(nullptr, std::make_shared<FilePasswordStore>(dir.filePath("secrets"))), settings);
    };
    // The order counts: the test of the languages looks for transfer times in the third start,
    // index 2, the one with watch activity.
    return {startupOutput(keyringGone(), library(missingFolder), ActiveFirewalls{true, true}),
            startupOutput(fileStore(), library(brokenLibrary)),
            startupOutput(fileStore(), LibrarySnapshot::empty(), ActiveFirewalls{false, true}, true)};
}

// The lines of a start that are the same in every language: the QR code and the commands to run.
bool sameInEveryLanguage(const QString& line) {
    // The two block characters are those the QR code is drawn with.
    return line.contains(QChar(0x2588)) || line.contains(QChar(0x2580)) || line.startsWith(QStringLiteral("sudo "));
}

class TranslatedStarts : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a test that stops halfway does not leave its language
    // to the next. An empty environment names no language, which brings English back.
    void TearDown() override { Translations::install(QProcessEnvironment()); }
};

TEST_F(TranslatedStarts, EveryLineOfAStartIsInTheUsersLanguage) {
    const QStringList english = startsInEachState();
    // Makes sure there is something to compare: a start without such a line would pass the checks
    // below and prove little.
    for (const QString& out : english) {
        ASSERT_TRUE(out.contains("no such file or folder") || out.contains("not a Music library file") ||
                    out.contains("Stopped sending"))
            << "each start shows a lower layer's reason or the watch's activity: " << out.toStdString();
    }
    for (const QString& language : Translations::shipped()) {
        // Holds LANG alone, for instance de.UTF-8, so the language settings of the machine running
        // the test have no say.
        QProcessEnvironment env;
        env.insert("LANG", language + ".UTF-8");
        ASSERT_EQ(Translations::install(env), language);
        const QStringList translated = startsInEachState();
        for (qsizetype start = 0; start < english.size(); ++start) {
            const QStringList lines = translated[start].split('\n');
            for (const QString& line : english[start].split('\n')) {
                // Lines without English words, such as addresses and figures, may well be equal in
                // both. The line is looked for in the whole translated start and not at the same
                // position, as a translation may have more or fewer lines.
                if (line.contains(englishWords()) && !sameInEveryLanguage(line)) {
                    EXPECT_FALSE(lines.contains(line)) << language.toStdString() << ": \"" << line.toStdString() << "\"";
                }
            }
            // Figures as the language writes them: German, Spanish and French put a comma before decimals.
            EXPECT_TRUE(start != 2 || translated[start].contains(QRegularExpression(" \\d+,\\d\\d s")))
                << language.toStdString() << ":\n" << translated[start].toStdString();
            // Finds an English reason set inside a translated sentence. The comparison above
            // misses that, since the line as a whole differs from the English one.
            for (const char* reason : {"no such file or folder", "not a Music library file", "is unavailable",
                                       "no Secret Service answers", "private file store"}) {
                EXPECT_FALSE(translated[start].contains(reason)) << language.toStdString() << ": " << reason;
            }
        }
    }
}

TEST_F(TranslatedStarts, ThePseudoLanguageFindsNoLineOutsideTheTranslationSystem) {
    const PseudoLanguage pseudo;
    // Without the pseudo-language the starts would be plain English, and the lines below would
    // fail for the wrong reason.
    ASSERT_TRUE(pseudo.loaded());
    for (const QString& out : startsInEachState()) {
        for (const QString& line : out.split('\n')) {
            if (!sameInEveryLanguage(line)) {
                EXPECT_FALSE(line.contains(englishWords())) << "\"" << line.toStdString() << "\" in\n"
                                                            << out.toStdString();
            }
        }
        // Empty output has no English words either, so each start also has to show at least four
        // pseudo-language texts.
        EXPECT_GE(pseudoTexts(out), 4) << out.toStdString();
    }
}

} // namespace
