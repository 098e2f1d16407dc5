/*
 * Checks how statusModel turns a plain StatusInput into the texts, tones and flags of the status
 * popover. Each test starts from base(), a server with an address and a password but no playlists,
 * and sets the fields it is about; several change the same input step by step, so the order of the
 * statements matters. The firewall and credential texts are checked together with the functions
 * that make them, and the last test compares the summary with the setup guide's words.
 */
#include "present/ActivityTexts.h"
#include "present/SetupGuideModel.h"
#include "present/StatusModel.h"

#include <gtest/gtest.h>

namespace {

const QDateTime now = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);

StatusInput base() {
    StatusInput in;
    in.now = now;
    in.password = "k7m2xq9vtp";
    in.baseURL = "http://192.168.1.20:4747";
    in.productSiteHost = "kestrand.dev";
    return in;
}

TEST(StatusModel, ServerHeader) {
    StatusInput in = base();
    in.playlistCount = 3;
    StatusModel m = statusModel(in);
    EXPECT_EQ(m.header.dot, Tone::success);
    EXPECT_EQ(m.header.title.text, "Serving your Music library");
    EXPECT_TRUE(m.header.title.semibold);
    EXPECT_EQ(m.header.subtitle.text, "Ready for Orvella to connect");
    EXPECT_FALSE(m.library.offerChoose);
    // The three playlists stay in the input, which shows that a server error outranks a ready
    // library.
    in.serverError = "Server failed to start: Address already in use";
    m = statusModel(in);
    EXPECT_EQ(m.header.dot, Tone::failure);
    EXPECT_EQ(m.header.title.text, "Server not running");
    EXPECT_EQ(m.header.subtitle.text, "Server failed to start: Address already in use");
}

// A watch that connects to a library with nothing to serve finds nothing to sync: not ready, with
// where it looked, and Choose Library… right in the library section.
TEST(StatusModel, NothingToServeIsNotReady) {
    // An error outranks the playlists still held from a good load, whereas a reload without an
    // error keeps them ready. The first load is not ready either, but it offers no button: nothing
    // has gone wrong yet for the user to put right.
    struct Case {
        const char* name;
        int64_t playlists;
        bool loading;
        std::optional<QString> error;
        const char* source;
        const char* subtitle;
        bool offerChoose;
    } cases[] = {
        {"an empty music folder", 0, false, {}, "~/Music", "Not ready: no playlists in ~/Music", true},
        {"no library found at all", 0, false, {}, "", "Not ready: no playlists found", true},
        {"the first load", 0, true, {}, "", "Not ready yet: reading your library", false},
        {"an unreachable folder", 0, false, QString("The music folder is not reachable: /media/usb/Music (No such device)"),
         "~/Music", "Not ready: the library cannot be read", true},
        {"unreachable after a good load", 4, false, QString("The music folder is not reachable: /media/usb/Music"), "~/Music",
         "Not ready: the library cannot be read", true},
        {"a reload of a good library", 4, true, {}, "~/Music", "Ready for Orvella to connect", false},
    };
    for (const Case& c : cases) {
        StatusInput in = base();
        in.playlistCount = c.playlists;
        in.libraryLoading = c.loading;
        in.libraryError = c.error;
        in.libraryName = QString::fromUtf8(c.source);
        const StatusModel m = statusModel(in);
        EXPECT_EQ(m.header.subtitle.text, QString::fromUtf8(c.subtitle)) << c.name;
        // The expected dot comes from the expected subtitle: "Ready" at the start means success,
        // while "Not ready" does not begin with that word and means warning.
        EXPECT_EQ(m.header.dot, QString::fromUtf8(c.subtitle).startsWith("Ready") ? Tone::success : Tone::warning) << c.name;
        EXPECT_EQ(m.library.offerChoose, c.offerChoose) << c.name;
    }
}

