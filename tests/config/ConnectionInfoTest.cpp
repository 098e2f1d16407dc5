/*
 * Pins the exact connection text: the prefix ovl1: and then compact JSON with sorted keys and
 * escaped slashes.
 */
#include "config/ConnectionInfo.h"
#include "host/LanAddress.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

TEST(ConnectionInfo, BaseURLAndPayload) {
    EXPECT_EQ(ConnectionInfo::baseURLFor(QString("192.168.1.20")), "http://192.168.1.20:4747");
    // Without an address a question mark takes the host's place.
    EXPECT_EQ(ConnectionInfo::baseURLFor(std::nullopt), "http://?:4747");
    EXPECT_EQ(ConnectionInfo::connectionPayload("ab\"c/d", "http://?:4747"),
              "ovl1:{\"pass\":\"ab\\\"c\\/d\",\"url\":\"http:\\/\\/?:4747\",\"user\":\"quillmore\"}");
    const QString payload = ConnectionInfo::connectionPayload("k7m2xq9vtp", "http://10.0.0.5:4747");
    ASSERT_TRUE(payload.startsWith("ovl1:"));
    // Skips the five characters of the prefix and compares parsed JSON, so escaping plays no part.
    EXPECT_EQ(QJsonDocument::fromJson(payload.mid(5).toUtf8()).object(),
              QJsonObject({{"pass", "k7m2xq9vtp"}, {"url", "http://10.0.0.5:4747"}, {"user", "quillmore"}}));
}

TEST(ConnectionInfo, TheBaseURLUsesTheLanAddressAsItIsNow) {
    EXPECT_EQ(ConnectionInfo::baseURL(), ConnectionInfo::baseURLFor(LanAddress::localIPv4Address()));
}
