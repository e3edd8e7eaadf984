// The connection queries against this computer's real sockets, IP helper
// and remote-access interfaces, and against a monitor window that answers
// the connection-kind query.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "UiTest.h"
#include "frame/HostLink.h"
#include "protocol/HostCommands.h"
#include "monitor/MonitorWindow.h"
#include "settings/AddressText.h"
#include "settings/NetworkQueries.h"

namespace {

ReceivedMessage ConnectionQuery()
{
    ReceivedMessage m = {};
    m.message = kMsgQueryConnectionKind;
    m.wParam = 1;
    return m;
}

using uitest::Narrow;

// The connection kind of this computer, the monitor asked through the host link.
int ConnectionKind()
{
    MonitorHostLink link;
    SystemNetwork network([&link](uintptr_t& reply) { return link.QueryConnection(reply); });
    return GetConnectionKind(network);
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
    const int kind = ConnectionKind();
    EXPECT_TRUE(kind == kConnectionNone || kind == kConnectionDialUp) << kind;
}

TEST(NetworkSystem, AMonitorThatReportsA3GConnectionGivesKind2)
{
    MonitorWindow::Options options;
    options.connectionKind = 1;
    MonitorThread monitor(options);
    ASSERT_NE(nullptr, monitor.Host());
    EXPECT_EQ(kConnection3G, ConnectionKind());
    EXPECT_EQ((MessageSequence{ConnectionQuery()}), monitor.Received());
}

TEST(NetworkSystem, AMonitorThatSaysNoLeavesItToRemoteAccess)
{
    MonitorThread monitor;
    ASSERT_NE(nullptr, monitor.Host());
    const int kind = ConnectionKind();
    EXPECT_NE(kConnection3G, kind);
    EXPECT_EQ((MessageSequence{ConnectionQuery()}), monitor.Received());
}

// The monitor would say 3G, but only after the query has given up on it.
TEST(NetworkSystem, AMonitorThatDoesNotAnswerInTimeIsIgnored)
{
    MonitorWindow::Options options;
    options.connectionKind = 1;
    options.hang = true;
    MonitorThread monitor(options);
    ASSERT_NE(nullptr, monitor.Host());
    EXPECT_NE(kConnection3G, ConnectionKind());
    EXPECT_EQ((MessageSequence{ConnectionQuery()}), monitor.Received());
}

}  // namespace
