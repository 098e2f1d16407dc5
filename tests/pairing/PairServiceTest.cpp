/*
 * Drives the pairing registry through a whole exchange: a request arrives, the user is asked, and
 * the watch polls for the outcome. Registry wires a PairService to a scripted prompt, a clock the
 * test sets by hand and a captured log, so a test can age entries without waiting. Its request
 * helper also runs the event loop, because a question reaches the prompt from there. A status read
 * can change the registry, since some outcomes are forgotten once read, so the number and order of
 * polls matter in these tests.
 */
#include "pairing/Base64Url.h"
#include "pairing/PairCrypto.h"
#include "pairing/PairService.h"
#include "support/EventLoop.h"
#include "support/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QString newKey() { return encodeBase64URL(PairCrypto::generateX25519()->publicKey); }

// The callbacks set in the constructor capture this, so a Registry has to stay at the address
// where it was built; copying or moving one would leave the service calling into the old object.
struct Registry {
    QDateTime now = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
    std::shared_ptr<ScriptedPrompt> prompt = std::make_shared<ScriptedPrompt>();
    std::shared_ptr<PairService> service;
    int approvals = 0;
    QStringList approvedNames;
    QStringList log;

    Registry() {
        PairService::Environment env;
        env.now = [this] { return now; };
        env.baseURL = [](const QString&) { return QStringLiteral("http://10.0.0.5:4747"); };
        env.prompt = prompt;
        env.log = [this](const QString& line) { log << line; };
        service = std::make_shared<PairService>(VividuConfig{"k7m2xq9vtp", std::nullopt, {}}, env);
        service->onApproved = [this](const QString& name) {
            ++approvals;
            approvedNames << name;
        };
    }
    // Sends one request and lets the scheduled question appear before returning, so the caller can
    // count questions straight away. The status comes from the reply made before the event loop
    // ran.
    int request(const QString& pub, const QString& code = "ABCD2345", const QString& name = "Wrist") {
        const auto reply = service->requestPairing(name, pub, code);
        QCoreApplication::processEvents(); // the prompt is scheduled on the main thread
        return reply.status;
    }
    QByteArray status(const QString& pub) {
        const auto reply = service->pairingStatus(pub);
        return QByteArray::number(reply.status) + " " + reply.body;
    }
};

TEST(PairService, MalformedRequestsAreRefusedAndLeaveNoEntry) {
    Registry r;
    const QByteArray key32 = QByteArray(32, 'k');
    // Keys sit one byte either side of the required 32. The codes cover the excluded look-alikes
    // I, O, 0 and 1, lower case, seven and nine characters, and a trailing newline, which a
    // pattern ending in a plain $ could let through.
    const struct {
        QString pub;
        QString code;
    } cases[] = {
        {encodeBase64URL(QByteArray(31, 'k')), "ABCD2345"}, {encodeBase64URL(QByteArray(33, 'k')), "ABCD2345"},
        {"not base64!", "ABCD2345"}, {encodeBase64URL(key32), "ABCDI234"}, {encodeBase64URL(key32), "ABCDO234"},
        {encodeBase64URL(key32), "ABCD0234"}, {encodeBase64URL(key32), "ABCD1234"},
        {encodeBase64URL(key32), "abcd2345"}, {encodeBase64URL(key32), "ABCD234"},
        {encodeBase64URL(key32), "ABCD23456"}, {encodeBase64URL(key32), "ABCD2345\n"},
    };
    for (const auto& c : cases) {
        const auto reply = r.service->requestPairing("x", c.pub, c.code);
        EXPECT_EQ(reply.status, 400) << c.pub.toStdString() << " " << c.code.toStdString();
        EXPECT_EQ(QJsonDocument(reply.body).toJson(QJsonDocument::Compact), "{\"error\":\"bad fields\"}");
        EXPECT_EQ(r.status(c.pub), "404 {\"error\":\"unknown\"}");
    }
    EXPECT_TRUE(r.prompt->questions.empty());
}