TEST(StatusModel, WatchContactAndFirewallHint) {
    StatusInput in = base();
    // Pairs of age in seconds and text, placed at unit edges: 59 is still "just now", 60 is the
    // first minute, 3600 the first hour, and 172800 is 2 × 86400, hence 2 days.
    const std::pair<int, const char*> ages[] = {{59, "Last watch request: just now"},
                                                {60, "Last watch request: 1 min ago"},
                                                {3600, "Last watch request: 1 hr ago"},
                                                {172800, "Last watch request: 2 days ago"}};
    for (const auto& [age, expected] : ages) {
        in.lastWatchRequestAt = now.addSecs(-age);
        EXPECT_EQ(statusModel(in).lastWatchRequest.text, QString::fromLatin1(expected)) << age;
    }
    // From here on no watch request is known, so the hint depends on the approval's age alone: at
    // 299 s it is absent and at 300 s it appears.
    in.lastWatchRequestAt.reset();
    in.pairApprovedAt = now.addSecs(-299);
    EXPECT_FALSE(statusModel(in).firewallHint);
    in.pairApprovedAt = now.addSecs(-300);
    ASSERT_TRUE(statusModel(in).firewallHint);
    EXPECT_EQ(statusModel(in).firewallHint->text,
              "If your watch can't reach this computer, check that a firewall allows incoming TCP port 4747.");
    // A request at the very moment of approval already counts as contact, so the comparison
    // includes equality.
    in.lastWatchRequestAt = *in.pairApprovedAt;
    EXPECT_FALSE(statusModel(in).firewallHint);
}

TEST(StatusModel, ConnectionLineQrAndCredentialWarning) {
    StatusInput in = base();
    StatusModel m = statusModel(in);
    // Each dot is tied to the text before it by no-break spaces, and the ordinary space comes
    // after the dot's own no-break space. The separator can break only there, so the dot stays at
    // the end of the upper line.
    EXPECT_EQ(m.connectionLine.text,
              QString::fromUtf8("http://192.168.1.20:4747\u00A0\u00A0\u00B7\u00A0 quillmore\u00A0\u00A0\u00B7\u00A0 k7m2xq9vtp"))
        << "a wrapped line never starts with a dot";
    EXPECT_TRUE(m.connectionLine.monospaced);
    EXPECT_FALSE(m.credentialWarning);
    EXPECT_FALSE(m.qr.shown);
    EXPECT_EQ(m.qr.toggleTitle, "Show QR Code");
    in.showQR = true;
    in.connectionPayload = "ovl1:{}";
    // A password error beside a usable password is a warning and no more: the QR code stays
    // visible. In the next test the password itself is missing, and the code goes away.
    in.passwordError = "The desktop keyring is unavailable: locked";
    m = statusModel(in);
    EXPECT_TRUE(m.qr.shown);
    EXPECT_EQ(m.qr.payload, "ovl1:{}");
    EXPECT_EQ(m.qr.toggleTitle, "Hide QR Code");
    EXPECT_EQ(m.qr.caption, "Scan from the Orvella pairing page on your iPhone");
    EXPECT_EQ(m.credentialWarning->text, "The desktop keyring is unavailable: locked");
    EXPECT_EQ(m.credentialWarning->tone, Tone::warning);
}

TEST(StatusModel, WithoutAPasswordNothingPromisesAConnection) {
    // Run with and without a reason from the keyring, since the warning has to appear even when
    // there is no reason to quote.
    for (const std::optional<QString>& error :
         {std::optional<QString>("The desktop keyring is unavailable: the keyring that holds the password is locked"),
          std::optional<QString>()}) {
        StatusInput in = base();
        in.password = QString();
        in.passwordError = error;
        in.showQR = true;
        // A payload and showQR are both given, so an empty qr result shows that the model dropped
        // them for want of a password.
        in.connectionPayload = "ovl1:{\"pass\":\"\"}";
        const StatusModel m = statusModel(in);
        EXPECT_EQ(m.header.subtitle.text, "Not ready: no password for the watch");
        EXPECT_EQ(m.header.dot, Tone::warning);
        EXPECT_FALSE(m.connectable);
        EXPECT_TRUE(m.connectionLine.text.isEmpty());
        EXPECT_FALSE(m.qr.shown);
        EXPECT_TRUE(m.qr.payload.isEmpty());
        ASSERT_TRUE(m.credentialWarning);
        // Comparing with the shared function keeps popover and guide in the same words; the next
        // checks pin the words themselves.
        EXPECT_EQ(m.credentialWarning->text, credentialProblemText(error));
        EXPECT_TRUE(m.credentialWarning->text.startsWith("There is no password to give a watch"));
        if (error) {
            EXPECT_TRUE(m.credentialWarning->text.contains(*error));
        }
    }
}

