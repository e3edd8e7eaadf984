// The add dialog of the guarded address list against the monitor stand-in:
// what 确定 accepts and refuses, the monitor's MAC search and its answers
// (313 and 314, found, not found, failed, none), the answers it must
// ignore, the page's closing event, and leaks.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "AddressFixtures.h"
#include "FakeNetwork.h"
#include "GuardDialogSupport.h"
#include "ResourceCounts.h"
#include "TestClock.h"
#include "dialogs/DlgIPMACAdd.h"
#include "res/resource.h"
#include "settings/NetworkQueries.h"

namespace {

using namespace guardtest;
using fixtures::Ip;

// Each case starts a monitor with chosen search answers, opens the add dialog modally and drives
// it through a ModalScript, whose steps return false while what they wait for is not there yet.
// Steps type into the dialog, press its buttons or send it answers as the monitor would. After
// DoModal returns, a case compares the dialog's return value, IsConfirmed, GetResult and the
// messages the monitor recorded. The monitor has to be started before the dialog opens, and time
// for the click guard and the wait box moves only when a case steps the clock.
const GuardedAddressRecord kDemoGateway = ToPage(MacSearchOptions::DemoGateway().pair);
const GuardedAddressRecord kTypedAnswer = {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, {0, 0},
                                           Ip(192, 168, 1, 20)};

// A computer at 192.168.1.7 whose DNS servers are given.
uitest::FakeNetwork ComputerWithDns(std::vector<std::string> dns)
{
    uitest::FakeNetwork network;
    network.addresses = {Ip(192, 168, 1, 7)};
    network.dnsServers = std::move(dns);
    network.rasEnumerates = false;
    return network;
}

// Gives the cases a monitor whose search answers they choose, and short readers for the dialog's
// address and MAC fields. The readers take the window handle, so that a step can use them on
// whichever dialog it was handed.
class AddDialog : public GuardDialogTest {
protected:
    // The dialog's click guard and wait box read the test's clock.
    AddDialog() : GuardDialogTest(true) {}