TEST(PairService, ApprovalDeliversTheReplyOnce) {
    Registry r;
    const auto watch = PairCrypto::generateX25519();
    const QString pub = encodeBase64URL(watch->publicKey);
    EXPECT_EQ(r.request(pub, "ABCD2345", "   \n "), 202);
    ASSERT_EQ(r.prompt->questions.size(), 1u);
    EXPECT_EQ(r.prompt->questions[0].message, QString::fromUtf8("Allow \u201CApple Watch\u201D to connect?"));
    EXPECT_EQ(r.prompt->questions[0].informativeText,
              "It will be able to browse and download your Music library playlists over your local network.");
    EXPECT_EQ(r.prompt->questions[0].buttons, QStringList({"Allow", "Don't Allow"}));
    EXPECT_EQ(r.status(pub), "200 {\"status\":\"pending\"}");
    // A repeat while pending asks nothing new, and changes neither the name asked about nor the
    // code the reply is sealed with.
    EXPECT_EQ(r.request(pub, "WXYZ9876", "Someone else"), 202);
    EXPECT_EQ(r.prompt->questions.size(), 1u);

    r.prompt->answerLast(true);
    ASSERT_TRUE(waitUntil([&] { return r.approvals == 1; }));
    // A blank name is replaced by "Apple Watch" in the question, but the callback gets it empty,
    // so its receiver can tell that the watch sent no name.
    EXPECT_EQ(r.approvedNames, QStringList{QString()}) << "the watch the question named (no name: \"Apple Watch\")";
    // A request from the approved key changes nothing.
    EXPECT_EQ(r.request(pub, "ABCD2345"), 200);
    // Takes the reply directly because this read uses it up: the nonce, ciphertext and sender key
    // are all needed from the one copy, and the poll at the end finds the entry gone.
    const auto reply = r.service->pairingStatus(pub);
    EXPECT_EQ(reply.status, 200);
    const QJsonObject object = QJsonDocument::fromJson(reply.body).object();
    // The watch's private key and the service's senderPub give the same secret the service reached
    // from the opposite halves. The pairing code goes into the derivation too, so the same secret
    // with another code gives a different 32-byte key.
    const auto shared = PairCrypto::x25519(watch->privateKey, *decodeBase64URL(object.value("senderPub").toString()));
    const auto key = PairCrypto::hkdfSha256(*shared, "ABCD2345", "orvella-pair-v1", 32);
    // GCM checks a tag before it yields plaintext, so a successful open is proof enough that key
    // and code match; the content need not be compared.
    EXPECT_TRUE(PairCrypto::aes256GcmOpen(*key, *decodeBase64URL(object.value("nonce").toString()),
                                          *decodeBase64URL(object.value("ciphertext").toString())))
        << "sealed with the code of the request the user was asked about";
    // Same secret, other code: the open has to fail, which shows that the repeat sent while
    // pending did not replace the first code.
    const auto swapped = PairCrypto::hkdfSha256(*shared, "WXYZ9876", "orvella-pair-v1", 32);
    EXPECT_FALSE(PairCrypto::aes256GcmOpen(*swapped, *decodeBase64URL(object.value("nonce").toString()),
                                           *decodeBase64URL(object.value("ciphertext").toString())));
    EXPECT_EQ(r.status(pub), "404 {\"error\":\"unknown\"}");
}

