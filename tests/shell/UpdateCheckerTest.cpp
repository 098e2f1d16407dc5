#include "shell/UpdateChecker.h"
#include "support/ChildProgram.h"
#include "support/EventLoop.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(UpdateChecker, ReadsTheFeed) {
    const QVersionNumber current(0, 1, 0);
    EXPECT_EQ(UpdateChecker::parseFeed(R"({"version":"0.2.0","url":"https://x/dl"})", current).kind,
              UpdateChecker::Result::Kind::available);
    // An equal or older version counts as up to date, so a feed that lags behind offers no
    // downgrade; neither case needs a url.
    EXPECT_EQ(UpdateChecker::parseFeed(R"({"version":"0.1.0"})", current).kind, UpdateChecker::Result::Kind::upToDate);
    EXPECT_EQ(UpdateChecker::parseFeed(R"({"version":"0.0.9"})", current).kind, UpdateChecker::Result::Kind::upToDate);
    EXPECT_EQ(UpdateChecker::parseFeed("<html>", current).kind, UpdateChecker::Result::Kind::failed);
}

// The product site is stood in for by an HTTPS server on loopback with a test authority.
class Site {
public:
    explicit Site(const QByteArray& feed)
        : process("/usr/bin/python3", {QStringLiteral(RELAY_SCRIPT), "200", dir.filePath("ca.pem")},
                  {{"RELAY_GET_BODY", feed}}) {
        port = process.readLine(15000).value_or(QByteArray()).mid(5).toInt();
    }
    QTemporaryDir dir;
    ChildProgram process;
    int port = 0;
};

TEST(UpdateChecker, ChecksOverVerifiedHttps) {
    Site site(R"({"version":"9.0.0","url":"https://kestrand.dev/orvella/download","notes":"Faster."})");
    ASSERT_GT(site.port, 0);
    for (const bool trusted : {true, false}) {
        QNetworkAccessManager network; // no connection carried over from the trusted round
        UpdateChecker::Environment env;
        env.feed = QUrl(QStringLiteral("https://127.0.0.1:%1/orvella/linux/update.json").arg(site.port));
        env.caFile = trusted ? site.dir.filePath("ca.pem") : QString();
        env.current = QVersionNumber(0, 1, 0);
        UpdateChecker checker(env, &network);
        std::optional<UpdateChecker::Result> result;
        checker.check([&](const UpdateChecker::Result& r) { result = r; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 15000));
        if (trusted) {
            EXPECT_EQ(result->kind, UpdateChecker::Result::Kind::available) << result->error.toStdString();
            EXPECT_EQ(result->latest, QVersionNumber(9, 0, 0));
            EXPECT_EQ(result->notes, "Faster.");
        } else {
            EXPECT_EQ(result->kind, UpdateChecker::Result::Kind::failed) << "verification stays on";
        }
    }
}

} // namespace