    void StartSearching(MacSearchOptions search, DWORD delayMs = 100)
    {
        MonitorWindow::Options options;
        // The parameter overwrites the delay in the options passed in, so a case that needs
        // another delay has to give it as the second argument; one set in search is lost.
        search.delayMs = delayMs;
        options.macSearch = search;
        StartMonitor(options);
    }
    HWND Address(HWND dlg) const { return GetDlgItem(dlg, IDC_IPADDRESS); }
    std::wstring Mac(HWND dlg) const { return uitest::GetText(GetDlgItem(dlg, IDC_EDIT_MAC)); }
    uint32_t AddressShown(HWND dlg, int* filled = nullptr) const
    {
        uint32_t ip = 0;
        const int n = GetAddress(Address(dlg), ip);
        if (filled) *filled = n;
        return ip;
    }

};

// Compares all bytes, the two of padding included, so a result with the right MAC and address but
// stray padding does not count as the same.
bool SameRecord(const GuardedAddressRecord& a, const GuardedAddressRecord& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// An accepted entry ends the dialog with 1 and gives the record. A refused one shows the notice
// and leaves the dialog open, so the script has to close the notice and then cancel, which ends it
// with 2 and leaves the result zeroed.
TEST_F(AddDialog, OkAcceptsAFullAddressWithASeventeenCharacterMacAndRefusesEverythingElse)
{
    StartSearching({});
    struct Case {
        std::vector<std::wstring> fields;
        const wchar_t* mac;
        bool valid;
    };
    const std::vector<std::wstring> full = {L"192", L"168", L"1", L"1"};
    // Each refused row is wrong in either the MAC or the address, never both, so the refusal has
    // one possible cause. The last two have a proper MAC with three fields filled and with none.
    const Case cases[] = {
        {full, L"00-1A-2B-3C-4D-5E", true},
        {full, L"00-1a-2b-3c-4d-5e", true},
        {full, L"001A-2B-3C-4D-5E", false},     // 16 characters
        {full, L"00:1A:2B:3C:4D:5E", false},    // colons
        {full, L"00-1A-2B-3C-4D-5E-", false},   // 18 characters
        {full, L"GG-1A-2B-3C-4D-5E", false},    // not hexadecimal
        {full, L"", false},
        {{L"192", L"168", L"1", L""}, L"00-1A-2B-3C-4D-5E", false},
        {{}, L"00-1A-2B-3C-4D-5E", false},
    };
    for (const Case& c : cases) {
        CDlgIPMACAdd dlg(PageModuleContext(), services, settings.get(), true);
        std::vector<ModalScript::Step> stages = {
            [&](HWND d) {
                SetAddressFields(Address(d), c.fields);
                SetDlgItemTextW(d, IDC_EDIT_MAC, c.mac);
                PostCommand(d, IDC_BTN_OK);
                return true;
            },
        };
        // Only a refused entry gets these two steps. For an accepted one the dialog has already
        // ended after OK, and steps waiting for a notice would never be done.
        if (!c.valid) {
            stages.push_back([&](HWND d) {
                HWND box = FindMessageBox(d);
                if (!box) return false;
                EXPECT_EQ(PageString(IDS_BAD_ADDRESS), MessageBoxHeadline(box)) << c.mac;
                EXPECT_EQ(PageString(IDS_BAD_ADDRESS_DETAIL), MessageBoxDetail(box)) << c.mac;
                PostCommand(box, IDC_BTN_OK);
                return true;
            });
            // Waits until the notice is gone before pressing Cancel in the dialog. That the press
            // still ends it with 2 shows that the refusal did not end the dialog itself.
            stages.push_back([&](HWND d) {
                if (FindMessageBox(d)) return false;
                PostCommand(d, IDC_BTN_CANCEL);  // still open after the notice
                return true;
            });
        }
        ModalScript script(parent, stages);
        EXPECT_EQ(c.valid ? 1 : 2, dlg.DoModal(parent)) << c.mac;
        EXPECT_TRUE(script.Finished()) << c.mac;
        EXPECT_EQ(c.valid, dlg.IsConfirmed()) << c.mac;
        // Both accepted spellings must give the same record, since 1a and 1A are the same byte; a
        // refused entry must leave no part of itself in the result.
        const GuardedAddressRecord expected =
            c.valid ? fixtures::kGateway : GuardedAddressRecord{};
        EXPECT_TRUE(SameRecord(expected, dlg.GetResult())) << c.mac;
    }
    EXPECT_TRUE(monitor->Received().empty()) << "the add dialog itself sends nothing";
}

// The guard against quick repeated clicks on 获取网关IP/MAC belongs to one
// dialog: a click in the next add dialog is a request of its own, however
// soon it comes.
TEST_F(AddDialog, EachAddDialogSendsItsOwnFirstPairRequest)
{
    // The case never steps the clock, so the second dialog's click comes at the same clock time as
    // the first one's. A last-click time shared between dialogs would swallow it.
    StartSearching({}, 300);
    MessageSequence expected;
    for (int dialog = 1; dialog <= 2; ++dialog) {
        CDlgIPMACAdd dlg(PageModuleContext(), services, settings.get(), true);
        ModalScript script(parent, {
            [&](HWND d) {
                // The request names the dialog's window, which exists only once the dialog is up,
                // so the expected list grows here and not before the loop. It is noted before the
                // click, because the next step waits for the monitor to have as many messages as
                // the list.
                expected.push_back(SearchRequest(d, 0));
                PostCommand(d, IDC_BTN_LOOKUP_PAIR);
                return true;
            },
            [&](HWND d) {
                if (monitor->Received().size() < expected.size()) return false;
                PostCommand(d, IDC_BTN_CANCEL);
                return true;
            },
        });
        EXPECT_EQ(2, dlg.DoModal(parent)) << dialog;
        EXPECT_TRUE(script.Finished()) << "dialog " << dialog << ": its request never came";
    }
    EXPECT_EQ(expected, monitor->Received());
}

// 获取网关IP/MAC: one request for two quick clicks, and the answer fills
// both fields, also over an address typed in the meantime.
TEST_F(AddDialog, TheGatewaySearchFillsBothFieldsWithTheMonitorsAnswer)
{
    // The delay of 300 ms leaves time for the second step to type other values after the request
    // has arrived and before the answer does.
    StartSearching({}, 300);
    CDlgIPMACAdd dlg(PageModuleContext(), services, settings.get(), true);
    HWND shown = nullptr;
    ModalScript script(parent, {
        [&](HWND d) {
            shown = d;
            EXPECT_EQ(L"获取网关IP/MAC", uitest::GetText(GetDlgItem(d, IDC_BTN_LOOKUP_PAIR)));
            // Both clicks fall on the same clock time, so the second is within the guard's second
            // and must send nothing; the single request expected at the end depends on it.
            PostCommand(d, IDC_BTN_LOOKUP_PAIR);
            PostCommand(d, IDC_BTN_LOOKUP_PAIR);
            return true;
        },
        [&](HWND d) {
            if (monitor->Received().empty()) return false;
            SetAddressFields(Address(d), {L"10", L"0", L"0", L"9"});
            SetDlgItemTextW(d, IDC_EDIT_MAC, L"AA-AA-AA-AA-AA-AA");
            return true;
        },
        [&](HWND d) {
            if (Mac(d) != L"00-50-56-C0-00-01") return false;
            int filled = 0;
            EXPECT_EQ(kDemoGateway.ip, AddressShown(d, &filled));
            EXPECT_EQ(4, filled);
            EXPECT_EQ(0, CountMessageBoxes(d));
            PostCommand(d, IDC_BTN_OK);
            return true;
        },
    });
    EXPECT_EQ(1, dlg.DoModal(parent));
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(dlg.IsConfirmed());
    EXPECT_TRUE(SameRecord(kDemoGateway, dlg.GetResult()));
    // Address 0 in the request stands for the gateway search, in which the dialog names no address
    // and the monitor answers with a whole pair.
    EXPECT_EQ((MessageSequence{SearchRequest(shown, 0)}), monitor->Received());
}

// 自动获取: the wait box shows while the monitor looks; the answer fills the
// MAC and closes it. Without a full address nothing is asked, and the
// next search can start once one has ended.
TEST_F(AddDialog, TheTypedAddressSearchWaitsInABoxThatTheAnswerCloses)
{
    MacSearchOptions search;
    search.known = {ToPeer(kTypedAnswer)};
    StartSearching(search, 300);
    CDlgIPMACAdd dlg(PageModuleContext(), services, settings.get(), true);
    HWND shown = nullptr;
    int searches = 0;
    // Counts the searches started, so that the answered step, used twice, knows how many requests
    // the monitor must have by then: one the first time, two the second.
    auto search1804 = [&](HWND d) {
        PostCommand(d, IDC_BTN_LOOKUP_MAC);
        ++searches;
        return true;
    };
    // While the search runs the box offers only 取消, as there is nothing to agree to; the OK button
    // exists but must be hidden.
    auto waitBoxShows = [&](HWND d) {
        HWND box = FindMessageBoxSaying(d, IDS_LOOKING_UP_MAC);
        if (!box) return false;
        EXPECT_EQ(PageString(IDS_LOOKING_UP_MAC_DETAIL), MessageBoxDetail(box));
        EXPECT_FALSE(uitest::IsShown(GetDlgItem(box, IDC_BTN_OK)));
        EXPECT_EQ(L"取消", uitest::GetText(GetDlgItem(box, IDC_BTN_CANCEL)));
        return true;
    };
    // The answer has done its work only when the box is gone and the MAC is filled, so the step
    // waits for both before it compares the number of requests.
    auto answered = [&](HWND d) {
        if (CountMessageBoxes(d) != 0 || Mac(d) != L"00-11-22-33-44-55") return false;
        return monitor->Received().size() == static_cast<size_t>(searches);
    };
    ModalScript script(parent, {
        [&](HWND d) {
            shown = d;
            // With the fourth field empty there is no address to search for, so the dialog must
            // show a notice in place of the wait box and send nothing.
            SetAddressFields(Address(d), {L"192", L"168", L"1", L""});
            PostCommand(d, IDC_BTN_LOOKUP_MAC);
            return true;
        },
        [&](HWND d) {
            HWND box = FindMessageBoxSaying(d, IDS_NO_LOOKUP_ADDRESS);
            if (!box) return false;
            EXPECT_EQ(PageString(IDS_NO_LOOKUP_ADDRESS_DETAIL), MessageBoxDetail(box));
            EXPECT_TRUE(monitor->Received().empty());
            PostCommand(box, IDC_BTN_OK);
            return true;
        },
        [&](HWND d) {
            if (CountMessageBoxes(d) != 0) return false;
            SetAddressFields(Address(d), {L"192", L"168", L"1", L"20"});
            return search1804(d);
        },
        waitBoxShows,
        answered,
        [&](HWND d) {  // the gate is free again
            // Emptied first, as otherwise the MAC left by the first search would satisfy the
            // answered step before the second answer came.
            SetDlgItemTextW(d, IDC_EDIT_MAC, L"");
            return search1804(d);
        },
        waitBoxShows,
        answered,
        [&](HWND d) {
            PostCommand(d, IDC_BTN_OK);
            return true;
        },
    });
    EXPECT_EQ(1, dlg.DoModal(parent));
    EXPECT_TRUE(script.Finished()) << "steps done: " << script.StepsDone();
    EXPECT_TRUE(SameRecord(kTypedAnswer, dlg.GetResult()));
    // Two searches for the same address give two equal requests; the incomplete address of the
    // first step must not add a third.
    const ReceivedMessage request = SearchRequest(shown, kTypedAnswer.ip);
    EXPECT_EQ((MessageSequence{request, request}), monitor->Received());
}

// A failed search (313 with address 0, or 314) shows the notice of the
// mode and the kind of search; 313 with address 0 also empties both fields.
TEST_F(AddDialog, AFailedSearchShowsTheNoticeOfItsModeAndKind)
{
    struct Case {
        const char* what;
        bool gateway;
        int button;
        MacSearchAnswer::Kind answer;
        UINT headline, detail;
    };
    // The rows mix mode, button and kind of answer. Notices differ by mode and button but not by
    // the kind of answer: the gateway pair shows the same texts for not found and for failed.
    const Case cases[] = {
        {"gateway pair, not found", true, IDC_BTN_LOOKUP_PAIR, MacSearchAnswer::kNotFound,
         IDS_GATEWAY_PAIR_FAILED, IDS_GATEWAY_PAIR_FAILED_DETAIL},
        {"gateway MAC, not found", true, IDC_BTN_LOOKUP_MAC, MacSearchAnswer::kNotFound,
         IDS_GATEWAY_MAC_FAILED, IDS_GATEWAY_MAC_FAILED_DETAIL},
        {"gateway pair, failed", true, IDC_BTN_LOOKUP_PAIR, MacSearchAnswer::kFailed,
         IDS_GATEWAY_PAIR_FAILED, IDS_GATEWAY_PAIR_FAILED_DETAIL},
        {"DNS MAC, failed", false, IDC_BTN_LOOKUP_MAC, MacSearchAnswer::kFailed,
         IDS_DNS_MAC_FAILED, IDS_DNS_MAC_FAILED_DETAIL},
        {"DNS pair, not found", false, IDC_BTN_LOOKUP_PAIR, MacSearchAnswer::kNotFound,
         IDS_DNS_PAIR_FAILED, IDS_DNS_PAIR_FAILED_DETAIL},
    };
    uitest::FakeNetwork network = ComputerWithDns({"8.8.8.8", "192.168.1.53"});
    for (const Case& c : cases) {
        MacSearchOptions search;
        // Both kinds of search get the case's answer: gateway.kind serves the request with address
        // 0, unknown the requests for an address the monitor does not know.
        search.gateway.kind = c.answer;
        search.unknown = c.answer;
        StartSearching(search);
        CDlgIPMACAdd dlg(PageModuleContext(), services, settings.get(), c.gateway);
        dlg.SetNetworkSystem(&network);
        HWND shown = nullptr;
        const bool pair = c.button == IDC_BTN_LOOKUP_PAIR;
        const uint32_t asked = pair ? (c.gateway ? 0 : Ip(192, 168, 1, 53)) : Ip(192, 168, 1, 99);
        ModalScript script(parent, {
            [&](HWND d) {
                shown = d;
                // Both fields are filled before the search, so the next step can see whether the
                // answer emptied them or left them alone.
                SetAddressFields(Address(d), {L"192", L"168", L"1", L"99"});
                SetDlgItemTextW(d, IDC_EDIT_MAC, L"00-1A-2B-3C-4D-5E");
                PostCommand(d, c.button);
                return true;
            },
            [&](HWND d) {
                // Looks for the box by its headline, since in a MAC search the wait box may still
                // be the one on show and must not be taken for the notice.
                HWND box = FindMessageBoxSaying(d, c.headline);
                if (!box) return false;
                EXPECT_EQ(PageString(c.detail), MessageBoxDetail(box)) << c.what;
                int filled = 0;
                AddressShown(d, &filled);
                // Not found arrives as a 313 with address 0 and empties the fields, so 0 are
                // filled; failed arrives as a 314 and leaves all 4 and the MAC.
                const bool emptied = c.answer == MacSearchAnswer::kNotFound;
                EXPECT_EQ(emptied ? 0 : 4, filled) << c.what;
                EXPECT_EQ(emptied ? L"" : L"00-1A-2B-3C-4D-5E", Mac(d)) << c.what;
                PostCommand(box, IDC_BTN_OK);
                return true;
            },
            [&](HWND d) {  // the wait box of 自动获取 has closed on the answer too
                if (CountMessageBoxes(d) != 0) return false;
                PostCommand(d, IDC_BTN_CANCEL);
                return true;
            },
        });
        EXPECT_EQ(2, dlg.DoModal(parent)) << c.what;
        EXPECT_TRUE(script.Finished()) << c.what << ", steps done: " << script.StepsDone();
        EXPECT_FALSE(dlg.IsConfirmed()) << c.what;
        EXPECT_EQ((MessageSequence{SearchRequest(shown, asked)}), monitor->Received()) << c.what;
        // Ends this case's monitor, as the next case needs one with its own answer and a record
        // that holds only its own request.
        monitor.reset();
    }
}

TEST_F(AddDialog, TheDnsSearchAsksOnlyForADnsServerInTheLocalNetwork)
{
    StartSearching({});
    // Neither server is in the network of 192.168.1.7. The object is declared before the dialog
    // that gets its address, and so outlives it.
    uitest::FakeNetwork outside = ComputerWithDns({"8.8.8.8", "10.1.1.1"});
    CDlgIPMACAdd dlg(PageModuleContext(), services, settings.get(), false);
    dlg.SetNetworkSystem(&outside);
    ModalScript script(parent, {
        [&](HWND d) {
            EXPECT_EQ(L"获取DNS-IP/MAC", uitest::GetText(GetDlgItem(d, IDC_BTN_LOOKUP_PAIR)));
            EXPECT_EQ(L"添加DNS", uitest::GetText(d));
            PostCommand(d, IDC_BTN_LOOKUP_PAIR);
            return true;
        },
        [&](HWND d) {
            HWND box = FindMessageBoxSaying(d, IDS_DNS_NOT_LOCAL);
            if (!box) return false;
            EXPECT_EQ(PageString(IDS_DNS_NOT_LOCAL_DETAIL), MessageBoxDetail(box));
            PostCommand(box, IDC_BTN_OK);
            return true;
        },
        [&](HWND d) {
            if (CountMessageBoxes(d) != 0) return false;
            // Closes the dialog as its title bar would, in place of the Cancel button; both must
            // end it with 2.
            PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        },
    });
    EXPECT_EQ(2, dlg.DoModal(parent));
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(monitor->Received().empty());
}

// A 313 of another size, and any answer after the end, change nothing and
// show nothing; the right answer still fills the fields.
TEST_F(AddDialog, AnswersOfTheWrongSizeOrAfterTheEndAreIgnored)
{
    StartSearching({});
    // Sixteen bytes cover the largest wrong size tried below. The first 12 hold a proper record,
    // so that nothing but the size can be the reason for ignoring a block.
    uint8_t bytes[16] = {};
    std::memcpy(bytes, &fixtures::kOther, sizeof fixtures::kOther);
    CDlgIPMACAdd dlg(PageModuleContext(), services, settings.get(), true);
    HWND shown = nullptr;
    ModalScript script(parent, [&](HWND d) {
        shown = d;
        SetAddressFields(Address(d), {L"10", L"0", L"0", L"5"});
        SetDlgItemTextW(d, IDC_EDIT_MAC, L"AA-BB-CC-DD-EE-FF");
        struct Ignored {
            const char* what;
            size_t size;
        };
        const Ignored ignored[] = {
            {"313 of 11 bytes", 11},
            {"313 of 13 bytes", 13},
            {"313 of 16 bytes", 16},
            {"313 without bytes", 0},
        };
        for (const Ignored& i : ignored) {
            // SendBlock returns after the dialog has handled the block, so the checks can follow
            // at once. The dialog answers 1 to a 313 even when it makes no use of it.
            EXPECT_EQ(1, SendBlock(d, nullptr, kDataMacFound, i.size ? bytes : nullptr, i.size))
                << i.what;
            EXPECT_EQ(Ip(10, 0, 0, 5), AddressShown(d)) << i.what;
            EXPECT_EQ(L"AA-BB-CC-DD-EE-FF", Mac(d)) << i.what;
            EXPECT_EQ(0, CountMessageBoxes(d)) << i.what;
        }
        // Other data blocks are not the dialog's.
        EXPECT_EQ(0, SendBlock(d, nullptr, kDataAttackCounters, bytes, 12));
        // The same bytes, now with the right size of 12, are taken. This shows that the blocks
        // before were ignored for their size and did not stop the dialog from listening.
        EXPECT_EQ(1, SendBlock(d, nullptr, kDataMacFound, bytes, 12));
        EXPECT_EQ(fixtures::kOther.ip, AddressShown(d));
        EXPECT_EQ(L"FE-DC-BA-98-76-54", Mac(d));
        // Ended but not yet gone: later answers are ignored.
        SendMessageW(d, WM_CLOSE, 0, 0);
        // A different record from the one on show, so a late answer that still reached the fields
        // would be seen: the address must stay kOther's, not become kDns's.
        std::memcpy(bytes, &fixtures::kDns, sizeof fixtures::kDns);
        EXPECT_EQ(1, SendBlock(d, nullptr, kDataMacFound, bytes, 12));
        EXPECT_EQ(1, SendBlock(d, nullptr, kDataMacSearchFailed, nullptr, 0));
        EXPECT_EQ(fixtures::kOther.ip, AddressShown(d));
        EXPECT_EQ(0, CountMessageBoxes(d));
        return true;
    }, 10000);
    EXPECT_EQ(2, dlg.DoModal(parent));
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(dlg.IsConfirmed());
    EXPECT_FALSE(IsWindow(shown));
    // The window no longer exists, so the send fails and gives 0, unlike the 1 the dialog gave
    // while it was ending.
    EXPECT_EQ(0, SendBlock(shown, nullptr, kDataMacFound, bytes, 12));
    EXPECT_TRUE(monitor->Received().empty());
}

// The monitor sends its answers with wParam 0, and what wParam holds says
// nothing about the sender: a 313 of 12 bytes fills the fields and a 314
// reports the failure, whatever wParam holds and whatever the 314 carries.
// Each answer comes from another thread, as the monitor's would.
TEST_F(AddDialog, AnswersAreTakenWhateverWParamHoldsAndA314WhateverItCarries)
{
    StartSearching({});
    const HWND host = monitor->Host();
    struct Case {
        const char* what;
        HWND sender;
        ULONG_PTR code;
        DWORD size;
    };
    // The sender is what wParam holds: nothing, the monitor's window or an unrelated one. The size
    // varies only for 314, whose bytes are ignored; a 313 needs its 12.
    const Case cases[] = {
        {"313 with wParam 0", nullptr, kDataMacFound, 12},
        {"313 naming the monitor's window", host, kDataMacFound, 12},
        {"313 naming another window", parent, kDataMacFound, 12},
        {"314 with wParam 0", nullptr, kDataMacSearchFailed, 0},
        {"314 with 4 bytes", nullptr, kDataMacSearchFailed, 4},
        {"314 with 12 bytes naming another window", parent, kDataMacSearchFailed, 12},
    };
    uint8_t bytes[12] = {};
    std::memcpy(bytes, &fixtures::kOther, sizeof bytes);
    for (const Case& c : cases) {
        const bool found = c.code == kDataMacFound;
        CDlgIPMACAdd dlg(PageModuleContext(), services, settings.get(), true);
        std::thread answer;
        // Set by the sending thread and read by the script's steps while that thread may still
        // run, hence atomic. The reply needs no such care, as it is read only after the join.
        std::atomic<bool> answered{false};
        LRESULT reply = 0;
        ModalScript script(parent, {
            [&](HWND d) {
                SetAddressFields(Address(d), {L"10", L"0", L"0", L"5"});
                SetDlgItemTextW(d, IDC_EDIT_MAC, L"AA-BB-CC-DD-EE-FF");
                // The window handle is captured by value because the step's parameter is gone once
                // the step returns, while the thread still uses it. The rest is captured by
                // reference and stays alive until the join below.
                answer = std::thread([&, d] {
                    reply = SendBlock(d, c.sender, c.code, c.size ? bytes : nullptr, c.size);
                    answered = true;
                });
                return true;
            },
            [&](HWND d) {
                // A 313 shows no box, so the step only waits for the send to return. A 314 must
                // bring up the notice, which has to be closed here before the dialog can be
                // cancelled.
                if (found) return answered.load();
                HWND box = FindMessageBoxSaying(d, IDS_GATEWAY_PAIR_FAILED);
                if (!box) return false;
                EXPECT_EQ(PageString(IDS_GATEWAY_PAIR_FAILED_DETAIL), MessageBoxDetail(box)) << c.what;
                PostCommand(box, IDC_BTN_OK);
                return true;
            },
            [&](HWND d) {
                // Waits for the send to return as well, so that Cancel does not destroy the window
                // while the other thread is still waiting for its reply.
                if (!answered || CountMessageBoxes(d) != 0) return false;
                EXPECT_EQ(found ? fixtures::kOther.ip : Ip(10, 0, 0, 5), AddressShown(d)) << c.what;
                EXPECT_EQ(found ? L"FE-DC-BA-98-76-54" : L"AA-BB-CC-DD-EE-FF", Mac(d)) << c.what;
                PostCommand(d, IDC_BTN_CANCEL);
                return true;
            },
        });
        EXPECT_EQ(2, dlg.DoModal(parent)) << c.what;
        // The thread exists only if the first step ran, hence the check. Destroying a thread that
        // is still joinable would end the whole test program.
        if (answer.joinable()) answer.join();
        EXPECT_TRUE(script.Finished()) << c.what << ", steps done: " << script.StepsDone();
        EXPECT_EQ(1, reply) << c.what;
    }
    EXPECT_TRUE(monitor->Received().empty());
}

// The page's closing event ends the dialog with 1 but confirms nothing,
// also while the wait box of a search is open.
TEST_F(AddDialog, TheClosingEventEndsItWithOneButWithoutAnEntry)
{
    MacSearchOptions search;
    // The monitor never answers, so in the second case the wait box stays up until the closing
    // event comes.
    search.unknown = MacSearchAnswer::kSilent;
    StartSearching(search);
    for (bool waiting : {false, true}) {
        // Each case in a page lifetime of its own.
        ASSERT_TRUE(popuptest::BeginPageLifetime()) << waiting;
        CDlgIPMACAdd dlg(PageModuleContext(), services, settings.get(), true);
        ModalScript script(parent, {
            [&](HWND d) {
                SetAddressFields(Address(d), {L"192", L"168", L"1", L"1"});
                SetDlgItemTextW(d, IDC_EDIT_MAC, L"00-1A-2B-3C-4D-5E");
                if (waiting) PostCommand(d, IDC_BTN_LOOKUP_MAC);
                return true;
            },
            [&](HWND d) {
                // The event must not come before the wait box is up, or the second case would test
                // the same as the first.
                if (waiting && !FindMessageBoxSaying(d, IDS_LOOKING_UP_MAC)) return false;
                popuptest::EndPageLifetime();
                return true;
            },
        }, 5000);
        // The clock stands still: only the closing event can end the wait box.
        EXPECT_EQ(1, dlg.DoModal(parent)) << waiting;
        EXPECT_TRUE(script.Finished()) << waiting;
        // The return value 1 is also what OK gives, so callers can tell a confirmed entry from a
        // closed page only by IsConfirmed. The typed entry was a valid one and still must not
        // reach the result.
        EXPECT_FALSE(dlg.IsConfirmed()) << waiting;
        EXPECT_TRUE(SameRecord(GuardedAddressRecord{}, dlg.GetResult())) << waiting;
    }
}

// No answer: the wait box closes by itself on the tick of its timer that
// counts the 31st second of the search (the nearest whole second), not
// before.
TEST_F(AddDialog, AnUnansweredSearchClosesItsWaitBoxAfterThirtySeconds)
{
    MacSearchOptions search;
    search.unknown = MacSearchAnswer::kSilent;
    StartSearching(search);
    CDlgIPMACAdd dlg(PageModuleContext(), services, settings.get(), true);
    // The clock moved on by afterMs, then a tick of the search's timer.
    struct Tick {
        DWORD afterMs;
        bool open;  // the wait box afterwards
    };
    // The steps add up to 1000, 30000, 30499 and 30500 ms. To the nearest second 30499 is still
    // 30, and 30500 is 31, so only the last tick closes the box.
    const Tick ticks[] = {{1000, true}, {29000, true}, {499, true}, {1, false}};
    std::vector<bool> open;
    ModalScript script(parent, {
        [&](HWND d) {
            SetAddressFields(Address(d), {L"192", L"168", L"1", L"77"});
            PostCommand(d, IDC_BTN_LOOKUP_MAC);
            return true;
        },
        [&](HWND d) {
            // The clock may move only once the box is up, as the ticks are measured from the start
            // of the search.
            if (!FindMessageBoxSaying(d, IDS_LOOKING_UP_MAC)) return false;
            for (const Tick& t : ticks) {
                clock.Step(t.afterMs);
                // Sent directly, so the tick has been handled when the next line looks for the
                // box. The outcome is only recorded here and compared after the dialog has ended.
                SendMessageW(d, WM_TIMER, CDlgIPMACAdd::kLookupTimer, 0);
                open.push_back(CountMessageBoxes(d) != 0);
            }
            return true;
        },
        [&](HWND d) {
            if (CountMessageBoxes(d) != 0) return false;
            PostCommand(d, IDC_BTN_CANCEL);
            return true;
        },
    });
    EXPECT_EQ(2, dlg.DoModal(parent));
    ASSERT_TRUE(script.Finished()) << "stages done: " << script.StepsDone();
    ASSERT_EQ(std::size(ticks), open.size());
    for (size_t i = 0; i < open.size(); ++i) EXPECT_EQ(ticks[i].open, open[i]) << "tick " << i;
}

// Clicks on 获取网关IP/MAC closer than a second to the click before, also to
// one that asked nothing, ask nothing.
TEST_F(AddDialog, PairClicksWithinASecondOfTheLastClickAskNothing)
{
    StartSearching({}, 300);
    struct Click {
        DWORD afterMs;  // since the click before
        bool asks;
    };
    // Each click is measured from the one before, whether that asked or not. The third is 1998 ms
    // after the first, which asked, but 999 ms after the second, so it asks nothing. The numbers
    // of requests after each click are 1, 1, 1, 2, 2 and 3.
    const Click clicks[] = {{0, true}, {999, false}, {999, false}, {1000, true}, {1, false}, {5000, true}};
    CDlgIPMACAdd dlg(PageModuleContext(), services, settings.get(), true);
    std::vector<size_t> requests;
    ModalScript script(parent, [&](HWND d) {
            for (const Click& c : clicks) {
                clock.Step(c.afterMs);
                // Sent and not posted, so the click has been handled when the requests are
                // counted; the clock cannot move between the two.
                SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_BTN_LOOKUP_PAIR, BN_CLICKED), 0);
                requests.push_back(monitor->Received().size());
            }
            PostCommand(d, IDC_BTN_CANCEL);
            return true;
        });
    EXPECT_EQ(2, dlg.DoModal(parent));
    // The loop below indexes both lists with the same number, so it may run only if every click
    // was recorded.
    ASSERT_EQ(std::size(clicks), requests.size());
    size_t asked = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
        if (clicks[i].asks) ++asked;
        EXPECT_EQ(asked, requests[i]) << "click " << i;
    }
}

