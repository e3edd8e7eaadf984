// The connection queries against this computer's real sockets, IP helper
// and remote-access interfaces, and against a monitor window that answers
// the connection-kind query.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "SettingsTestHost.h"
#include "frame/HostCommands.h"
#include "settings/AddressText.h"
#include "settings/NetworkQueries.h"

namespace {

const HostMessage kConnectionQuery = {kMsgQueryConnectionKind, 1, 0};

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// Whatever the machine has, the answers agree with each other.
TEST(NetworkSystem, AnswersAreConsistentOnThisComputer)
{
    std::vector<uint32_t> addresses;
    const bool resolved = GetLocalAddresses(addresses);
    const std::wstring ipText = GetLocalIpText();
    if (!resolved || addresses.empty()) {
        EXPECT_EQ(L"", ipText);
        EXPECT_EQ(L"", GetLanDnsServer());
        return;
    }
    EXPECT_EQ(FormatIpAddress(addresses.front()), ipText);
    EXPECT_TRUE(IsLocalNetworkAddress(Narrow(ipText).c_str())) << Narrow(ipText);
    EXPECT_FALSE(IsLocalNetworkAddress(""));
    EXPECT_FALSE(IsLocalNetworkAddress(nullptr));

    const std::wstring dns = GetLanDnsServer();
    if (!dns.empty()) {
        EXPECT_TRUE(IsLocalNetworkAddress(Narrow(dns).c_str())) << Narrow(dns);
    }
}

TEST(NetworkSystem, WithoutTheMonitorOnlyRemoteAccessCounts)
{
    ASSERT_EQ(nullptr, FindWindowW(kHostWindowClass, nullptr));
    const int kind = GetConnectionKind();
    EXPECT_TRUE(kind == kConnectionNone || kind == kConnectionDialUp) << kind;
}

TEST(NetworkSystem, AMonitorThatReportsA3GConnectionGivesKind2)
{
    SettingsTestHost::Options options;
    options.connectionReply = 1;
    SettingsTestHost host(options);
    ASSERT_NE(nullptr, host.Host());
    EXPECT_EQ(kConnection3G, GetConnectionKind());
    EXPECT_EQ((std::vector<HostMessage>{kConnectionQuery}), host.Received());
}

TEST(NetworkSystem, AMonitorThatSaysNoLeavesItToRemoteAccess)
{
    SettingsTestHost host(SettingsTestHost::Options{});
    ASSERT_NE(nullptr, host.Host());
    const int kind = GetConnectionKind();
    EXPECT_NE(kConnection3G, kind);
    EXPECT_EQ((std::vector<HostMessage>{kConnectionQuery}), host.Received());
}

// The monitor would say 3G, but only after the query has given up on it.
TEST(NetworkSystem, AMonitorThatDoesNotAnswerInTimeIsIgnored)
{
    SettingsTestHost::Options options;
    options.connectionReply = 1;
    options.holdConnectionQuery = true;
    SettingsTestHost host(options);
    ASSERT_NE(nullptr, host.Host());
    EXPECT_NE(kConnection3G, GetConnectionKind());
    host.Release();
}

}  // namespace
