// The connection queries fed with chosen adapters, DNS servers, monitor
// replies and remote-access connections.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <ras.h>

#include <cstring>
#include <string>
#include <vector>

#include "FakeNetwork.h"
#include "settings/NetworkQueries.h"

namespace {

uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t address;
    std::memcpy(&address, bytes, sizeof address);
    return address;
}

using uitest::FakeNetwork;

// Two adapters on different networks, so that the cases can tell the first adapter from any
// adapter.
FakeNetwork LanComputer()
{
    FakeNetwork net;
    net.addresses = {Ip(192, 168, 1, 7), Ip(10, 0, 0, 5)};
    return net;
}

struct DnsCase {
    const char* name;
    bool resolves;
    bool paramsRead;
    std::vector<std::string> servers;
    const wchar_t* expected;
};

TEST(NetworkQueries, FindsTheFirstDnsServerInsideTheLocalNetwork)
{
    const DnsCase cases[] = {
        {"public then LAN", true, true, {"8.8.8.8", "192.168.1.1"}, L"192.168.1.1"},
        {"public only", true, true, {"8.8.8.8"}, L""},
        {"LAN of the second adapter", true, true, {"8.8.8.8", "10.0.0.53"}, L"10.0.0.53"},
        {"two in the LAN: the first", true, true, {"10.0.0.1", "192.168.1.1"}, L"10.0.0.1"},
        {"third octet differs", true, true, {"192.168.10.1"}, L""},
        {"empty entry", true, true, {"", "192.168.1.1"}, L"192.168.1.1"},
        {"no DNS servers", true, true, {}, L""},
        {"network parameters fail", true, false, {"192.168.1.1"}, L""},
        {"host name not resolved", false, true, {"192.168.1.1"}, L""},
    };
    for (const DnsCase& c : cases) {
        FakeNetwork net = LanComputer();
        net.resolves = c.resolves;
        net.paramsRead = c.paramsRead;
        net.dnsServers = c.servers;
        EXPECT_EQ(std::wstring(c.expected), GetLanDnsServer(net)) << c.name;
    }
}

TEST(NetworkQueries, LocalNetworkMeansTheFirstThreeOctetsOfAnAdapter)
{
    FakeNetwork net = LanComputer();
    EXPECT_TRUE(IsLocalNetworkAddress(net, "192.168.1.254"));
    EXPECT_TRUE(IsLocalNetworkAddress(net, "10.0.0.1"));
    EXPECT_FALSE(IsLocalNetworkAddress(net, "192.168.10.7"));
    EXPECT_FALSE(IsLocalNetworkAddress(net, ""));
    EXPECT_FALSE(IsLocalNetworkAddress(net, nullptr));
    net.addresses.clear();
    EXPECT_FALSE(IsLocalNetworkAddress(net, "192.168.1.254"));
}

TEST(NetworkQueries, AnUnresolvedHostNameGivesNoAddressesAndNoText)
{
    FakeNetwork net = LanComputer();
    net.resolves = false;
    // Filled beforehand to show that a failure clears the list instead of leaving an old address
    // in it.
    std::vector<uint32_t> addresses = {Ip(1, 2, 3, 4)};
    EXPECT_FALSE(GetLocalAddresses(net, addresses));
    EXPECT_TRUE(addresses.empty());
    EXPECT_EQ(L"", GetLocalIpText(net));
    for (const char* text : {"192.168.1.7", "10.0.0.5", "9.9.9.9", "0.0.0.0"})
        EXPECT_FALSE(IsLocalNetworkAddress(net, text)) << text;
}

TEST(NetworkQueries, LocalIpTextIsTheFirstAddressAskedAfresh)
{
    FakeNetwork net = LanComputer();
    std::vector<uint32_t> addresses;
    EXPECT_TRUE(GetLocalAddresses(net, addresses));
    EXPECT_EQ(net.addresses, addresses);
    EXPECT_EQ(L"192.168.1.7", GetLocalIpText(net));
    net.addresses = {Ip(172, 16, 0, 9)};
    EXPECT_EQ(L"172.16.0.9", GetLocalIpText(net));
    net.addresses.clear();  // resolved, but no IPv4 address
    EXPECT_EQ(L"", GetLocalIpText(net));
    // One lookup for GetLocalAddresses and one for each of the three GetLocalIpText calls: no
    // result is kept between them, so a changed address shows at once.
    EXPECT_EQ(4, net.resolveCount);
}

struct KindCase {
    const char* name;
    // When false the monitor gives no answer, which leads on to remote access just as a reply of 0
    // does.
    bool hostAnswers;
    uintptr_t hostReply;
    bool rasEnumerates;
    // One entry per remote-access connection; kRasStatusFails makes the status query of that
    // connection fail.
    std::vector<uint32_t> states;
    int kind;
};

TEST(NetworkQueries, ConnectionKindAsksTheMonitorThenRemoteAccess)
{
    const uint32_t dialling = RASCS_ConnectDevice;
    const uint32_t connected = RASCS_Connected;
    const uint32_t gone = RASCS_Disconnected;
    // A non-zero monitor reply settles the kind, even beside a connected dial-up. Otherwise one
    // connected entry is enough, wherever it stands: a connection that is still dialling, or whose
    // status fails, is passed over without ending the search. When the enumeration itself fails,
    // the connected entry set for that row counts for nothing.
    const KindCase cases[] = {
        {"nothing", false, 0, true, {}, kConnectionNone},
        {"monitor says no, dial-up connected", true, 0, true, {connected}, kConnectionDialUp},
        {"monitor says 3G", true, 1, true, {}, kConnection3G},
        {"monitor says 3G, dial-up connected", true, 1, true, {connected}, kConnection3G},
        {"any non-zero reply is 3G", true, 7, false, {}, kConnection3G},
        {"no monitor, dial-up connected", false, 0, true, {connected}, kConnectionDialUp},
        {"still dialling", true, 0, true, {dialling}, kConnectionNone},
        {"disconnected", false, 0, true, {gone}, kConnectionNone},
        {"dialling, then connected", false, 0, true, {dialling, connected}, kConnectionDialUp},
        {"status fails, then connected", false, 0, true, {uitest::kRasStatusFails, connected}, kConnectionDialUp},
        {"status fails", false, 0, true, {uitest::kRasStatusFails}, kConnectionNone},
        {"enumeration fails", true, 0, false, {connected}, kConnectionNone},
    };
    for (const KindCase& c : cases) {
        FakeNetwork net;
        net.hostAnswers = c.hostAnswers;
        net.hostReply = c.hostReply;
        net.rasEnumerates = c.rasEnumerates;
        net.rasStates = c.states;
        EXPECT_EQ(c.kind, GetConnectionKind(net)) << c.name;
    }
}

}  // namespace