// Every text and command names the port the server listens on, here not the usual one.
TEST(StatusModel, TheFirewallNoteKnowsTheFirewallAndThePort) {
    // The flags are ufw first, firewalld second, and the commands come in that order when both are
    // on. firewalld needs two: --permanent writes the stored rules, and --reload puts them into
    // force. With neither on there are no commands, so the inner loops run zero times and the
    // note's opening and port are what is checked.
    const struct {
        ActiveFirewalls firewalls;
        QStringList commands;
        const char* noteStart;
    } cases[] = {
        {{false, false}, {}, "If a firewall is on, allow incoming connections to TCP port 8123"},
        {{true, false}, {"sudo ufw allow 8123/tcp"}, "A firewall (ufw) is on"},
        {{false, true},
         {"sudo firewall-cmd --permanent --add-port=8123/tcp", "sudo firewall-cmd --reload"},
         "A firewall (firewalld) is on"},
        {{true, true},
         {"sudo ufw allow 8123/tcp", "sudo firewall-cmd --permanent --add-port=8123/tcp", "sudo firewall-cmd --reload"},
         "A firewall (ufw and firewalld) is on"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firewallCommands(c.firewalls, 8123), c.commands) << c.noteStart;
        const QString note = firewallNote(c.firewalls, 8123);
        // The usual port must not slip into a text written for 8123, which would happen if a
        // helper used a constant instead of its argument.
        EXPECT_FALSE(note.contains("4747")) << note.toStdString();
        EXPECT_TRUE(note.startsWith(QString::fromUtf8(c.noteStart))) << note.toStdString();
        for (const QString& command : c.commands) {
            EXPECT_TRUE(note.contains(command)) << note.toStdString();
        }
        // The popover's hint, once a watch was paired and has not come back.
        StatusInput in = base();
        in.firewalls = c.firewalls;
        in.port = 8123;
        // 600 s is past the 300 s after which the hint appears, and base() has no watch request to
        // hold it back.
        in.pairApprovedAt = in.now.addSecs(-600);
        const StatusModel m = statusModel(in);
        ASSERT_TRUE(m.firewallHint);
        EXPECT_TRUE(m.firewallHint->text.contains("8123")) << m.firewallHint->text.toStdString();
        EXPECT_FALSE(m.firewallHint->text.contains("4747")) << m.firewallHint->text.toStdString();
        for (const QString& command : c.commands) {
            EXPECT_TRUE(m.firewallHint->text.contains(command)) << m.firewallHint->text.toStdString();
        }
    }
}

// Rows are filled by position. The members with defaults come last, so a row that needs none of
// them can stop at notice; one that needs progress has to give zeros for respelled and waiting
// first.
struct LibraryCase {
    const char* name;
    bool loading;
    std::optional<QString> error;
    int64_t playlists, songs, excluded, drm;
    const char* line;
    Tone tone;
    bool spinner;
    const char* notice; // empty: none
    int64_t respelled = 0;
    int64_t waiting = 0;
    int64_t progress = 0;
    int64_t inNoPlaylist = 0;
    const char* source = "";
};

