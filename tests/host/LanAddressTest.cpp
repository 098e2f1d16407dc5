/*
 * Checks how the address a device on the local network can reach is chosen from a list of
 * interfaces. The table feeds made-up lists to the picking function, so the rules are tested apart
 * from the machine's own network. The other tests cover an address pinned by the user, the check
 * on a connection's address, and the real interfaces, where only the form of the result can be
 * known.
 */
#include "host/LanAddress.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using LanAddress::InterfaceAddress;

// One list of interfaces and the address that must be picked from it; an empty expected value
// means that none qualifies.
struct InterfaceCase {
    const char* name;
    std::vector<InterfaceAddress> list;
    std::optional<QString> expected;
};

TEST(LanAddress, LANAddressSelection) {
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
        // The default route's interface first, then Ethernet and Wi-Fi, then any real one: all up
        // with a link.
        {"LAN on a bridge with the default route",
         {{"docker0", true, "172.17.0.1", true, false}, {"br0", true, "192.0.2.10", true, true}}, QString("192.0.2.10")},
        {"default route beats an earlier bond", {{"bond0", true, "10.0.0.2"}, {"vmbr0", true, "10.0.1.2", true, true}},
         QString("10.0.1.2")},
        {"a bond without the default route", {{"docker0", true, "172.17.0.1"}, {"bond0", true, "10.0.0.2"}},
         QString("10.0.0.2")},
        {"a LAN interface of another name", {{"lan0", true, "192.168.5.2"}}, QString("192.168.5.2")},
        {"the default route before Ethernet", {{"eth0", true, "10.0.0.5"}, {"br0", true, "192.0.2.10", true, true}},
         QString("192.0.2.10")},
        {"Ethernet that is down is never taken", {{"eth0", true, "10.0.0.5", false}, {"bond0", true, "10.0.0.2"}},
         QString("10.0.0.2")},
        {"Wi-Fi without a link is never taken",
         {{"wlp2s0", true, "192.168.1.21", true, false, false}, {"enp3s0", true, "192.168.1.30"}},
         QString("192.168.1.30")},
        {"Wi-Fi before a VPN holding the default route",
         {{"wg0", true, "10.7.0.2", true, true}, {"wlp2s0", true, "192.168.1.21"}}, QString("192.168.1.21")},
        {"VPNs and overlays never",
         {{"tun0", true, "10.8.0.2"}, {"tap1", true, "10.9.0.2"}, {"wg0", true, "10.7.0.2"}, {"zt3", true, "10.6.0.2"},
          {"tailscale0", true, "100.64.0.2"}, {"docker0", true, "172.17.0.1"}},
         {}},
        {"a VPN holding the default route", {{"wg0", true, "10.7.0.2", true, true}}, QString("10.7.0.2")},
        {"down interfaces are skipped", {{"br0", true, "192.0.2.10", false, true}, {"bond0", true, "10.0.0.2", false}},
         {}},
    };
    for (const InterfaceCase& c : cases) {
        EXPECT_EQ(LanAddress::pickLANAddress(c.list), c.expected) << c.name;
    }
}

TEST(LanAddress, APinnedAddressWinsAndConnectionAddressesAreChecked) {
    // The pinned text is trimmed and returned without having to belong to an interface of this
    // machine.
    EXPECT_EQ(LanAddress::localIPv4Address(QString(" 198.51.100.7 ")), QString("198.51.100.7"));
    for (const auto& [address, usable] : std::vector<std::pair<QString, bool>>{
             {"192.0.2.10", true}, {"172.17.0.1", true}, {"127.0.0.1", false}, {"169.254.1.1", false},
             {"::1", false}, {"fe80::1", false}, {"", false}}) {
        EXPECT_EQ(LanAddress::isUsableLocalAddress(address), usable) << address.toStdString();
    }
}

TEST(LanAddress, RealInterfacesGiveADottedAddressOrNone) {
    // The result depends on the machine, and having no address is a valid outcome, so only the
    // form is checked, and that loopback and link-local are left out.
    const std::optional<QString> address = LanAddress::localIPv4Address();
    if (address) {
        EXPECT_TRUE(QRegularExpression(R"(^\d{1,3}(\.\d{1,3}){3}$)").match(*address).hasMatch());
        EXPECT_FALSE(address->startsWith("127.") || address->startsWith("169.254"));
    }
    EXPECT_FALSE(LanAddress::systemInterfaceAddresses().empty()) << "loopback at least";
}

} // namespace
