// The program whitelist dialog and its add dialog, end to end against the
// monitor stand-in on a thread of the test: the rows that arpw.dat holds
// after HostCommand 104, their descriptions, icons and pinyin type-ahead;
// an addition as the exact add block and its row; ticking and removal with
// HostCommand 10; the header sort; the checks of the add dialog, its browse
// button, and its end by the page's closing event; and the dialogs opened
// and closed many times without a leak. Every modal run is driven from a
// script inside its own modal loop.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "ResourceCounts.h"
#include "Staging.h"
#include "TestClock.h"
#include "UiTest.h"
#include "dialogs/DlgWhiteList.h"
#include "dialogs/DlgWhiteListAdd.h"
#include "formats/WhiteListFile.h"
#include "PeerConversions.h"
#include "protocol/HostCommands.h"
#include "monitor/MonitorWindow.h"
#include "res/resource.h"
#include "settings/ProtectionSettings.h"
#include "system/ProgramIdentity.h"

namespace {

using popuptest::FindDialogOwnedBy;
using popuptest::ModalScript;

// The message box's size tells it apart from the dialogs of the whitelist.
constexpr SIZE kMessageBoxSize = {380, 211};

using uitest::Narrow;

WhitelistRecord Entry(int64_t time, const std::wstring& path, const wchar_t* description = nullptr)
{
    WhitelistRecord entry;
    entry.addTime = time;
    entry.path = path;
    if (description) entry.description = description;
    return entry;
}

// A click as the user's: pointer over the control, button down and up,
// posted so that a modal loop the click starts runs outside the script.
void PostClick(HWND hwnd, POINT at)
{
    const LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageW(hwnd, WM_MOUSEMOVE, 0, where);
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageW(hwnd, WM_LBUTTONUP, 0, where);
}

void PostClick(HWND hwnd)
{
    RECT rc = {};
    GetClientRect(hwnd, &rc);
    PostClick(hwnd, {rc.right / 2, rc.bottom / 2});
}

SIZE WindowSize(HWND hwnd)
{
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

bool IsMessageBox(HWND dialog)
{
    const SIZE size = WindowSize(dialog);
    return dialog && size.cx == kMessageBoxSize.cx && size.cy == kMessageBoxSize.cy;
}

_LVITEM_WHITELIST* Row(CDlgWhiteList& dlg, int index)
{
    return dynamic_cast<_LVITEM_WHITELIST*>(dlg.GetList().GetRowData(index));
}

std::vector<std::string> RowPaths(CDlgWhiteList& dlg)
{
    std::vector<std::string> paths;
    for (int i = 0; i < dlg.GetList().GetRowCount(); ++i) paths.push_back(Narrow(Row(dlg, i)->m_strPath));
    return paths;
}

int SelectedRow(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

class WhitelistDialog : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(popuptest::BeginPageLifetime()) << "the staged page module does not start";
        // A program with a version resource and an icon, under a Chinese name.
        m_program = tree.Copy(L"identity_fixture.dll", tree.Bin(), L"工具.exe");
        ASSERT_FALSE(m_program.empty());
        m_other = tree.Copy(L"identity_fixture_plain.dll", tree.Bin(), L"other.exe");
        ASSERT_FALSE(m_other.empty());
    }

    void StartMonitor(const WhitelistList& entries)
    {
        MonitorWindow::Options options;
        options.floatingWindow = false;
        options.whitelistFile = tree.Ostrel() + L"arpw.dat";
        options.whitelist = ToPeer(entries);
        monitor = std::make_unique<MonitorThread>(options);
        ASSERT_NE(nullptr, monitor->Host());
    }

    // The two programs of the tree, the one that is gone, in file order.
    WhitelistList ThreeEntries() const
    {
        return {Entry(1700000000, m_program, L"我的工具"),
                Entry(0x100000007ll, L"C:\\gone\\missing.exe", L"已删除"),
                Entry(1600000000, m_other)};
    }

    // Runs the dialog over the test's parent with a script; the script's
    // step gets the whitelist dialog's window.
    INT_PTR Run(CDlgWhiteList& dlg, const ModalScript::Step& step, UINT timeoutMs = 8000)
    {
        ModalScript script(parent, step, timeoutMs);
        const INT_PTR result = dlg.DoModal(parent);
        EXPECT_TRUE(script.Finished()) << "the script did not get to its end";
        EXPECT_FALSE(script.WatchdogFired());
        return result;
    }

    // Whether the first load (HostCommand 104 and the read) is done.
    bool Loaded() const { return !monitor->Received().empty(); }

    // The install tree of the staged module: the dialog finds arpw.dat at
    // ..\ostrel\ from the module's folder.
    uitest::StagedTree& tree = popuptest::PageModule().Tree();
    uitest::TestParent parent{700, 500};
    ProtectionSettings settings;
    std::unique_ptr<MonitorThread> monitor;
    // The link to the monitor and the clock that the dialogs are made with.
    SystemClock systemClock;
    MonitorHostLink link{systemClock};
    DialogServices services{link, systemClock};
    std::wstring m_program;
    std::wstring m_other;
};

TEST_F(WhitelistDialog, ShowsTheFileRowsWithDescriptionsIconsAndAPinyinKey)
{
    uitest::TestClock clock;  // the list's type-ahead reads it
    MonitorHostLink clockLink(clock);
    StartMonitor(ThreeEntries());
    CDlgWhiteList dlg(PageModuleContext(), {clockLink, clock});
    dlg.SetSettings(&settings);
    std::vector<ReceivedMessage> afterLoad;
    const INT_PTR result = Run(dlg, [&](HWND window) {
        if (!Loaded()) return false;
        afterLoad = monitor->Received();
        EXPECT_EQ(std::vector<std::string>({Narrow(m_program), "C:\\gone\\missing.exe", Narrow(m_other)}),
                  RowPaths(dlg));
        if (dlg.GetList().GetRowCount() != 3) return true;

        const _LVITEM_WHITELIST* tool = Row(dlg, 0);
        EXPECT_EQ(L"工具.exe", tool->m_strFileName);
        EXPECT_EQ(L"身份测试库", tool->m_strFileDescription);
        EXPECT_EQ(L"我的工具", tool->m_strUserDescription);
        // Under the Chinese code page the key is the name's pinyin; under any
        // other the hanzi are dropped and the rest of the name is the key.
        const bool chinese = GetACP() == kChineseCodePage;
        const std::wstring key = chinese ? L"gongju.exe" : L".exe";
        EXPECT_EQ(key, tool->GetSearchKey());
        EXPECT_NE(nullptr, tool->GetIcon());
        wchar_t expectedTime[32] = {};
        const time_t stamp = 1700000000;
        wcsftime(expectedTime, 32, L"%Y-%m-%d %H:%M:%S", localtime(&stamp));
        EXPECT_EQ(expectedTime, tool->m_strTime);

        // A program that is gone: the generic icon, no file description.
        const _LVITEM_WHITELIST* gone = Row(dlg, 1);
        EXPECT_EQ(0x100000007ll, gone->m_nAddTime);
        EXPECT_EQ(L"", gone->m_strFileDescription);
        EXPECT_EQ(L"已删除", gone->m_strUserDescription);
        EXPECT_NE(nullptr, gone->GetIcon());
        // Without a version resource: no file description either.
        EXPECT_EQ(L"", Row(dlg, 2)->m_strFileDescription);

        // Nothing ticked: nothing to delete.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_BTN_DELETE)));

        // Typing the pinyin of the Chinese name finds its row.
        HWND list = dlg.GetList();
        for (wchar_t c : std::wstring(L"oth")) SendMessageW(list, WM_CHAR, c, 1);
        EXPECT_EQ(2, SelectedRow(list));
        clock.Step(600);  // a pause starts a new search
        for (wchar_t c : key.substr(0, 3)) SendMessageW(list, WM_CHAR, c, 1);
        EXPECT_EQ(0, SelectedRow(list));
        uitest::Click(GetDlgItem(window, IDC_BTN_OK));
        return true;
    });
    EXPECT_EQ(2, result) << "关闭窗口 ends the dialog with 2";
    EXPECT_EQ(MessageSequence({ReceivedCommand(kCmdUpdateWhitelist, 0)}), afterLoad);
}

TEST_F(WhitelistDialog, WithoutSettingsItNeitherAsksNorShowsAnything)
{
    StartMonitor(ThreeEntries());
    CDlgWhiteList dlg(PageModuleContext(), services);
    int rows = -1;
    Run(dlg, [&](HWND window) {
        rows = dlg.GetList().GetRowCount();
        uitest::Click(GetDlgItem(window, IDC_BTN_CLOSE));
        return true;
    });
    EXPECT_EQ(0, rows);
    EXPECT_TRUE(monitor->Received().empty());
}

TEST_F(WhitelistDialog, AnAdditionSendsTheBlockAndIsListedFromTheFileNextTime)
{
    StartMonitor({Entry(1600000000, m_other)});
    CDlgWhiteList dlg(PageModuleContext(), services);
    dlg.SetSettings(&settings);
    int state = 0;
    const int64_t before = _time64(nullptr);
    Run(dlg, [&](HWND window) {
        switch (state) {
        case 0:  // loaded: press 添加
            if (!Loaded()) return false;
            PostClick(GetDlgItem(window, IDC_BTN_ADD));
            state = 1;
            return false;
        case 1: {  // the add dialog: a path in other letter case, a description
            HWND add = FindDialogOwnedBy(window);
            if (!add || IsMessageBox(add)) return false;
            SetDlgItemTextW(add, IDC_EDIT_PATH, m_program.c_str());
            SetDlgItemTextW(add, IDC_EDIT_DESCRIPTION, L"新增");
            PostClick(GetDlgItem(add, IDC_BTN_OK));
            state = 2;
            return false;
        }
        default:  // the row is there at once
            if (dlg.GetList().GetRowCount() < 2) return false;
            uitest::Click(GetDlgItem(window, IDC_BTN_OK));
            return true;
        }
    });
    const int64_t after = _time64(nullptr);
    const MessageSequence received = monitor->Received();
    ASSERT_EQ(3u, received.size());
    EXPECT_EQ(ReceivedCommand(kCmdUpdateWhitelist, 0), received[0]);  // the load
    EXPECT_EQ(ReceivedCommand(kCmdUpdateWhitelist, 0), received[1]);  // the check for a duplicate
    ASSERT_GE(received[2].payload.size(), 4u);
    const std::vector<uint8_t>& block = received[2].payload;
    const uint32_t sentTime = block[0] | block[1] << 8 | block[2] << 16 | uint32_t(block[3]) << 24;
    EXPECT_GE(sentTime, static_cast<uint32_t>(before));
    EXPECT_LE(sentTime, static_cast<uint32_t>(after));
    EXPECT_EQ(ReceivedData(kDataAddWhitelistEntry, BuildWhitelistAddBlock(sentTime, m_program, L"新增")),
              received[2]);

    // The next run shows it from the monitor's file.
    CDlgWhiteList again(PageModuleContext(), services);
    again.SetSettings(&settings);
    monitor->ClearReceived();
    Run(again, [&](HWND window) {
        if (!Loaded()) return false;
        EXPECT_EQ(std::vector<std::string>({Narrow(m_other), Narrow(m_program)}), RowPaths(again));
        if (again.GetList().GetRowCount() == 2) {
            EXPECT_EQ(L"新增", Row(again, 1)->m_strUserDescription);
            EXPECT_EQ(sentTime, Row(again, 1)->m_nAddTime);
        }
        uitest::Click(GetDlgItem(window, IDC_BTN_OK));
        return true;
    });
}

TEST_F(WhitelistDialog, AProgramListedInOtherLetterCaseIsReportedAndNotAdded)
{
    StartMonitor({Entry(1600000000, m_program)});
    CDlgWhiteList dlg(PageModuleContext(), services);
    dlg.SetSettings(&settings);
    int state = 0;
    bool reported = false;
    Run(dlg, [&](HWND window) {
        HWND owned = FindDialogOwnedBy(window);
        switch (state) {
        case 0:
            if (!Loaded()) return false;
            PostClick(GetDlgItem(window, IDC_BTN_ADD));
            state = 1;
            return false;
        case 1: {
            if (!owned || IsMessageBox(owned)) return false;
            std::wstring upper = m_program;
            CharUpperW(&upper[0]);
            SetDlgItemTextW(owned, IDC_EDIT_PATH, upper.c_str());
            PostClick(GetDlgItem(owned, IDC_BTN_OK));
            state = 2;
            return false;
        }
        case 2:  // the notice, owned by the whitelist dialog
            if (!IsMessageBox(owned)) return false;
            reported = true;
            uitest::Click(GetDlgItem(owned, IDC_BTN_OK));
            state = 3;
            return false;
        default:
            if (owned) return false;
            EXPECT_EQ(1, dlg.GetList().GetRowCount());
            uitest::Click(GetDlgItem(window, IDC_BTN_OK));
            return true;
        }
    });
    EXPECT_TRUE(reported);
    EXPECT_EQ(MessageSequence({ReceivedCommand(kCmdUpdateWhitelist, 0),
                               ReceivedCommand(kCmdUpdateWhitelist, 0)}),
              monitor->Received());
    EXPECT_EQ(1u, monitor->Whitelist().size());
}

TEST_F(WhitelistDialog, TickedRowsAreRemovedWithTheLowBitsOfTheirTimes)
{
    StartMonitor(ThreeEntries());
    CDlgWhiteList dlg(PageModuleContext(), services);
    dlg.SetSettings(&settings);
    int state = 0;
    HWND list = nullptr;
    auto tick = [&](int index) {
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const RECT box = Row(dlg, index)->m_rcCheckBox;
        PostClick(list, {(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    };
    Run(dlg, [&](HWND window) {
        list = dlg.GetList();
        HWND remove = GetDlgItem(window, IDC_BTN_DELETE);
        switch (state) {
        case 0:
            if (!Loaded()) return false;
            EXPECT_FALSE(IsWindowEnabled(remove));
            tick(1);
            state = 1;
            return false;
        case 1:
            if (!Row(dlg, 1)->m_nTicked) return false;
            EXPECT_TRUE(IsWindowEnabled(remove));
            tick(1);  // a second click unticks
            state = 2;
            return false;
        case 2:
            if (Row(dlg, 1)->m_nTicked) return false;
            EXPECT_FALSE(IsWindowEnabled(remove));
            tick(1);
            tick(2);
            state = 3;
            return false;
        case 3:
            if (!Row(dlg, 1)->m_nTicked || !Row(dlg, 2)->m_nTicked) return false;
            EXPECT_EQ(0, Row(dlg, 0)->m_nTicked);
            monitor->ClearReceived();
            uitest::Click(remove);
            EXPECT_EQ(std::vector<std::string>({Narrow(m_program)}), RowPaths(dlg));
            EXPECT_FALSE(IsWindowEnabled(remove));
            uitest::Click(GetDlgItem(window, IDC_BTN_OK));
            return true;
        }
        return true;
    });
    // Last row first; the file is not read again.
    EXPECT_EQ(MessageSequence({ReceivedCommand(kCmdRemoveWhitelistEntry, 1600000000),
                               ReceivedCommand(kCmdRemoveWhitelistEntry, 7)}),
              monitor->Received());
    EXPECT_EQ(1u, monitor->Whitelist().size());
}

TEST_F(WhitelistDialog, HeaderClicksSortTickedRowsFirstThenReverse)
{
    StartMonitor(ThreeEntries());
    CDlgWhiteList dlg(PageModuleContext(), services);
    dlg.SetSettings(&settings);
    int state = 0;
    Run(dlg, [&](HWND window) {
        HWND list = dlg.GetList();
        HWND header = ListView_GetHeader(list);
        auto clickColumn = [&](int column) {
            RECT item = {};
            Header_GetItemRect(header, column, &item);
            PostClick(header, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        };
        switch (state) {
        case 0:
            if (!Loaded()) return false;
            EXPECT_EQ(CDlgWhiteList::kNoSortColumn, dlg.GetSortColumn());
            Row(dlg, 2)->m_nTicked = 1;  // other.exe
            clickColumn(0);
            state = 1;
            return false;
        case 1:
            if (dlg.GetSortColumn() != 0) return false;
            EXPECT_FALSE(dlg.IsSortAscending());
            EXPECT_EQ(Narrow(m_other), RowPaths(dlg)[0]);
            clickColumn(0);
            state = 2;
            return false;
        case 2:
            if (!dlg.IsSortAscending()) return false;
            EXPECT_EQ(Narrow(m_other), RowPaths(dlg)[2]);
            clickColumn(2);  // by file name, ascending
            state = 3;
            return false;
        default:
            if (dlg.GetSortColumn() != 2) return false;
            EXPECT_TRUE(dlg.IsSortAscending());
            EXPECT_EQ(std::vector<std::string>({"C:\\gone\\missing.exe", Narrow(m_other), Narrow(m_program)}),
                      RowPaths(dlg));
            uitest::Click(GetDlgItem(window, IDC_BTN_OK));
            return true;
        }
    });
}

// Where a control of a dialog lies, in the dialog's client coordinates.
struct Placement {
    int id;
    RECT rc;  // right and bottom -1: the size is the control's own
};

void ExpectPlacements(HWND dialog, const std::vector<Placement>& placements)
{
    for (const Placement& p : placements) {
        RECT rc = {};
        HWND control = GetDlgItem(dialog, p.id);
        GetWindowRect(control, &rc);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
        EXPECT_TRUE(IsWindowVisible(control)) << "control " << p.id;
        EXPECT_EQ(p.rc.left, rc.left) << "control " << p.id;
        EXPECT_EQ(p.rc.top, rc.top) << "control " << p.id;
        if (p.rc.right >= 0) {
            EXPECT_EQ(p.rc.right, rc.right) << "control " << p.id;
        }
        if (p.rc.bottom >= 0) {
            EXPECT_EQ(p.rc.bottom, rc.bottom) << "control " << p.id;
        }
    }
}

// Pixels of text drawn in black, whose smoothed edges are grey.
int DarkPixels(const uitest::Capture& picture, const RECT& rc)
{
    int dark = 0;
    for (int y = rc.top; y < rc.bottom && y < picture.height; ++y)
        for (int x = rc.left; x < rc.right && x < picture.width; ++x) {
            const uint32_t p = picture.At(x, y);
            dark += ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
        }
    return dark;
}

TEST_F(WhitelistDialog, BothDialogsHaveTheirSizeCaptionControlsAndTexts)
{
    CDlgWhiteList dlg(PageModuleContext(), services);
    int state = 0;
    uitest::Capture picture;
    Run(dlg, [&](HWND window) {
        HWND add = FindDialogOwnedBy(window);
        switch (state) {
        case 0:
            EXPECT_EQ(558, WindowSize(window).cx);
            EXPECT_EQ(330, WindowSize(window).cy);
            EXPECT_EQ(L"程序白名单", uitest::GetText(window));
            ExpectPlacements(window, {{IDC_LIST, {2, 33, 556, 277}},
                                      {IDC_BTN_ADD, {120, 292, 180, -1}},
                                      {IDC_BTN_DELETE, {240, 292, 300, -1}},
                                      {IDC_BTN_OK, {356, 292, 416, -1}}});
            PostClick(GetDlgItem(window, IDC_BTN_ADD));
            state = 1;
            return false;
        case 1:
            if (!add) return false;
            EXPECT_EQ(384, WindowSize(add).cx);
            EXPECT_EQ(222, WindowSize(add).cy);
            EXPECT_EQ(L"添加程序白名单", uitest::GetText(add));
            ExpectPlacements(add, {{IDC_BTN_BROWSE, {300, 69, 360, -1}},
                                   {IDC_EDIT_PATH, {84, 70, 294, 93}},
                                   {IDC_EDIT_DESCRIPTION, {84, 102, 294, 125}},
                                   {IDC_BTN_OK, {105, 184, 165, -1}},
                                   {IDC_BTN_CANCEL, {205, 184, 265, -1}}});
            picture = uitest::CaptureWindow(add);
            uitest::Click(GetDlgItem(add, IDC_BTN_CLOSE));
            state = 2;
            return false;
        default:
            if (add) return false;
            uitest::Click(GetDlgItem(window, IDC_BTN_CLOSE));
            return true;
        }
    });
    // The prompt and the two labels in black on the white body, left of the edits.
    ASSERT_EQ(384, picture.width);
    for (int top : {36, 73, 105}) {
        EXPECT_GT(DarkPixels(picture, {16, top, 80, top + 14}), 20) << "text at y " << top;
        EXPECT_EQ(0, DarkPixels(picture, {16, top - 8, 80, top - 1})) << "above y " << top;
    }
}

// The add dialog on its own, over the test's parent.
class WhitelistAddDialog : public WhitelistDialog {
protected:
    INT_PTR RunAdd(CDlgWhiteListAdd& add, const ModalScript::Step& step)
    {
        ModalScript script(parent, step, 8000);
        const INT_PTR result = add.DoModal(parent);
        EXPECT_TRUE(script.Finished());
        EXPECT_FALSE(script.WatchdogFired());
        return result;
    }
};

TEST_F(WhitelistAddDialog, TakesAnyExistingFileButNoFolderOrMissingPath)
{
    const std::wstring text = tree.Bin() + L"notes.txt";
    ASSERT_TRUE(tree.WriteText(text, L"not a program"));
    struct Case {
        std::wstring path;
        bool accepted;
    };
    const Case cases[] = {
        {text, true},  // the extension is not checked
        {m_program, true},
        {L"", false},
        {tree.Bin() + L"missing.exe", false},
        {tree.Ostrel(), false},  // a folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        CDlgWhiteListAdd add(PageModuleContext());
        int state = 0;
        bool reported = false;
        const INT_PTR result = RunAdd(add, [&](HWND dialog) {
            HWND box = FindDialogOwnedBy(dialog);
            switch (state) {
            case 0:
                SetDlgItemTextW(dialog, IDC_EDIT_PATH, c.path.c_str());
                SetDlgItemTextW(dialog, IDC_EDIT_DESCRIPTION, L"说明");
                PostClick(GetDlgItem(dialog, IDC_BTN_OK));
                state = 1;
                return c.accepted;
            case 1:  // the notice
                if (!IsMessageBox(box)) return false;
                reported = true;
                uitest::Click(GetDlgItem(box, IDC_BTN_OK));
                state = 2;
                return false;
            default:  // the dialog stays open with both buffers cleared
                if (box) return false;
                EXPECT_TRUE(IsWindowVisible(dialog));
                EXPECT_STREQ(L"", add.GetPath());
                EXPECT_STREQ(L"", add.GetDescription());
                EXPECT_EQ(GetDlgItem(dialog, IDC_EDIT_PATH), GetFocus());
                uitest::Click(GetDlgItem(dialog, IDC_BTN_CANCEL));
                return true;
            }
        });
        EXPECT_EQ(c.accepted ? 1 : 2, result);
        EXPECT_EQ(c.accepted, add.IsConfirmed());
        EXPECT_EQ(!c.accepted, reported);
        if (c.accepted) {
            EXPECT_EQ(c.path, add.GetPath());
            EXPECT_STREQ(L"说明", add.GetDescription());
        }
    }
}

TEST_F(WhitelistAddDialog, BrowseFillsThePathAndCancellingItEmptiesIt)
{
    CDlgWhiteListAdd add(PageModuleContext());
    int state = 0;
    std::wstring chosen, afterCancel = L"?";
    RunAdd(add, [&](HWND dialog) {
        HWND open = FindDialogOwnedBy(dialog);
        switch (state) {
        case 0:
            SetDlgItemTextW(dialog, IDC_EDIT_PATH, L"typed before");
            PostClick(GetDlgItem(dialog, IDC_BTN_BROWSE));
            state = 1;
            return false;
        case 1:  // the system's open-file dialog: choose the program by name
            if (!open) return false;
            SetDlgItemTextW(open, cmb13, m_program.c_str());
            SetDlgItemTextW(open, edt1, m_program.c_str());
            PostMessageW(open, WM_COMMAND, IDOK, 0);
            state = 2;
            return false;
        case 2:
            if (open) return false;
            chosen = uitest::GetText(GetDlgItem(dialog, IDC_EDIT_PATH));
            PostClick(GetDlgItem(dialog, IDC_BTN_BROWSE));
            state = 3;
            return false;
        case 3:
            if (!open) return false;
            PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
            state = 4;
            return false;
        default:
            if (open) return false;
            afterCancel = uitest::GetText(GetDlgItem(dialog, IDC_EDIT_PATH));
            uitest::Click(GetDlgItem(dialog, IDC_BTN_CANCEL));
            return true;
        }
    });
    EXPECT_EQ(0, lstrcmpiW(m_program.c_str(), chosen.c_str())) << Narrow(chosen);
    EXPECT_EQ(L"", afterCancel);
    EXPECT_FALSE(add.IsConfirmed());
}

TEST_F(WhitelistDialog, AnAddDialogEndedByTheClosingEventAddsNothing)
{
    StartMonitor({Entry(1600000000, m_other)});
    CDlgWhiteList dlg(PageModuleContext(), services);
    dlg.SetSettings(&settings);
    popuptest::RowAdditionWatch inserts;
    int state = 0;
    int insertsBefore = -1;
    const INT_PTR result = Run(dlg, [&](HWND window) {
        switch (state) {
        case 0:
            if (!Loaded()) return false;
            insertsBefore = inserts.Added();
            PostClick(GetDlgItem(window, IDC_BTN_ADD));
            state = 1;
            return false;
        default: {
            HWND add = FindDialogOwnedBy(window);
            if (!add) return false;
            // A valid path typed, but the page goes away before 确定.
            SetDlgItemTextW(add, IDC_EDIT_PATH, m_program.c_str());
            popuptest::EndPageLifetime();
            return true;
        }
        }
    });
    EXPECT_EQ(1, result) << "the closing event ends the whitelist dialog too";
    EXPECT_EQ(insertsBefore, inserts.Added()) << "no row was added";
    EXPECT_EQ(MessageSequence({ReceivedCommand(kCmdUpdateWhitelist, 0)}), monitor->Received());
    EXPECT_EQ(1u, monitor->Whitelist().size());
}

TEST_F(WhitelistDialog, OpeningAndClosingBothDialogsLeaksNothing)
{
    StartMonitor(ThreeEntries());
    // One run: the rows with their icons loaded, the add dialog opened and
    // cancelled, the whitelist closed.
    // Returns whether the run got to its end: both dialogs opened and closed.
    auto once = [&] {
        CDlgWhiteList dlg(PageModuleContext(), services);
        dlg.SetSettings(&settings);
        monitor->ClearReceived();
        int state = 0;
        bool closed = false;
        const INT_PTR result = Run(dlg, [&](HWND window) {
            HWND add = FindDialogOwnedBy(window);
            switch (state) {
            case 0:
                if (!Loaded()) return false;
                RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                PostClick(GetDlgItem(window, IDC_BTN_ADD));
                state = 1;
                return false;
            case 1:
                if (!add) return false;
                RedrawWindow(add, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                uitest::Click(GetDlgItem(add, IDC_BTN_CANCEL));
                state = 2;
                return false;
            default:
                if (add) return false;
                uitest::Click(GetDlgItem(window, IDC_BTN_OK));
                return closed = true;
            }
        });
        return closed && result != popuptest::kWatchdogResult;
    };
    const std::string leak = uitest::LeakAcrossBatches({50, 50}, [&](int runs) {
        int done = 0;
        for (int i = 0; i < runs && !HasFailure(); ++i) done += once() ? 1 : 0;
        return done;
    });
    EXPECT_EQ("", leak);
}

}  // namespace