TEST(StatusModel, LibrarySection) {
    // "Missing or unsupported" is what remains of excluded: 3 less 2 protected is 1, 45 less 40
    // waiting is 5, and 5 less 5 protected leaves nothing to say. The 90 respelled songs are part
    // of the 283, not added to them. While an earlier snapshot is loaded again its counts stay,
    // without spinner or notice, until progress is known and takes the line over. An error
    // replaces the counts and the notice too.
    const LibraryCase cases[] = {
        {"reading", true, {}, 0, 0, 0, 0, "Reading your Music library…", Tone::secondary, true, ""},
        {"none ready", false, {}, 0, 0, 0, 0, "No playlists ready", Tone::warning, false, ""},
        {"one missing, two protected", false, {}, 0, 0, 3, 2,
         "No playlists ready: 1 song couldn't be found or aren't supported", Tone::warning, false,
         "2 protected (DRM) songs can't be shared (only their store's apps play them)."},
        {"all protected", false, {}, 12, 840, 5, 5, "12 playlists \u00B7 840 songs", Tone::secondary, false,
         "5 protected (DRM) songs can't be shared (only their store's apps play them)."},
        {"one of each, in the singular", false, {}, 1, 1, 2, 1, "1 playlist \u00B7 1 song \u00B7 1 missing or unsupported",
         Tone::secondary, false, "1 protected (DRM) song can't be shared (only their store's apps play them)."},
        {"loading with an earlier snapshot", true, {}, 12, 840, 5, 5, "12 playlists \u00B7 840 songs",
         Tone::secondary, false, ""},
        {"found under other spellings", false, {}, 3, 283, 7, 0,
         "3 playlists \u00B7 283 songs, 90 found under another spelling of their path \u00B7 7 missing or unsupported",
         Tone::secondary, false, "", 90},
        {"a long load says how far it is", true, {}, 12, 840, 0, 0, "Reading your Music library: 42,000 songs",
         Tone::secondary, true, "", 0, 0, 42000},
        {"everything waits for conversion", false, {}, 0, 0, 41, 0, "No playlists ready yet: 40 waiting for conversion",
         Tone::secondary, false, "", 0, 40},
        {"some wait for conversion", false, {}, 2, 30, 45, 0,
         "2 playlists \u00B7 30 songs \u00B7 40 waiting for conversion \u00B7 5 missing or unsupported", Tone::secondary,
         false, "", 0, 40},
        {"named, with songs the watch cannot reach", false, {}, 8, 3400, 1, 0,
         "8 playlists \u00B7 3400 songs \u00B7 1 missing or unsupported \u00B7 120 in no playlist \u00B7 from Rhythmbox",
         Tone::secondary, false, "", 0, 0, 0, 120, "Rhythmbox"},
        {"error", false, QString("Could not read the Music library. (x)"), 12, 840, 5, 5,
         "Could not read the Music library. (x)", Tone::warning, false, ""},
    };
    for (const LibraryCase& c : cases) {
        StatusInput in = base();
        in.libraryLoading = c.loading;
        in.libraryError = c.error;
        in.playlistCount = c.playlists;
        in.servableTrackCount = c.songs;
        in.excludedCount = c.excluded;
        in.drmCount = c.drm;
        in.respelledCount = c.respelled;
        in.waitingCount = c.waiting;
        in.libraryProgress = c.progress;
        in.songsInNoPlaylist = c.inNoPlaylist;
        in.libraryName = QString::fromUtf8(c.source);
        const StatusLibrary library = statusModel(in).library;
        ASSERT_TRUE(library.line) << c.name;
        EXPECT_EQ(library.line->text, QString::fromUtf8(c.line)) << c.name;
        EXPECT_EQ(library.line->tone, c.tone) << c.name;
        EXPECT_EQ(library.spinner, c.spinner) << c.name;
        EXPECT_EQ(library.protectionNotice ? library.protectionNotice->text : QString(), QString::fromUtf8(c.notice))
            << c.name;
        if (library.protectionNotice) {
            EXPECT_EQ(library.whyLink, "https://kestrand.dev/orvella/support/#bridge");
        }
    }
}

TEST(StatusModel, ConversionProgressAndWhatHoldsItUp) {
    StatusInput in = base();
    in.playlistCount = 2;
    in.servableTrackCount = 30;
    EXPECT_FALSE(statusModel(in).library.conversionLine);
    // The first two counts are added: 118 + 2 = 120 of 3,400, about 3.5 % of the bar.
    in.conversion = {118, 2, 3400, true, std::nullopt};
    StatusLibrary library = statusModel(in).library;
    ASSERT_TRUE(library.conversionLine);
    EXPECT_EQ(library.conversionLine->text, QString::fromUtf8("Converting songs for the watch: 120\u00A0of\u00A03,400"))
        << "the count phrase held together";
    ASSERT_TRUE(library.conversionProgress);
    EXPECT_NEAR(*library.conversionProgress, 120.0 / 3400, 1e-9);
    // With a reason given, the line turns into a warning and the progress bar goes away, though 5
    // songs are still counted.
    in.conversion = {0, 0, 5, false, QString("Songs in FLAC, Ogg and other formats need FFmpeg")};
    library = statusModel(in).library;
    ASSERT_TRUE(library.conversionLine);
    EXPECT_EQ(library.conversionLine->tone, Tone::warning);
    EXPECT_FALSE(library.conversionProgress);
}