TEST_F(AddDialog, OpeningAndClosingItTwoHundredTimesLeaksNothing)
{
    StartSearching({});
    auto run = [&](bool gateway) {
        CDlgIPMACAdd dlg(PageModuleContext(), services, settings.get(), gateway);
        HFONT fieldFont = nullptr;
        ModalScript script(parent, [&](HWND d) {
            // The font has to be read while the address control still exists; it is handed to
            // ReleaseLeftOverIpControlFont after the dialog has ended, so that it does not count
            // as a leak of the dialog.
            fieldFont = IpControlFieldFont(Address(d));
            // Makes the dialog paint itself, so that the resources used for drawing take part in
            // the count too.
            uitest::CaptureWindow(d);
            PostCommand(d, IDC_BTN_CANCEL);
            return true;
        }, 10000);
        const INT_PTR result = dlg.DoModal(parent);
        EXPECT_EQ(2, result);
        ReleaseLeftOverIpControlFont(fieldFont);
        return result == 2 && script.Finished();
    };
    bool gateway = false;
    // The flag is flipped before each run, so gateway and DNS dialogs take turns, starting with
    // the gateway. An empty text means that nothing was left behind.
    EXPECT_EQ("", LeaksOverTwoHundredRuns([&] { return run(gateway = !gateway); }));
}

}  // namespace
