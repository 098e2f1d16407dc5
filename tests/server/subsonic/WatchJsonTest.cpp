/*
 * Checks the JSON envelope by parsing it back, so the order of its keys does not matter here. The
 * envelope reports success or failure in its own status, and error() wraps a failed one in a
 * Reply.
 */
#include "server/subsonic/WatchJson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

TEST(WatchJson, EnvelopeForPingAndErrors) {
    // Without a message the answer is a success, and the code 5 appears nowhere in it.
    const QJsonObject ok = QJsonDocument::fromJson(WatchJson::envelope({}, 5, std::nullopt)).object();
    EXPECT_EQ(ok, QJsonObject({{"subsonic-response",
                                QJsonObject{{"status", "ok"}, {"version", "1.16.1"},
                                            {"type", "orvella-bridge"}}}}));
    const QByteArray failed = WatchJson::envelope({}, 40, QStringLiteral("Wrong username or password"));
    // The message has blanks of its own, so only a blank after a colon shows that the JSON was not
    // written compactly.
    EXPECT_FALSE(failed.contains(' ') && failed.contains(": ")) << "compact";
    EXPECT_EQ(QJsonDocument::fromJson(failed).object().value("subsonic-response").toObject().value("error"),
              QJsonObject({{"code", 40}, {"message", "Wrong username or password"}}));
}

TEST(WatchJson, ErrorsCarryTheirNamedCodes) {
    const Reply reply = WatchJson::error(SubsonicCode::wrongCredentials, QStringLiteral("Wrong"));
    // The failure is told in the body alone; the HTTP status stays 200.
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.contentType, "application/json");
    const QJsonObject error = QJsonDocument::fromJson(reply.body)
                                  .object()[QStringLiteral("subsonic-response")]
                                  .toObject()[QStringLiteral("error")]
                                  .toObject();
    EXPECT_EQ(error[QStringLiteral("code")].toInt(), 40);
    EXPECT_EQ(error[QStringLiteral("message")].toString(), QStringLiteral("Wrong"));
}

} // namespace