// Size, address and time are the same for each record; title, speed and the bt value are what the
// rows below tell apart.
TransferTracker::Completed record(const QString& title, double mbps, std::optional<QString> bt) {
    return {QUuid::createUuid(), title, 100, 1, mbps, "192.168.1.30", bt, now};
}

TEST(StatusModel, ActivitySection) {
    StatusInput in = base();
    EXPECT_EQ(statusModel(in).activity.kind, StatusModel::Activity::Kind::none);

    in.active = TransferTracker::Transfer{QUuid::createUuid(), "Song A", {}, 100, 99, now, "ip", {}, now};
    in.inFlightCount = 1;
    // Percent is cut, not rounded: 0.999 shows 99%, so 100% is kept for a full 1.0. The later step
    // reaches 100% with the transfer's own numbers unchanged, so the figure comes from
    // activeFraction.
    in.activeFraction = 0.999;
    StatusModel::Activity a = statusModel(in).activity;
    EXPECT_EQ(a.kind, StatusModel::Activity::Kind::transfer);
    EXPECT_EQ(a.cardTitle.text, "Syncing to watch");
    EXPECT_EQ(a.transferLine.text, "Song A");
    EXPECT_EQ(a.percent.text, "99%");
    EXPECT_FALSE(a.speed);
    in.inFlightCount = 3;
    in.activeFraction = 1.0;
    in.activeMBps = 12.34;
    a = statusModel(in).activity;
    EXPECT_EQ(a.transferLine.text, "Song A +2 more");
    EXPECT_EQ(a.percent.text, "100%");
    EXPECT_EQ(a.speed->text, "12.3 MB/s");
    in.activeFraction.reset();
    EXPECT_EQ(statusModel(in).activity.percent.text, "0%");
    EXPECT_EQ(statusModel(in).activity.progress, 0);

    in.active.reset();
    in.sessionCount = 1;
    // Megabytes are decimal: 5242880 / 1,000,000 = 5.24, shown as 5.2; binary units would give
    // 5.0.
    in.sessionBytes = 5242880;
    in.recent = {record("Five", 12.34, QString("on")), record("Four", 1, {}), record("Three", 1, {}),
                 record("Two", 1, {}), record("One", 1, {})};
    a = statusModel(in).activity;
    EXPECT_EQ(a.kind, StatusModel::Activity::Kind::summary);
    EXPECT_EQ(a.sessionLine.text, QString::fromUtf8("Synced 1 song \u00B7 5.2 MB this session"));
    // Five records are given and the first three are kept in the order given, so which ones show
    // depends on the caller's order.
    ASSERT_EQ(a.rows.size(), 3u);
    EXPECT_EQ(a.rows[0].title.text, "Five");
    EXPECT_EQ(a.rows[2].title.text, "Three");
    EXPECT_EQ(a.rows[0].detail.text, "12.3 MB/s");
    in.sessionCount = 2;
    // Telemetry adds the address and, where it is known, the BT state; record "Four" has none, so
    // its row ends after the address.
    in.syncTelemetry = true;
    a = statusModel(in).activity;
    EXPECT_EQ(a.sessionLine.text, QString::fromUtf8("Synced 2 songs \u00B7 5.2 MB this session"));
    EXPECT_EQ(a.rows[0].detail.text, QString::fromUtf8("12.3 MB/s \u00B7 192.168.1.30 \u00B7 BT on"));
    EXPECT_EQ(a.rows[1].detail.text, QString::fromUtf8("1.0 MB/s \u00B7 192.168.1.30"));

    // What other apps play shows beside the watch's sync, whatever it is doing, three at most.
    in.playing = {{"Symfonium", "Song", QString("Band"), 100}, {"", "Tune", std::nullopt, 0},
                  {"A", "1", std::nullopt, 0}, {"B", "2", std::nullopt, 0}};
    // An empty player name becomes "a Subsonic app", and a missing artist drops the "by" part. The
    // fourth entry is cut off.
    a = statusModel(in).activity;
    ASSERT_EQ(a.playing.size(), 3u);
    EXPECT_EQ(a.playing[0].text, QString::fromUtf8("Playing on Symfonium: \u201CSong\u201D by Band"));
    EXPECT_EQ(a.playing[1].text, QString::fromUtf8("Playing on a Subsonic app: \u201CTune\u201D"));
    // The recent records are still in the input, so it is the session count that decides whether
    // the summary shows.
    in.sessionCount = 0;
    EXPECT_EQ(statusModel(in).activity.kind, StatusModel::Activity::Kind::none);
    EXPECT_EQ(statusModel(in).activity.playing.size(), 3u);
}

