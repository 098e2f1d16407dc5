#include "config/ConnectionInfo.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using ConnectionInfo::InterfaceAddress;

struct InterfaceCase {
    const char* name;
    std::vector<InterfaceAddress> list;
    std::optional<QString> expected;
};

TEST(ConnectionInfo, LANAddressSelection) {
    const InterfaceCase cases[] = {
        {"wifi and vpn", {{"en0", true, "192.168.1.20"}, {"tun0", true, "10.8.0.2"}}, QString("192.168.1.20")},
        {"vpn listed first", {{"tun0", true, "10.8.0.2"}, {"wlp2s0", true, "192.168.1.21"}}, QString("192.168.1.21")},
        {"only link-local", {{"en0", true, "169.254.3.4"}}, {}},
        {"ipv6 only", {{"eth0", false, ""}, {"wlan0", false, ""}}, {}},
        {"two qualifying", {{"eth0", true, "10.0.0.5"}, {"wlp3s0", true, "10.0.0.6"}}, QString("10.0.0.5")},
        {"virtual ones skipped",
         {{"lo", true, "127.0.0.1"}, {"docker0", true, "172.17.0.1"}, {"virbr0", true, "192.168.122.1"},
          {"br-1a2b", true, "172.18.0.1"}, {"veth12", true, "172.17.0.9"}, {"wlp2s0", true, "192.168.0.7"}},
         QString("192.168.0.7")},
        {"loopback on a real name", {{"eth0", true, "127.0.0.2"}}, {}},
        {"conversion failed", {{"eth0", true, ""}, {"eth1", true, "10.1.1.1"}}, QString("10.1.1.1")},
    };
    for (const InterfaceCase& c : cases) {
        EXPECT_EQ(ConnectionInfo::pickLANAddress(c.list), c.expected) << c.name;
    }
}

TEST(ConnectionInfo, RealInterfacesGiveADottedAddressOrNone) {
    const std::optional<QString> address = ConnectionInfo::localIPv4Address();
    if (address) {
        EXPECT_TRUE(QRegularExpression(R"(^\d{1,3}(\.\d{1,3}){3}$)").match(*address).hasMatch());
        EXPECT_FALSE(address->startsWith("127.") || address->startsWith("169.254"));
    }
    EXPECT_EQ(ConnectionInfo::baseURL(), ConnectionInfo::baseURLFor(address));
    EXPECT_FALSE(ConnectionInfo::systemInterfaceAddresses().empty()) << "loopback at least";
}

TEST(ConnectionInfo, BaseURLAndPayload) {
    EXPECT_EQ(ConnectionInfo::baseURLFor(QString("192.168.1.20")), "http://192.168.1.20:4747");
    EXPECT_EQ(ConnectionInfo::baseURLFor(std::nullopt), "http://?:4747");
    EXPECT_EQ(ConnectionInfo::connectionPayload("ab\"c/d", "http://?:4747"),
              "ovl1:{\"pass\":\"ab\\\"c\\/d\",\"url\":\"http:\\/\\/?:4747\",\"user\":\"quillmore\"}");
    const QString payload = ConnectionInfo::connectionPayload("k7m2xq9vtp", "http://10.0.0.5:4747");
    ASSERT_TRUE(payload.startsWith("ovl1:"));
    EXPECT_EQ(QJsonDocument::fromJson(payload.mid(5).toUtf8()).object(),
              QJsonObject({{"pass", "k7m2xq9vtp"}, {"url", "http://10.0.0.5:4747"}, {"user", "quillmore"}}));
}

} // namespace
