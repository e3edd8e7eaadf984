// How the monitor stand-in is told to answer MAC searches in
// Norvaktray.cfg, which answer each address gets, and how it sends them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "AddressFixtures.h"
#include "PeerConversions.h"
#include "CopyDataReceiver.h"
#include "UiTest.h"
#include "monitor/MonitorMacSearch.h"
#include "monitor/MonitorWindow.h"
#include "monitor/TrayOptions.h"

namespace {

using fixtures::Ip;

TEST(MonitorMacSearch, TheConfigFileSetsTheDelayAndTheAnswersAndIgnoresWhatItDoesNotUnderstand)
{
    TrayOptions options = DefaultTrayOptions(L"C:\\tray\\");
    ApplyConfigText(L"macSearchDelayMs=50\n"
                    L"macGateway=192.168.1.254/00-11-22-33-44-55\n"
                    L"macKnown=10.0.0.7/AA:BB:CC:DD:EE:FF\n"
                    L"macKnown=10.0.0.300/AA-BB-CC-DD-EE-FF\n"   // no address: ignored
                    L"macUnknown=fail\n"
                    L"macSearchDelayMs=soon\n",                  // not a number: ignored
                    L"C:\\tray\\", options);
    const MacSearchOptions& search = options.monitor.macSearch;
    EXPECT_EQ(50u, search.delayMs);
    EXPECT_EQ(MacSearchAnswer::kFound, search.gateway.kind);
    EXPECT_EQ(Ip(192, 168, 1, 254), search.gateway.pair.ip);
    ASSERT_EQ(1u, search.known.size());
    EXPECT_EQ(Ip(10, 0, 0, 7), search.known[0].ip);
    EXPECT_EQ(0xFF, search.known[0].mac[5]);
    EXPECT_EQ(MacSearchAnswer::kFailed, search.unknown);

    ApplyConfigText(L"macGateway=silent\nmacUnknown=notfound\n", L"C:\\tray\\", options);
    EXPECT_EQ(MacSearchAnswer::kSilent, search.gateway.kind);
    EXPECT_EQ(MacSearchAnswer::kNotFound, search.unknown);
}

TEST(MonitorMacSearch, EachAddressGetsItsConfiguredAnswer)
{
    MacSearchOptions options;
    options.known = {ToPeer(fixtures::kDns)};
    options.unknown = MacSearchAnswer::kFailed;
    struct Case {
        uint32_t ip;
        MacSearchAnswer::Kind kind;
        uint32_t answeredIp;
    };
    const Case cases[] = {
        {0, MacSearchAnswer::kFound, MacSearchOptions::DemoGateway().pair.ip},
        {fixtures::kDns.ip, MacSearchAnswer::kFound, fixtures::kDns.ip},
        {Ip(10, 0, 0, 2), MacSearchAnswer::kFailed, 0},
    };
    for (const Case& c : cases) {
        const MacSearchAnswer answer = AnswerMacSearch(options, c.ip);
        EXPECT_EQ(c.kind, answer.kind) << c.ip;
        if (c.kind == MacSearchAnswer::kFound) {
            EXPECT_EQ(c.answeredIp, answer.pair.ip) << c.ip;
        }
    }
    EXPECT_EQ(0, std::memcmp(fixtures::kDns.mac, AnswerMacSearch(options, fixtures::kDns.ip).pair.mac, 6));
}

// Every answer goes as a data message of the protocol: wParam 0, 313 with
// the 12 bytes of the pair (address 0 when none was found), 314 empty.
TEST(MonitorMacSearch, AnswersGoWithWParamZeroAndTheLayoutOfTheirCode)
{
    MonitorWindow::Options options;
    options.floatingWindow = false;
    options.macSearch.delayMs = 10;
    options.macSearch.known = {ToPeer(fixtures::kDns)};
    options.macSearch.unknown = MacSearchAnswer::kFailed;
    MonitorThread monitor(options);
    ASSERT_NE(nullptr, monitor.Host());
    CopyDataReceiver window;
    struct Case {
        uint32_t ip;
        ULONG_PTR code;
        std::vector<uint8_t> payload;
    };
    const Case cases[] = {
        {0, peer::kDataMacFound, peer::PairBytes(MacSearchOptions::DemoGateway().pair)},
        {fixtures::kDns.ip, peer::kDataMacFound, peer::PairBytes(ToPeer(fixtures::kDns))},
        {Ip(10, 0, 0, 2), peer::kDataMacSearchFailed, {}},
    };
    for (const Case& c : cases) {
        window.blocks.clear();
        const uint32_t request[2] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window.hwnd())), c.ip};
        COPYDATASTRUCT block = {peer::kDataFindMacAddress, sizeof request, const_cast<uint32_t*>(request)};
        DWORD_PTR reply = 0;
        ASSERT_TRUE(SendMessageTimeoutW(monitor.Host(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block),
                                        SMTO_BLOCK, 1000, &reply));
        ASSERT_TRUE(uitest::PumpUntil([&] { return !window.blocks.empty(); }, 5000)) << c.ip;
        EXPECT_EQ(0u, window.blocks[0].wParam) << c.ip;
        EXPECT_EQ(c.code, window.blocks[0].code) << c.ip;
        EXPECT_EQ(c.payload, window.blocks[0].payload) << c.ip;
    }
}

}  // namespace