TEST(StatusModel, StartAtLogin) {
    StatusInput in = base();
    in.loginStatus = AutostartStatus::turnedOff;
    StatusModel::Login login = statusModel(in).login;
    EXPECT_FALSE(login.checked);
    EXPECT_TRUE(login.approvalRow);
    EXPECT_EQ(login.approvalText, "Turned off in your desktop's startup settings");
    EXPECT_EQ(login.approvalButton, "Open Startup Settings");
    in.loginStatus = AutostartStatus::enabled;
    // An error does not clear the check mark: the box follows the status, and the error is
    // reported as well.
    in.loginError = "Start at login failed: read-only";
    login = statusModel(in).login;
    EXPECT_TRUE(login.checked);
    EXPECT_FALSE(login.approvalRow);
    EXPECT_EQ(login.error->text, "Start at login failed: read-only");
}

// After Allow, the popover confirms the pairing until the watch's first request.
TEST(StatusModel, APairingIsConfirmedUntilTheWatchsFirstRequest) {
    StatusInput in = base();
    in.pairApprovedAt = in.now.addSecs(-20);
    in.pairedWatchName = "My Watch";
    // This request is older than the approval (3600 s against 20 s), so it does not end the
    // confirmation; the one 5 s ago does.
    in.lastWatchRequestAt = in.now.addSecs(-3600);
    EXPECT_EQ(statusModel(in).lastWatchRequest.text, QString::fromUtf8("Paired with \u201CMy Watch\u201D"));
    in.lastWatchRequestAt = in.now.addSecs(-5);
    EXPECT_EQ(statusModel(in).lastWatchRequest.text,
              ActivityTexts::lastWatchRequestText(in.lastWatchRequestAt, in.now));
}

} // namespace

// While songs convert, the summary says how many playlists there are in all, that they are the
// folder's albums, and how far their conversion is; the guide says the same words.
TEST(StatusModel, CountsExplainThemselvesWhileSongsConvert) {
    StatusInput in = base();
    in.playlistCount = 2;
    in.servableTrackCount = 18;
    in.waitingCount = 7;
    in.excludedCount = 7;
    // The total is 2 ready + 1 held back = 3 albums. All 7 excluded songs are waiting, so 7 - 7 =
    // 0 and no missing part appears.
    in.playlists.heldBack = 1;
    in.playlists.converting = 1;
    in.playlists.albums = true;
    in.playlists.convertingNow = true;
    in.playlists.songsSettled = 2;
    in.playlists.songsTotal = 9;
    in.libraryName = "~/Music";
    StatusModel m = statusModel(in);
    ASSERT_TRUE(m.library.line);
    EXPECT_EQ(m.library.line->text,
              QString::fromUtf8("3 albums as playlists \u00B7 18 songs \u00B7 1 still converting (2\u00A0of\u00A09 songs) \u00B7 from ~/Music"))
        << "the count phrase held together";
    EXPECT_EQ(m.library.source, QString("from ~/Music")) << "for a line of its own in the popover";
    SetupGuideInput guide;
    guide.playlistCount = 2;
    guide.playlists = in.playlists;
    EXPECT_EQ(setupGuideModel(guide).lines.value(0),
              QString::fromUtf8("3 albums as playlists \u00B7 1 still converting (2 of 9 songs)"));

    // Before the first album is ready: not ready yet, and no Choose Library… (nothing is wrong).
    in.playlistCount = 0;
    // Now 0 ready + 3 held back gives 3 again, all of them converting. Unlike an empty folder,
    // this hides the choose button, because the playlists come by waiting.
    in.playlists.heldBack = 3;
    in.playlists.converting = 3;
    m = statusModel(in);
    EXPECT_EQ(m.header.subtitle.text, "Not ready yet: converting songs for the watch");
    EXPECT_EQ(m.library.line->text,
              QString::fromUtf8("No playlists ready yet: 3 albums as playlists \u00B7 3 still converting (2 of 9 songs)"));
    EXPECT_FALSE(m.library.offerChoose);
}
