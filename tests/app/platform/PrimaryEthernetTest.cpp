/*
 * Checks how ReadPrimaryEthernetAddress chooses a network interface and what it writes about it.
 * FakeNetwork supplies the interfaces and the routing table, its Sources() are handed to Read, and
 * Read returns the address together with the text written. The tests add interfaces and routes
 * before they call Sources(), then compare the six bytes and, where the wording matters, the exact
 * diagnostics.
 */
#include "common/FakeNetwork.h"
#include "platform/PrimaryEthernet.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Lookup {
    HardwareAddress address;
    std::string diagnostics;
};

Lookup Read(const NetworkSources& sources) {
    std::ostringstream out;
    const HardwareAddress address = ReadPrimaryEthernetAddress(sources, out);
    return {address, out.str()};
}

constexpr HardwareAddress Zero{};

TEST(PrimaryEthernet, TakesTheEthernetInterfaceOfTheDefaultRoute) {
    FakeNetwork network;
    // The second argument is the interface type. The tests expect addresses from interfaces of
    // type "1" alone; those of "772" and "65534" must be passed over.
    network.AddInterface("lo", "772", "00:00:00:00:00:00");
    network.AddInterface("eth0", "1", "02:00:00:00:00:01");
    network.AddInterface("eth1", "1", "00:1c:42:0a:ff:05");
    // The local route over eth0 comes first and eth0 was added first, so eth1 can win by its
    // default route alone.
    network.SetRoutes(FakeNetwork::LocalRoute("eth0") + FakeNetwork::DefaultRoute("eth1", 100));
    const Lookup lookup = Read(network.Sources());
    EXPECT_EQ(lookup.address, (HardwareAddress{0x00, 0x1c, 0x42, 0x0a, 0xff, 0x05}));
    EXPECT_EQ(lookup.diagnostics,
              "{length = 6, bytes = 0x001c420aff05}\n"
              "This system's built-in MAC address is 00:1c:42:0a:ff:05.\n");
}

TEST(PrimaryEthernet, PrefersTheDefaultRouteWithTheLowestMetric) {
    FakeNetwork network;
    network.AddInterface("eth0", "1", "02:00:00:00:00:01");
    network.AddInterface("eth1", "1", "02:00:00:00:00:02");
    // The better route is listed second: 100 is less than 600, so taking the first default route
    // found would wrongly give the address ending in 01.
    network.SetRoutes(FakeNetwork::DefaultRoute("eth0", 600) + FakeNetwork::DefaultRoute("eth1", 100));
    EXPECT_EQ(Read(network.Sources()).address, (HardwareAddress{2, 0, 0, 0, 0, 2}));
}

// When the default route does not lead to an Ethernet interface, or there is none, the first by name counts.
TEST(PrimaryEthernet, FallsBackToTheFirstEthernetInterfaceByName) {
    struct Case {
        const char* name;
        std::string routes;
    };
    const Case cases[] = {
        {"route over a tunnel", FakeNetwork::DefaultRoute("tun0", 0)},
        {"route over loopback", FakeNetwork::DefaultRoute("lo", 0)},
        {"route over an unknown interface", FakeNetwork::DefaultRoute("ghost", 0)},
        {"no default route", FakeNetwork::LocalRoute("eth9")},
    };
    for (const Case& c : cases) {
        FakeNetwork network;
        network.AddInterface("tun0", "65534", "");
        network.AddInterface("lo", "772", "00:00:00:00:00:00");
        network.AddInterface("eth9", "1", "0a:0b:0c:0d:0e:0f");
        // Added last but first by name, since "en" sorts before "et". Taking the interfaces in the
        // order of adding would give eth9, as would mistaking the local route of the last case for
        // a default one.
        network.AddInterface("enp3s0", "1", "02:00:00:00:00:03");
        network.SetRoutes(c.routes);
        EXPECT_EQ(Read(network.Sources()).address, (HardwareAddress{2, 0, 0, 0, 0, 3})) << c.name;
    }
}

TEST(PrimaryEthernet, WorksWithoutARoutingTable) {
    FakeNetwork network;
    // No SetRoutes call here. The address is given in capitals to show that both cases are read,
    // while the message prints lower case.
    network.AddInterface("eth0", "1", "0A:0B:0C:0D:0E:0F");
    const Lookup lookup = Read(network.Sources());
    EXPECT_EQ(lookup.address, (HardwareAddress{10, 11, 12, 13, 14, 15}));
    EXPECT_NE(lookup.diagnostics.find("MAC address is 0a:0b:0c:0d:0e:0f."), std::string::npos);
}

TEST(PrimaryEthernet, NoEthernetInterfaceGivesZeroAndCodeFive) {
    FakeNetwork network;
    network.AddInterface("lo", "772", "00:00:00:00:00:00");
    network.AddInterface("tun0", "65534", "");
    const Lookup lookup = Read(network.Sources());
    EXPECT_EQ(lookup.address, Zero);
    EXPECT_EQ(lookup.diagnostics, "GetMACAddress returned 0x00000005\n");
}

TEST(PrimaryEthernet, UnreadableInterfaceFolderGivesZeroAndTheErrorCode) {
    const Lookup lookup = Read({"/nonexistent/ormilo/net", "/nonexistent/ormilo/route"});
    EXPECT_EQ(lookup.address, Zero);
    // The listing itself fails, so both lines carry the same code and no line about a MAC address
    // follows.
    EXPECT_EQ(lookup.diagnostics,
              "IOServiceGetMatchingServices returned 0x00000002\n"
              "FindEthernetInterfaces returned 0x00000002\n");
}

TEST(PrimaryEthernet, MissingAddressFileGivesZeroAndTheErrorCode) {
    FakeNetwork network;
    // The interface counts as Ethernet, so the lookup gets as far as its address and fails there
    // with code 2, not with the 5 of a system without Ethernet.
    network.AddInterface("eth0", "1", "");
    const Lookup lookup = Read(network.Sources());
    EXPECT_EQ(lookup.address, Zero);
    EXPECT_EQ(lookup.diagnostics,
              "IORegistryEntryGetParentEntry returned 0x00000002\n"
              "GetMACAddress returned 0x00000002\n");
}

TEST(PrimaryEthernet, MalformedAddressLeavesTheBytesZero) {
    // One group too few, one too many, the wrong separator, a digit that is not hexadecimal, a
    // sign that a lenient number parser would accept, and a blank. None is reported as an error:
    // the usual closing line appears, with zeros.
    for (const char* text : {"00:1c:42:0a:ff", "00:1c:42:0a:ff:05:07", "00-1c-42-0a-ff-05",
                             "0g:1c:42:0a:ff:05", "+0:1c:42:0a:ff:05", " "}) {
        FakeNetwork network;
        network.AddInterface("eth0", "1", text);
        const Lookup lookup = Read(network.Sources());
        EXPECT_EQ(lookup.address, Zero) << text;
        EXPECT_EQ(lookup.diagnostics, "This system's built-in MAC address is 00:00:00:00:00:00.\n") << text;
    }
}

}  // namespace