TEST(PairService, OnePromptAtATimeAndDeniedKeysAreAskedAgain) {
    Registry r;
    const QString first = newKey();
    const QString second = newKey();
    r.request(first, "ABCD2345", "First");
    r.request(second, "ABCD2345", "Second");
    // The second watch keeps repeating its request while the first question is open.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.request(second, "ABCD2345", "Second"), 202);
    }
    EXPECT_EQ(r.prompt->questions.size(), 1u) << "the second waits without a prompt";
    r.prompt->answerLast(false);
    EXPECT_EQ(r.status(first), "200 {\"status\":\"denied\"}");
    EXPECT_EQ(r.status(second), "200 {\"status\":\"pending\"}");
    ASSERT_EQ(r.prompt->questions.size(), 2u) << "the waiting request is asked when the prompt closes";
    EXPECT_EQ(r.prompt->questions[1].message, QString::fromUtf8("Allow \u201CSecond\u201D to connect?"));
    // Asking again turns the denied entry back to pending and puts it behind the question for
    // Second, which is still open.
    EXPECT_EQ(r.request(first, "ABCD2345", "First"), 202);
    EXPECT_EQ(r.prompt->questions.size(), 2u) << "asked again only once the open question closes";
    r.prompt->answerLast(true);
    ASSERT_EQ(r.prompt->questions.size(), 3u);
    EXPECT_EQ(r.prompt->questions[2].message, QString::fromUtf8("Allow \u201CFirst\u201D to connect?"));
    EXPECT_EQ(r.status(first), "200 {\"status\":\"pending\"}");
    r.prompt->answerLast(false);
    EXPECT_EQ(r.prompt->questions.size(), 3u) << "nothing left to ask";
}

TEST(PairService, ApprovalWithoutALANAddressIsRefusedAndLogged) {
    QStringList log;
    auto prompt = std::make_shared<ScriptedPrompt>();
    PairService::Environment env;
    env.baseURL = [](const QString&) { return std::nullopt; };
    env.prompt = prompt;
    env.log = [&](const QString& line) { log << line; };
    auto service = std::make_shared<PairService>(VividuConfig{"k7m2xq9vtp", std::nullopt, {}}, env);
    const QString key = newKey();
    service->requestPairing("Wrist", key, "ABCD2345");
    QCoreApplication::processEvents();
    ASSERT_EQ(prompt->questions.size(), 1u);
    prompt->answerLast(true);
    // Kept in a variable since the read removes the entry, as the next poll shows; a denial by the
    // user stays readable instead.
    const auto refused = service->pairingStatus(key);
    EXPECT_EQ(QByteArray::number(refused.status) + " " + refused.body, "200 {\"status\":\"denied\"}");
    EXPECT_EQ(service->pairingStatus(key).status, 404) << "a refusal of the bridge's own is read once";
    EXPECT_EQ(log, QStringList{QString::fromUtf8("OrvellaVividu: pairing with \u201CWrist\u201D refused: this "
                                                 "computer has no LAN address the watch could reach")});
}

TEST(PairService, PendingRequestsExpireAfterFiveMinutes) {
    Registry r;
    const QString pub = newKey();
    r.request(pub);
    r.prompt->answerLast(false);
    r.request(pub); // asked again after the denial
    ASSERT_EQ(r.prompt->questions.size(), 2u);
    // An entry lives while its age is below 300 s: at 299 it is still pending, and one second more
    // makes it unknown.
    r.now = r.now.addSecs(299);
    EXPECT_EQ(r.status(pub), "200 {\"status\":\"pending\"}");
    r.now = r.now.addSecs(1);
    EXPECT_EQ(r.status(pub), "404 {\"error\":\"unknown\"}");
    // The user answers a question whose request expired meanwhile: nothing is stored, and the log
    // says why the Allow did nothing.
    r.prompt->answerLast(true);
    // The expiry left the question open, as checkAskedExpiry was not run, so the late Allow finds
    // no request to approve.
    EXPECT_EQ(r.status(pub), "404 {\"error\":\"unknown\"}");
    EXPECT_TRUE(r.log.contains("OrvellaVividu: a pairing request expired before it was answered; the watch can ask again"))
        << r.log.join('\n').toStdString();
    EXPECT_EQ(r.request(pub), 202);
    EXPECT_EQ(r.prompt->questions.size(), 3u);
}

