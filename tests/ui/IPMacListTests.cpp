// The guarded address list end to end through the monitor stand-in: the
// rows it loads, an entry added with the MAC search, ticking and removing
// it, what the monitor then holds, duplicates, the closing event ending
// the add dialog, sorting by the headers, and leaks.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "AddressFixtures.h"
#include "GuardDialogSupport.h"
#include "ResourceCounts.h"
#include "dialogs/DlgIPMac.h"
#include "res/resource.h"

namespace {

using namespace guardtest;
using fixtures::Ip;

// Runs the list dialog against a monitor that starts with chosen rows, and drives it and the add
// dialog above it through one ModalScript. The list asks the monitor to write its settings, reads
// them for its rows, and sends added and removed entries back as blocks of 12 bytes. A case checks
// the rows on show, then the exact order of messages the monitor received, and in one case the
// settings read back. The first step usually waits for the rows to be loaded, because later steps
// index into them.
const GuardedAddressRecord kDemoGateway = ToPage(MacSearchOptions::DemoGateway().pair);

// Starts the monitor with a given table, so that each case knows which rows the list must load.
class GuardedList : public GuardDialogTest {
protected:
    // The rows go into the monitor's own settings, not into the page's, so the list sees them only
    // by loading them from the monitor. Searches are answered after 50 ms.
    void StartWithRows(std::vector<GuardedAddressRecord> rows)
    {
        MonitorWindow::Options options;
        options.settings.AutoARP = 0;
        options.settings.IPMACData = ToPeer(rows);
        options.macSearch.delayMs = 50;
        StartMonitor(options);
    }
};

// Gives the list's own row object, not a copy, so the pointer must not be kept after the row is
// deleted. Callers use it without a check, so the index must be that of an existing row.
_LVITEM_IPMAC* Row(CDlgIPMac& dlg, int index)
{
    return static_cast<_LVITEM_IPMAC*>(dlg.GetList().GetRowData(index));
}

// The rows as "address MAC" texts, in list order.
std::vector<std::wstring> Rows(CDlgIPMac& dlg)
{
    std::vector<std::wstring> rows;
    for (int i = 0; i < dlg.GetList().GetRowCount(); ++i)
        rows.push_back(Row(dlg, i)->m_strAddress + L" " + Row(dlg, i)->m_strMac);
    return rows;
}

// Finds a row by its address, since sorting or deleting moves rows. It returns -1 when there is
// none, which must not be passed on to Row.
int FindRow(CDlgIPMac& dlg, uint32_t ip)
{
    for (int i = 0; i < dlg.GetList().GetRowCount(); ++i)
        if (Row(dlg, i)->m_nAddress == ip) return i;
    return -1;
}

// A press of the left button on the row's check box, as the list gets it.
void TickRow(CDlgIPMac& dlg, int index)
{
    HWND list = dlg.GetList();
    uitest::CaptureWindow(list);  // the paint places the check boxes
    // Read only after the capture above, because the rectangle is filled in by painting; before
    // that it would not say where the box is.
    const RECT box = Row(dlg, index)->m_rcCheckBox;
    const LPARAM at = MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    // The release is queued before the press is sent, because a list view may wait in a loop of
    // its own for the button to come up after a press. With the release already queued that loop
    // ends at once.
    PostMessageW(list, WM_LBUTTONUP, 0, at);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    uitest::PumpPending();
}

// The button follows the ticks: the cases expect it enabled while a row is ticked and disabled
// when none is.
bool DeleteEnabled(HWND dlg)
{
    return IsWindowEnabled(GetDlgItem(dlg, IDC_BTN_DELETE)) != FALSE;
}

// The add dialog over the list dialog, once it is up.
HWND AddDialogOver(HWND dlg)
{
    HWND add = popuptest::FindDialogOwnedBy(dlg);
    // Gives nothing while a message box is over the list, so that a step waiting for the add
    // dialog cannot take the box for it.
    return add && !FindMessageBox(dlg) ? add : nullptr;
}

// The list sends this when it loads its rows and again before it checks a new entry for
// duplicates, so it appears in the expected sequences once for the opening and once for each
// confirmed entry.
ReceivedMessage Reload()
{
    return Command(kCmdWriteSettings, 0);
}

TEST_F(GuardedList, AGatewayFoundByTheSearchIsAddedShownTickedAndRemovedThroughTheMonitor)
{
    StartWithRows({fixtures::kDns});
    // Kept outside the block because the expected search request names the add dialog's window.
    // The handle is only compared after the window is gone, never used.
    HWND add = nullptr;
    {
        CDlgIPMac dlg(PageModuleContext(), services);
        dlg.SetSettings(settings.get());
        ModalScript script(parent, {
            [&](HWND) { return dlg.GetList().GetRowCount() == 1; },
            [&](HWND d) {
                EXPECT_EQ((std::vector<std::wstring>{L"10.0.0.1 00-50-56-C0-00-08"}), Rows(dlg));
                EXPECT_FALSE(DeleteEnabled(d));
                PostCommand(d, IDC_BTN_ADD);
                return true;
            },
            [&](HWND d) {
                add = AddDialogOver(d);
                if (!add) return false;
                EXPECT_EQ(L"添加网关", uitest::GetText(add));
                PostCommand(add, IDC_BTN_LOOKUP_PAIR);
                return true;
            },
            [&](HWND) {
                if (uitest::GetText(GetDlgItem(add, IDC_EDIT_MAC)) != L"00-50-56-C0-00-01")
                    return false;
                PostCommand(add, IDC_BTN_OK);
                return true;
            },
            [&](HWND d) {
                // Waits for both the end of the add dialog and the second row, because the row is
                // added only after the add dialog has returned.
                if (IsWindow(add) || dlg.GetList().GetRowCount() != 2) return false;
                const int row = FindRow(dlg, kDemoGateway.ip);
                EXPECT_GE(row, 0);
                // Guards the indexing below: with -1 for a row that was not found, the case would
                // read outside the list and not just fail.
                if (row >= 0) {
                    EXPECT_EQ(L"192.168.1.1 00-50-56-C0-00-01", Rows(dlg)[row]);
                    EXPECT_FALSE(Row(dlg, row)->m_nTicked);
                }
                PostCommand(d, IDC_BTN_CLOSE);
                return true;
            },
        });
        EXPECT_EQ(2, dlg.DoModal(parent));
        EXPECT_TRUE(script.Finished()) << "steps done: " << script.StepsDone();
    }
    // The order matters: loading the list, the gateway search, the fresh read for the duplicate
    // check, and only then the entry itself.
    EXPECT_EQ((MessageSequence{Reload(), SearchRequest(add, 0), Reload(),
                               Block(kDataAddGuardedAddress, &kDemoGateway, 12)}),
              monitor->Received());
    monitor->ClearReceived();

    // Opened again, the list comes from the file the monitor writes now.
    {
        CDlgIPMac dlg(PageModuleContext(), services);
        dlg.SetSettings(settings.get());
        ModalScript script(parent, {
            [&](HWND) { return dlg.GetList().GetRowCount() == 2; },
            [&](HWND d) {
                EXPECT_EQ((std::vector<std::wstring>{L"10.0.0.1 00-50-56-C0-00-08",
                                                     L"192.168.1.1 00-50-56-C0-00-01"}),
                          Rows(dlg));
                const int row = FindRow(dlg, kDemoGateway.ip);
                // Ticked three times in all, on, off and on again, so the row is ticked when the
                // delete button is pressed and the button's state has been seen to follow both
                // ways.
                TickRow(dlg, row);
                EXPECT_TRUE(Row(dlg, row)->m_nTicked);
                EXPECT_TRUE(DeleteEnabled(d));
                TickRow(dlg, row);  // and off again
                EXPECT_FALSE(Row(dlg, row)->m_nTicked);
                EXPECT_FALSE(DeleteEnabled(d));
                TickRow(dlg, row);
                PostCommand(d, IDC_BTN_DELETE);
                return true;
            },
            [&](HWND d) {
                if (dlg.GetList().GetRowCount() != 1) return false;
                EXPECT_EQ((std::vector<std::wstring>{L"10.0.0.1 00-50-56-C0-00-08"}), Rows(dlg));
                EXPECT_FALSE(DeleteEnabled(d));
                PostCommand(d, IDC_BTN_CLOSE);
                return true;
            },
        });
        EXPECT_EQ(2, dlg.DoModal(parent));
        EXPECT_TRUE(script.Finished()) << "steps done: " << script.StepsDone();
    }
    // Removing sends only the entry, with no fresh read before it, so the one reload here is that
    // of the opening.
    EXPECT_EQ((MessageSequence{Reload(), Block(kDataRemoveGuardedAddress, &kDemoGateway, 12)}),
              monitor->Received());
    ReloadProtectionSettings(*settings);
    // Stops the case if the count is wrong, as the next line reads the first entry.
    ASSERT_EQ(1, settings->CntIPMAC);
    EXPECT_EQ(0, std::memcmp(&fixtures::kDns, &settings->IPMACData[0], 12));
}

// The duplicate check reads the settings afresh: the same pair is refused
// and nothing is sent, whatever the service left in the listed row's two
// padding bytes (a pair is its MAC and its address); the same address with
// another MAC is sent and replaces the row's MAC.
TEST_F(GuardedList, APairAlreadyGuardedIsRefusedWhateverItsPaddingAndANewMacForItsAddressReplacesIt)
{
    // The same pair as the typed one except for its two padding bytes. A check that compared all
    // 12 bytes would take them for different entries and send the duplicate.
    GuardedAddressRecord padded = fixtures::kGateway;
    padded.padding[0] = 0xA5;
    padded.padding[1] = 0x5A;
    StartWithRows({padded});
    HWND add = nullptr;
    auto typeEntry = [&](const wchar_t* mac) {
        // Builds a step, so that two entries can be typed by the same code. The MAC pointer is
        // captured by value because the parameter is gone when the step runs; the handle is shared
        // by reference, so a later step can see whether the dialog has closed.
        return [&, mac](HWND d) {
            add = AddDialogOver(d);
            if (!add) return false;
            SetAddressFields(GetDlgItem(add, IDC_IPADDRESS), {L"192", L"168", L"1", L"1"});
            SetDlgItemTextW(add, IDC_EDIT_MAC, mac);
            PostCommand(add, IDC_BTN_OK);
            return true;
        };
    };
    // The listed address with a MAC that differs only in its last byte, 5F in place of 5E, and
    // with clean padding, as the add dialog gives it.
    const GuardedAddressRecord replaced = {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F}, {0, 0},
                                           fixtures::kGateway.ip};
    CDlgIPMac dlg(PageModuleContext(), services);
    dlg.SetSettings(settings.get());
    ModalScript script(parent, {
        [&](HWND) { return dlg.GetList().GetRowCount() == 1; },
        [&](HWND d) {
            PostCommand(d, IDC_BTN_ADD);
            return true;
        },
        typeEntry(L"00-1A-2B-3C-4D-5E"),
        [&](HWND d) {
            HWND box = FindMessageBoxSaying(d, IDS_ADDRESS_LISTED);
            if (!box) return false;
            EXPECT_EQ(PageString(IDS_ADDRESS_LISTED_DETAIL), MessageBoxDetail(box));
            PostCommand(box, IDC_BTN_OK);
            return true;
        },
        [&](HWND d) {
            if (FindMessageBox(d)) return false;
            EXPECT_EQ((std::vector<std::wstring>{L"192.168.1.1 00-1A-2B-3C-4D-5E"}), Rows(dlg));
            // The second entry goes in through the DNS button, so the replacement must work on the
            // one table whichever button opened the add dialog.
            PostCommand(d, IDC_BTN_ADD_DNS);
            return true;
        },
        typeEntry(L"00-1A-2B-3C-4D-5F"),
        [&](HWND d) {
            // The fourth message is the entry itself, after the opening's reload and one for each
            // of the two typed entries. Waiting for it keeps the list from being closed too early.
            if (IsWindow(add) || monitor->Received().size() < 4) return false;
            EXPECT_EQ((std::vector<std::wstring>{L"192.168.1.1 00-1A-2B-3C-4D-5F"}), Rows(dlg));
            PostCommand(d, IDC_BTN_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(2, dlg.DoModal(parent));
    EXPECT_TRUE(script.Finished()) << "steps done: " << script.StepsDone();
    // Three reloads but one block: the refused entry cost a fresh read and sent nothing more.
    EXPECT_EQ((MessageSequence{Reload(), Reload(), Reload(),
                               Block(kDataAddGuardedAddress, &replaced, 12)}),
              monitor->Received());
}

// The closing event ends the add dialog with 1 after an entry was typed:
// that is no confirmed entry, so nothing is sent and no row appears.
TEST_F(GuardedList, TheClosingEventEndingTheAddDialogAddsNothing)
{
    for (bool with : {false, true}) {
        // Each case in a page lifetime of its own.
        ASSERT_TRUE(popuptest::BeginPageLifetime()) << with;
        StartWithRows({});
        CDlgIPMac dlg(PageModuleContext(), services);
        // Without settings the list loads nothing and asks the monitor for nothing, and the
        // closing event must still end both dialogs.
        dlg.SetSettings(with ? settings.get() : nullptr);
        // Counts rows added while the list runs. The monitor's table is empty, so loading adds
        // none and any row counted would come from the typed entry.
        popuptest::RowAdditionWatch added;
        ModalScript script(parent, {
            [&](HWND d) {
                PostCommand(d, IDC_BTN_ADD);
                return true;
            },
            [&](HWND d) {
                HWND add = AddDialogOver(d);
                if (!add) return false;
                SetAddressFields(GetDlgItem(add, IDC_IPADDRESS), {L"192", L"168", L"1", L"1"});
                SetDlgItemTextW(add, IDC_EDIT_MAC, L"00-1A-2B-3C-4D-5E");
                // The typed entry is complete and would have been accepted, so only the missing
                // confirmation keeps it out.
                popuptest::EndPageLifetime();
                return true;
            },
        });
        // The list ends with 1 as well, as the closing event reaches both dialogs and not only the
        // one on top.
        EXPECT_EQ(1, dlg.DoModal(parent)) << with;
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(0, added.Added()) << with;
        // With settings the list was loaded (101); nothing was added (308).
        EXPECT_EQ(with ? MessageSequence{Reload()} : MessageSequence{}, monitor->Received());
        monitor.reset();
    }
}

// Without the monitor the ticked rows still leave the list.
TEST_F(GuardedList, DeletingRemovesTheTickedRowsEvenWithoutTheMonitor)
{
    StartWithRows({fixtures::kGateway, fixtures::kDns, fixtures::kOther});
    CDlgIPMac dlg(PageModuleContext(), services);
    dlg.SetSettings(settings.get());
    ModalScript script(parent, {
        [&](HWND) { return dlg.GetList().GetRowCount() == 3; },
        [&](HWND d) {
            // Ended after the rows were loaded and before the delete, so the removal messages have
            // nobody to go to.
            monitor.reset();
            // The rows are the first and the last of three, so one press of the button must remove
            // two rows that are not neighbours and leave the one between them.
            TickRow(dlg, FindRow(dlg, fixtures::kGateway.ip));
            TickRow(dlg, FindRow(dlg, fixtures::kOther.ip));
            PostCommand(d, IDC_BTN_DELETE);
            return true;
        },
        [&](HWND d) {
            if (dlg.GetList().GetRowCount() != 1) return false;
            EXPECT_EQ((std::vector<std::wstring>{L"10.0.0.1 00-50-56-C0-00-08"}), Rows(dlg));
            PostCommand(d, IDC_BTN_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(2, dlg.DoModal(parent));
    EXPECT_TRUE(script.Finished()) << "steps done: " << script.StepsDone();
}

TEST_F(GuardedList, RowsKeepTheTableOrderUntilAHeaderClickSortsThemAsText)
{
    const GuardedAddressRecord nine = {{0x00, 0x00, 0x00, 0x00, 0x00, 0x09}, {0, 0}, Ip(9, 0, 0, 1)};
    const GuardedAddressRecord ten = {{0x0A, 0x00, 0x00, 0x00, 0x00, 0x02}, {0, 0}, Ip(10, 0, 0, 2)};
    StartWithRows({nine, fixtures::kGateway, ten});
    CDlgIPMac dlg(PageModuleContext(), services);
    dlg.SetSettings(settings.get());
    auto addresses = [&] {
        std::wstring order;
        for (int i = 0; i < dlg.GetList().GetRowCount(); ++i) order += Row(dlg, i)->m_strAddress + L" ";
        return order;
    };
    ModalScript script(parent, {
        [&](HWND) { return dlg.GetList().GetRowCount() == 3; },
        [&](HWND d) {
            HWND list = dlg.GetList();
            EXPECT_EQ(L"9.0.0.1 192.168.1.1 10.0.0.2 ", addresses());
            // The first click on a column sorts upwards and the next one on the same column turns
            // the order round.
            ClickHeader(d, list, 1);
            EXPECT_EQ(L"10.0.0.2 192.168.1.1 9.0.0.1 ", addresses());
            ClickHeader(d, list, 1);
            EXPECT_EQ(L"9.0.0.1 192.168.1.1 10.0.0.2 ", addresses());
            ClickHeader(d, list, 2);  // MAC texts: 00-00..., 00-1A..., 0A-00...
            EXPECT_EQ(L"9.0.0.1 192.168.1.1 10.0.0.2 ", addresses());
            // The click before gave the order that was already there, so it proves nothing alone.
            // Only this reversal shows that the list is now sorted by MAC, upwards first.
            ClickHeader(d, list, 2);
            EXPECT_EQ(L"10.0.0.2 192.168.1.1 9.0.0.1 ", addresses());
            ClickHeader(d, list, 7);  // no such column: ignored
            EXPECT_EQ(L"10.0.0.2 192.168.1.1 9.0.0.1 ", addresses());
            PostCommand(d, IDC_BTN_CLOSE);
            return true;
        },
    });
    EXPECT_EQ(2, dlg.DoModal(parent));
    EXPECT_TRUE(script.Finished());
}

TEST_F(GuardedList, OpeningAndClosingItTwoHundredTimesLeaksNothing)
{
    StartWithRows({fixtures::kGateway, fixtures::kDns});
    auto run = [&] {
        CDlgIPMac dlg(PageModuleContext(), services);
        dlg.SetSettings(settings.get());
        ModalScript script(parent, {
            [&](HWND) { return dlg.GetList().GetRowCount() == 2; },
            [&](HWND d) {
                uitest::CaptureWindow(d);
                // The list is captured separately, so that its own painting of rows and check
                // boxes takes part in the leak count.
                uitest::CaptureWindow(dlg.GetList());
                PostCommand(d, IDC_BTN_CLOSE);
                return true;
            },
        });
        const INT_PTR result = dlg.DoModal(parent);
        EXPECT_EQ(2, result);
        // A run counts as done only if the dialog ended by its close button and every step ran, so
        // a run that broke off early does not pass for one without leaks.
        return result == 2 && script.Finished();
    };
    EXPECT_EQ("", LeaksOverTwoHundredRuns(run));
}

}  // namespace
