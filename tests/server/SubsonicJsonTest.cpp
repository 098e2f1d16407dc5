/*
 * Parses what SubsonicJson::envelope returns and compares JSON objects, so key order does not
 * matter, while a failed parse gives an empty object and fails the comparison.
 */
#include "server/SubsonicJson.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

TEST(SubsonicJson, EnvelopeForPingAndErrors) {
    const QJsonObject ok = QJsonDocument::fromJson(SubsonicJson::envelope({}, 5, std::nullopt)).object();
    EXPECT_EQ(ok, QJsonObject({{"subsonic-response",
                                QJsonObject{{"status", "ok"}, {"version", "1.16.1"},
                                            {"type", "orvella-bridge"}}}}));
    const QByteArray failed = SubsonicJson::envelope({}, 40, QStringLiteral("Wrong username or password"));
    // The message has spaces of its own, so the check turns on ": ", which indented output would
    // put after a key.
    EXPECT_FALSE(failed.contains(' ') && failed.contains(": ")) << "compact";
    EXPECT_EQ(QJsonDocument::fromJson(failed).object().value("subsonic-response").toObject().value("error"),
              QJsonObject({{"code", 40}, {"message", "Wrong username or password"}}));
}

} // namespace