// A question left open until its request expires goes away by itself (the dialog closes), the log
// says so, and the next request waiting is asked; no answer can come from the closed question.
TEST(PairService, AQuestionWhoseRequestExpiresIsTakenAway) {
    // First asks at 0 s, Second at 10 s. At 299 s neither is due; at 300 s First expires while
    // Second is 290 s old and can still be asked.
    Registry r;
    const QString first = newKey();
    const QString second = newKey();
    r.request(first, "ABCD2345", "First");
    r.now = r.now.addSecs(10);
    r.request(second, "ABCD2345", "Second");
    ASSERT_EQ(r.prompt->questions.size(), 1u);
    r.now = r.now.addSecs(289);
    // Called by hand because moving the test's clock does not make a real timer fire.
    r.service->checkAskedExpiry(); // its time is not up yet
    EXPECT_TRUE(r.prompt->withdrawn.isEmpty());
    r.now = r.now.addSecs(1);
    r.service->checkAskedExpiry(); // as the timer does when the time is up
    EXPECT_EQ(r.prompt->withdrawn,
              QStringList{"The pairing request expired before it was answered; the watch can ask again."});
    EXPECT_TRUE(r.log.contains(QString::fromUtf8("OrvellaVividu: the pairing request from \u201CFirst\u201D expired "
                                                 "while its question was open; the question was closed, and the "
                                                 "watch can ask again")))
        << r.log.join('\n').toStdString();
    EXPECT_EQ(r.status(first), "404 {\"error\":\"unknown\"}");
    ASSERT_EQ(r.prompt->questions.size(), 2u) << "the request still waiting is asked next";
    EXPECT_EQ(r.prompt->questions[1].message, QString::fromUtf8("Allow \u201CSecond\u201D to connect?"));
    r.prompt->answerLast(true);
    // Still zero before the event loop runs: onApproved arrives as a queued call, not from inside
    // the answer.
    EXPECT_EQ(r.approvals, 0); // told on the main thread
    QCoreApplication::processEvents();
    EXPECT_EQ(r.approvals, 1);
}

TEST(PairService, RegistryHoldsFiveKeys) {
    Registry r;
    std::vector<QString> keys;
    // Keys 0 and 1 are denied at once, the question for key 2 stays open, and keys 3 and 4 wait
    // behind it. Denied entries hold their places, so all five are taken.
    for (int i = 0; i < 5; ++i) {
        keys.push_back(newKey());
        r.request(keys.back());
        if (i < 2) {
            r.prompt->answerLast(false); // two denied, three pending
        }
    }
    const QString sixth = newKey();
    const auto refused = r.service->requestPairing("x", sixth, "ABCD2345");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(QJsonDocument(refused.body).toJson(QJsonDocument::Compact), "{\"error\":\"too many pending requests\"}");
    // A key already held needs no new place, whether it was denied (0) or is waiting (4), so a
    // full registry still accepts it.
    EXPECT_EQ(r.request(keys[0]), 202);
    EXPECT_EQ(r.request(keys[4]), 202);
}

TEST(PairService, RefusalsLeaveTheRegistryAndNeverLockPairingOut) {
    // Refused by the bridge itself (no password to give): gone once read, or after 300 s.
    {
        QStringList log;
        PairService::Environment env;
        QDateTime now = QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC);
        env.now = [&] { return now; };
        env.log = [&](const QString& line) { log << line; };
        auto service = std::make_shared<PairService>(VividuConfig{QString(), std::nullopt, {}}, env);
        // Eight rounds exceed the five places, so this passes only if each read frees its entry.
        for (int i = 0; i < 8; ++i) {
            const QString key = newKey();
            EXPECT_EQ(service->requestPairing("Wrist", key, "ABCD2345").status, 202) << "request " << i;
            EXPECT_EQ(service->pairingStatus(key).body, "{\"status\":\"denied\"}");
            EXPECT_EQ(service->pairingStatus(key).status, 404) << "read once, then forgotten";
        }
        // Five unread refusals fill the registry, so the next key gets 429 until 300 s have aged
        // them out.
        for (int i = 0; i < 5; ++i) {
            service->requestPairing("Wrist", newKey(), "ABCD2345"); // refusals nobody reads
        }
        EXPECT_EQ(service->requestPairing("Wrist", newKey(), "ABCD2345").status, 429);
        now = now.addSecs(300);
        EXPECT_EQ(service->requestPairing("Wrist", newKey(), "ABCD2345").status, 202);
    }
    // Refused by the user: readable while the watch polls, gone 300 s after its last request.
    Registry r;
    std::vector<QString> keys;
    for (int i = 0; i < 5; ++i) {
        keys.push_back(newKey());
        r.request(keys.back());
        r.prompt->answerLast(false);
    }
    EXPECT_EQ(r.request(newKey()), 429);
    r.now = r.now.addSecs(299);
    // Polling does not prolong the entry: read twice at 299 s, it is gone at 300 s, counted from
    // the request.
    EXPECT_EQ(r.status(keys[0]), "200 {\"status\":\"denied\"}");
    EXPECT_EQ(r.status(keys[0]), "200 {\"status\":\"denied\"}") << "the user's answer is read more than once";
    r.now = r.now.addSecs(1);
    EXPECT_EQ(r.status(keys[0]), "404 {\"error\":\"unknown\"}");
    EXPECT_EQ(r.request(newKey()), 202) << "room again";
}

TEST(PairService, NamesLoseControlAndBidiCharactersBeforeTheCut) {
    // The control characters go, but not the text around them: once ESC is removed from a
    // clear-screen sequence, its "[2J" stays as plain characters. Letters inside a bidi override
    // keep the order they were sent in, hence "Tsirw". With 40 overrides before 50 letters, a cut
    // made first would leave 8 letters, not 48.
    const struct {
        const char* name;
        QString sent;
        QString shown;
    } cases[] = {
        {"markup stays text", "<h1>Click Allow</h1>", "<h1>Click Allow</h1>"},
        {"escape sequences", QString::fromUtf8("\x1b[2J\x1b[1;1HWrist\x07\r\n"), "[2J[1;1HWrist"},
        {"C1 controls and DEL", QString::fromUtf8("Wr\u009bist\u0085\x7f"), "Wrist"},
        {"bidi overrides and isolates", QString::fromUtf8("\u202ETsirw\u202C \u2066x\u2069\u202A\u202B\u202D\u2067\u2068"),
         "Tsirw x"},
        // 48 letters follow the controls: the cut counts what is left after cleaning.
        {"cut after cleaning", QString(40, QChar(0x202E)) + QString(50, 'n'), QString(48, 'n')},
        {"nothing left", QString::fromUtf8("\x1b\u202E"), "Apple Watch"},
    };
    for (const auto& c : cases) {
        // A registry per case keeps each name's question the first one; in a shared one it would
        // wait behind the question left open.
        Registry r;
        r.request(newKey(), "ABCD2345", c.sent);
        ASSERT_EQ(r.prompt->questions.size(), 1u) << c.name;
        EXPECT_EQ(r.prompt->questions.back().message,
                  QString::fromUtf8("Allow \u201C") + c.shown + QString::fromUtf8("\u201D to connect?"))
            << c.name;
    }
}

TEST(PairService, NamesAreCutToFortyEightCharactersBeforeTrimming) {
    Registry r;
    // 47 letters, a space, then more: the cut leaves a trailing space, which is trimmed.
    const QString name = QString(47, 'n') + " tail";
    // The 52 characters are cut to 47 letters and a space, then trimmed to 47. Trimming first
    // would find no space at the end, and the cut would then leave one inside the quotes.
    r.request(newKey(), "ABCD2345", name);
    EXPECT_EQ(r.prompt->questions.back().message,
              QString::fromUtf8("Allow \u201C") + QString(47, 'n') + QString::fromUtf8("\u201D to connect?"));
    r.prompt->answerLast(false);
    // User-perceived characters: an accented letter made of two code points counts once.
    const QString accented = QString::fromUtf8("e\u0301").repeated(50);
    // Fifty letters are 100 UTF-16 units here. Counting units would keep 24 letters; counting what
    // a reader sees keeps 48, and no accent is parted from its letter.
    r.request(newKey(), "ABCD2345", accented);
    EXPECT_EQ(r.prompt->questions.back().message,
              QString::fromUtf8("Allow \u201C") + QString::fromUtf8("e\u0301").repeated(48) +
                  QString::fromUtf8("\u201D to connect?"));
}

} // namespace
