// The protection log dialog end to end: the dialog of the built module, the
// monitor stand-in on a thread of its own keeping the log and writing it on
// 102, and the page's log file in a staged install tree. Each test drives
// the modal dialog from timers of its own modal loop.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LogFixtures.h"
#include "LogWriterPeer.h"
#include "PopupTestSupport.h"
#include "ResourceCounts.h"
#include "Staging.h"
#include "UiTest.h"
#include "dialogs/DlgLog.h"
#include "dialogs/ListRows.h"
#include "PeerConversions.h"
#include "protocol/HostCommands.h"
#include "monitor/MonitorWindow.h"
#include "res/resource.h"

namespace {

using logfixtures::Attack;
using popuptest::ModalScript;
using uitest::Describe;
using uitest::TestParent;

constexpr int kColumns = 7;
constexpr int kCountColumn = 6;
constexpr int kAddressColumn = 2;
constexpr int kTimeColumn = 0;
const std::vector<uint8_t> kEmptyLog = {2, 0, 0, 0};

int64_t Now()
{
    return static_cast<int64_t>(_time64(nullptr));
}

// The rows of the dialog's list, in the order shown.
std::vector<const _LVITEM_LOG*> Rows(HWND dlg)
{
    std::vector<const _LVITEM_LOG*> rows;
    const CDVListView* list = popuptest::ListOf(dlg);
    for (int i = 0, count = list ? list->GetRowCount() : 0; i < count; ++i)
        rows.push_back(static_cast<const _LVITEM_LOG*>(list->GetRowData(i)));
    return rows;
}

std::vector<std::wstring> ColumnTexts(HWND dlg, int column)
{
    std::vector<std::wstring> texts;
    for (const _LVITEM_LOG* row : Rows(dlg)) texts.push_back(*row->ColumnText(column));
    return texts;
}

// A real click on a column's header item: press and release in its middle.
void ClickHeader(HWND dlg, int column)
{
    HWND header = reinterpret_cast<HWND>(SendMessageW(GetDlgItem(dlg, IDC_LIST), LVM_GETHEADER, 0, 0));
    RECT rc = {};
    SendMessageW(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&rc));
    const LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
}

RECT RectInParent(HWND control)
{
    RECT rc = {};
    GetWindowRect(control, &rc);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// The local time of day or date of a record time, worked out through the
// system's file-time conversions rather than the C library's.
std::wstring LocalText(int64_t time, bool date)
{
    ULARGE_INTEGER ticks;
    ticks.QuadPart = static_cast<ULONGLONG>(time + 11644473600LL) * 10000000ULL;
    FILETIME utc = {ticks.LowPart, ticks.HighPart}, local = {};
    SYSTEMTIME st = {};
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &st);
    wchar_t text[16];
    if (date)
        swprintf(text, 16, L"%04u-%02u-%02u", st.wYear, st.wMonth, st.wDay);
    else
        swprintf(text, 16, L"%02u:%02u:%02u", st.wHour, st.wMinute, st.wSecond);
    return text;
}

class LogDialog : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(popuptest::BeginPageLifetime()) << "the staged page module does not start";
        ASSERT_EQ(nullptr, FindWindowW(kHostWindowClass, nullptr)) << "a monitor is already running";
        SetWindowPos(parent, nullptr, 20, 20, 700, 560, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void TearDown() override
    {
        monitor.reset();
    }

    std::wstring LogPath() const { return tree.Ostrel() + L"arp.log"; }

    // A monitor that keeps these records and writes them to the page's log
    // file on 102; without logFile it writes nothing.
    void StartMonitor(const ArpLogList& records, bool logFile = true, LRESULT clearReply = 1)
    {
        MonitorWindow::Options options;
        if (logFile) options.log.logFile = LogPath();
        options.log.records = ToPeer(records);
        options.clearLogReply = clearReply;
        monitor = std::make_unique<MonitorThread>(options);
        ASSERT_NE(nullptr, monitor->Host());
    }

    size_t Received(UINT code) const
    {
        size_t n = 0;
        for (const ReceivedMessage& m : monitor->Received())
            if (m.message == kMsgHostCommand && m.wParam == code) ++n;
        return n;
    }

    // Runs the dialog; step is called with the dialog once the first load
    // is done (the monitor got 102, or for a dialog without settings its
    // load timer has passed) until it returns true.
    INT_PTR Run(CDlgLog& dlg, const std::function<bool(HWND)>& step, UINT timeoutMs = 8000)
    {
        bool loaded = false;
        ModalScript script(parent, [&](HWND dialog) {
            if (!loaded) {
                const bool asked = monitor && Received(kCmdUpdateLog) > 0;
                loaded = asked || (!monitor && ++m_polls > 10);
                if (!loaded) return false;
                uitest::PumpPending();
            }
            return step(dialog);
        }, timeoutMs);
        m_polls = 0;
        const INT_PTR result = dlg.DoModal(parent);
        EXPECT_FALSE(script.WatchdogFired()) << "the dialog had to be ended from outside";
        return result;
    }

    static bool Close(HWND dlg)
    {
        SendMessageW(dlg, WM_CLOSE, 0, 0);
        return true;
    }

    // The install tree of the staged module: the dialog reads the log at
    // ..\ostrel\ from the module's folder.
    uitest::StagedTree& tree = popuptest::PageModule().Tree();
    TestParent parent{700, 560};
    ProtectionSettings settings;
    std::unique_ptr<MonitorThread> monitor;
    // The link to the monitor and the clock that the dialogs are made with.
    SystemClock systemClock;
    MonitorHostLink link{systemClock};
    DialogServices services{link, systemClock};

private:
    int m_polls = 0;
};

TEST_F(LogDialog, AsksTheMonitorFirstThenShowsTheFoldedLogNewestFirst)
{
    const int64_t t = 1700000000;
    StartMonitor({Attack(t, 1, 23, 12, L"WORKSTATION-07", nullptr),
                  Attack(t + 100, 2, 100, 5, nullptr, L"C:\\Tools\\netcut.exe"),
                  Attack(t + 50, 1, 23, 30, L"WORKSTATION-07", nullptr),  // folds into the first
                  Attack(t + 200, 3, 88, 1, L"LAPTOP", nullptr)});
    CDlgLog dlg(PageModuleContext(), services);
    dlg.SetSettings(&settings);
    const INT_PTR result = Run(dlg, [&](HWND d) {
        EXPECT_EQ((MessageSequence{ReceivedCommand(kCmdUpdateLog, 0)}), monitor->Received());
        EXPECT_EQ(L"防护日志", uitest::GetText(d));
        RECT window = {};
        GetWindowRect(d, &window);
        EXPECT_EQ(620, window.right - window.left);
        EXPECT_EQ(500, window.bottom - window.top);
        EXPECT_EQ(Describe({2, 33, 618, 447}), Describe(RectInParent(GetDlgItem(d, IDC_LIST))));
        EXPECT_EQ(Describe({390, 462, 510, 486}),
                  Describe(RectInParent(GetDlgItem(d, IDC_BTN_CLEAR_LOG))));
        EXPECT_EQ(Describe({530, 462, 590, 486}),
                  Describe(RectInParent(GetDlgItem(d, IDC_BTN_REFRESH))));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_BTN_CLEAR_LOG)));

        const auto rows = Rows(d);
        EXPECT_EQ(3u, rows.size());
        if (rows.size() != 3) return Close(d);
        const std::vector<std::wstring> newestFirst[] = {
            {LocalText(t + 200, true), L"IP冲突攻击", L"192.168.1.88", L"00-1A-2B-3C-4D-58",
             L"LAPTOP", L"", L"1"},
            {LocalText(t + 100, true), L"ARP对外攻击", L"192.168.1.100", L"00-1A-2B-3C-4D-64", L"",
             L"C:\\Tools\\netcut.exe", L"5"},
            {LocalText(t, true), L"ARP入侵攻击", L"192.168.1.23", L"00-1A-2B-3C-4D-17",
             L"WORKSTATION-07", L"", L"42"},
        };
        for (size_t r = 0; r < 3; ++r)
            for (int c = 0; c < kColumns; ++c)
                EXPECT_EQ(newestFirst[r][c], *rows[r]->ColumnText(c)) << "row " << r << " column " << c;
        EXPECT_EQ(t, rows[2]->m_nTime);
        // Type-ahead finds rows by their kind text.
        EXPECT_EQ(std::wstring(L"ARP入侵攻击"), rows[2]->GetSearchKey());
        RECT item = {LVIR_BOUNDS, 0, 0, 0};
        SendMessageW(GetDlgItem(d, IDC_LIST), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(48, item.bottom - item.top);
        return Close(d);
    });
    EXPECT_EQ(2, result);
    EXPECT_FALSE(dlg.IsLogCleared());
    // The read folded the file as well.
    ArpLogList folded;
    ASSERT_TRUE(LoadArpLogRecords(folded, LogPath().c_str()));
    EXPECT_EQ(3u, folded.size());
}

TEST_F(LogDialog, ShowsTheTimeOfDayForTodayAndTheDateBeforeAndTheKindTexts)
{
    struct Case {
        int64_t time;
        uint32_t kind;
        std::wstring timeText;
        const wchar_t* kindText;
    };
    const int64_t now = Now();
    const int64_t yesterday = now - 24 * 3600;
    const Case cases[] = {
        {now, 1, LocalText(now, false), L"ARP入侵攻击"},
        {yesterday, 2, LocalText(yesterday, true), L"ARP对外攻击"},
        {1000000000, 3, LocalText(1000000000, true), L"IP冲突攻击"},
        {1100000000, 4, LocalText(1100000000, true), L"DNS欺骗攻击"},
        {1200000000, 5, LocalText(1200000000, true), L""},
        {1300000000, 0xFFFFFFFF, LocalText(1300000000, true), L""},
        {-5, 1, L"1970-01-01", L"ARP入侵攻击"},  // before 1970: no local time
    };
    ArpLogList records;
    uint8_t host = 1;
    for (const Case& c : cases) records.push_back(Attack(c.time, c.kind, host++, 1));
    StartMonitor(records);
    CDlgLog dlg(PageModuleContext(), services);
    dlg.SetSettings(&settings);
    Run(dlg, [&](HWND d) {
        // Newest first: the table's order is rearranged by time.
        const auto rows = Rows(d);
        EXPECT_EQ(std::size(cases), rows.size());
        for (const Case& c : cases) {
            bool found = false;
            for (const _LVITEM_LOG* row : rows) {
                if (row->m_nTime != c.time) continue;
                found = true;
                EXPECT_EQ(c.timeText, *row->ColumnText(0)) << c.time;
                EXPECT_EQ(std::wstring(c.kindText), *row->ColumnText(1)) << c.time;
            }
            EXPECT_TRUE(found) << c.time;
        }
        return Close(d);
    });
}

TEST_F(LogDialog, HeaderClicksSortCountsAsNumbersAndAddressesAsText)
{
    StartMonitor({Attack(1700000001, 1, 1, 9), Attack(1700000002, 1, 2, 10),
                  Attack(1700000003, 1, 3, 100), Attack(1700000004, 1, 4, 2)});
    // Two addresses that order differently as text and as numbers.
    ArpLogList records = ToPage(monitor->Log().Records());
    const uint8_t ten[4] = {10, 0, 0, 1}, nine[4] = {9, 0, 0, 1};
    std::memcpy(records.front().address, ten, 4);
    std::memcpy(std::next(records.begin())->address, nine, 4);
    monitor->Log().SetRecords(ToPeer(records));

    CDlgLog dlg(PageModuleContext(), services);
    dlg.SetSettings(&settings);
    Run(dlg, [&](HWND d) {
        using Texts = std::vector<std::wstring>;
        EXPECT_EQ((Texts{L"2", L"100", L"10", L"9"}), ColumnTexts(d, kCountColumn)) << "newest first";
        ClickHeader(d, kCountColumn);
        EXPECT_EQ((Texts{L"2", L"9", L"10", L"100"}), ColumnTexts(d, kCountColumn));
        ClickHeader(d, kCountColumn);
        EXPECT_EQ((Texts{L"100", L"10", L"9", L"2"}), ColumnTexts(d, kCountColumn));
        ClickHeader(d, kAddressColumn);
        EXPECT_EQ((Texts{L"10.0.0.1", L"192.168.1.3", L"192.168.1.4", L"9.0.0.1"}),
                  ColumnTexts(d, kAddressColumn));
        ClickHeader(d, kTimeColumn);
        EXPECT_EQ((Texts{L"9", L"10", L"100", L"2"}), ColumnTexts(d, kCountColumn)) << "oldest first";
        return Close(d);
    });
}

TEST_F(LogDialog, RefreshAsksTheMonitorAgainAndShowsTheLogAsItIsNow)
{
    StartMonitor({Attack(1700000001, 1, 1, 9)});
    CDlgLog dlg(PageModuleContext(), services);
    dlg.SetSettings(&settings);
    Run(dlg, [&](HWND d) {
        EXPECT_EQ(1u, Rows(d).size());
        monitor->Log().AddAttack(ToPeer(Attack(1700000500, 3, 7, 2)));
        uitest::Click(GetDlgItem(d, IDC_BTN_REFRESH));
        EXPECT_EQ(2u, Received(kCmdUpdateLog));
        EXPECT_EQ((std::vector<std::wstring>{L"IP冲突攻击", L"ARP入侵攻击"}), ColumnTexts(d, 1));
        return Close(d);
    });
}

// More records than one screen shows, oldest first: the rows below the
// first screen have made none of their texts but the kind when a sort or a
// search reaches them. Every sort must order them by the texts they show,
// stable from the order before, and type-ahead must find them by kind.
TEST_F(LogDialog, RowsNeverDrawnSortAndSearchByTheTextsTheyShow)
{
    constexpr int kRecords = 40;
    const wchar_t* const kinds[] = {L"ARP入侵攻击", L"ARP对外攻击", L"IP冲突攻击", L"DNS欺骗攻击"};
    const int64_t t = 1700000000;
    ArpLogList records;
    // The rows' texts and, last, their times, newest first.
    std::vector<std::vector<std::wstring>> expected;
    for (int host = 1; host <= kRecords; ++host) {
        // Only the four oldest are DNS spoofing, so they sit at the bottom.
        const uint32_t kind = host <= 4 ? 4 : 1 + host % 3;
        const uint32_t count = host == 7 ? 4294967295u : (host * 37) % 101 + 1;
        records.push_back(Attack(t + host * 60, kind, static_cast<uint8_t>(host), count));
        wchar_t mac[32];
        swprintf(mac, 32, L"00-1A-2B-3C-4D-%02X", host);
        expected.insert(expected.begin(),
                        {LocalText(t + host * 60, true), kinds[kind - 1],
                         L"192.168.1." + std::to_wstring(host), mac, L"PC-1", L"",
                         std::to_wstring(count), std::to_wstring(t + host * 60)});
    }
    auto shown = [](HWND d) {
        std::vector<std::vector<std::wstring>> rows;
        for (const _LVITEM_LOG* row : Rows(d)) {
            rows.emplace_back();
            for (int c = 0; c < kColumns; ++c) rows.back().push_back(*row->ColumnText(c));
            rows.back().push_back(std::to_wstring(row->m_nTime));
        }
        return rows;
    };
    // Times and counts sort as numbers, the other columns as texts.
    auto sortExpected = [&](int column, bool ascending) {
        const size_t key = column == kTimeColumn ? kColumns : column;
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            const int order = key == kColumns || column == kCountColumn
                                  ? (std::stoll(a[key]) > std::stoll(b[key])) -
                                        (std::stoll(a[key]) < std::stoll(b[key]))
                                  : StrCmpIW(a[key].c_str(), b[key].c_str());
            return ascending ? order < 0 : order > 0;
        });
    };
    StartMonitor(records);
    CDlgLog dlg(PageModuleContext(), services);
    dlg.SetSettings(&settings);
    Run(dlg, [&](HWND d) {
        HWND list = GetDlgItem(d, IDC_LIST);
        SendMessageW(list, WM_CHAR, L'D', 0);
        EXPECT_EQ(kRecords - 4, static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM,
                                                              static_cast<WPARAM>(-1), LVNI_SELECTED)))
            << "type-ahead did not find the first DNS row";
        struct Click { int column; bool ascending; };
        const Click clicks[] = {{kAddressColumn, true}, {kCountColumn, true}, {kCountColumn, false},
                                {3, true}, {1, true}, {kTimeColumn, true}};
        for (const Click& click : clicks) {
            ClickHeader(d, click.column);
            sortExpected(click.column, click.ascending);
            EXPECT_EQ(expected, shown(d)) << "sorted by column " << click.column;
            // Drawn after the sort: what the first screen shows then.
            InvalidateRect(list, nullptr, FALSE);
            UpdateWindow(list);
            EXPECT_EQ(expected, shown(d)) << "drawn after sorting by column " << click.column;
        }
        return Close(d);
    });
}

enum class Answer { Ok, Cancel, CloseBox };

struct ClearCase {
    const char* name;
    bool monitorRuns;
    LRESULT reply;          // the monitor's answer to 103
    Answer answer;          // to the question
    bool asksMonitor;       // 103 sent
    bool cleared;
    bool failureShown;
};

const ClearCase kClearCases[] = {
    {"confirmed and cleared", true, 1, Answer::Ok, true, true, false},
    {"cancelled", true, 1, Answer::Cancel, false, false, false},
    {"question closed", true, 1, Answer::CloseBox, false, false, false},
    {"refused by the monitor", true, 0, Answer::Ok, true, false, true},
    {"no monitor", false, 0, Answer::Ok, false, false, true},
};

TEST_F(LogDialog, ClearingAsksFirstAndForgetsTheRowsOnlyWhenTheMonitorConfirms)
{
    for (const ClearCase& c : kClearCases) {
        SCOPED_TRACE(c.name);
        const ArpLogList records = {Attack(1700000001, 1, 1, 9), Attack(1700000002, 4, 2, 3)};
        if (c.monitorRuns) {
            StartMonitor(records, true, c.reply);
        } else {
            monitor.reset();
            ASSERT_TRUE(WriteArpLog(records, LogPath().c_str()));
        }
        CDlgLog dlg(PageModuleContext(), services);
        dlg.SetSettings(&settings);
        int stage = 0;
        bool sawFailure = false;
        Run(dlg, [&](HWND d) {
            HWND clear = GetDlgItem(d, IDC_BTN_CLEAR_LOG);
            HWND box = popuptest::FindDialogOwnedBy(d);
            switch (stage) {
            case 0:
                EXPECT_EQ(2u, Rows(d).size());
                PostMessageW(clear, BM_CLICK, 0, 0);
                stage = 1;
                return false;
            case 1:  // the question: OK and Cancel
                if (!box) return false;
                EXPECT_TRUE(uitest::IsShown(GetDlgItem(box, IDC_BTN_CANCEL)));
                if (c.answer == Answer::Ok) PostMessageW(GetDlgItem(box, IDC_BTN_OK), BM_CLICK, 0, 0);
                if (c.answer == Answer::Cancel) PostMessageW(GetDlgItem(box, IDC_BTN_CANCEL), BM_CLICK, 0, 0);
                if (c.answer == Answer::CloseBox) PostMessageW(box, WM_CLOSE, 0, 0);
                stage = 2;
                return false;
            case 2:  // the question is gone; a failure notice has OK only
                if (box && uitest::IsShown(GetDlgItem(box, IDC_BTN_CANCEL))) return false;
                if (box) {
                    sawFailure = true;
                    PostMessageW(GetDlgItem(box, IDC_BTN_OK), BM_CLICK, 0, 0);
                    return false;
                }
                if (c.failureShown && !sawFailure) return false;
                EXPECT_EQ(c.cleared ? 0u : 2u, Rows(d).size());
                EXPECT_EQ(!c.cleared, IsWindowEnabled(clear) != FALSE);
                return Close(d);
            }
            return true;
        });
        EXPECT_EQ(c.cleared, dlg.IsLogCleared());
        EXPECT_EQ(c.failureShown, sawFailure);
        if (c.monitorRuns) {
            EXPECT_EQ(c.asksMonitor ? 1u : 0u, Received(kCmdClearLog));
            if (c.cleared) {
                EXPECT_EQ(kEmptyLog, logfixtures::FileBytes(LogPath()));
            }
        }
        monitor.reset();
    }
}

// A version-2 log with one record whose machine name claims 5000 bytes: no
// field may be longer than the 4096-byte buffer, so the parse stops with
// most of the file unread.
std::vector<uint8_t> DamagedLog()
{
    std::vector<uint8_t> bytes = {2, 0, 0, 0};
    bytes.insert(bytes.end(), 8, 0x11);                // time
    bytes.insert(bytes.end(), {1, 0, 0, 0});           // kind
    bytes.insert(bytes.end(), {192, 168, 1, 5});       // address
    bytes.insert(bytes.end(), {1, 0, 0, 0});           // count
    bytes.insert(bytes.end(), 6, 0xAB);                // MAC
    bytes.insert(bytes.end(), {0x88, 0x13, 0, 0});     // name length 5000
    bytes.insert(bytes.end(), 5000, 'x');
    bytes.insert(bytes.end(), {0, 0, 0, 0});           // program
    return bytes;
}

TEST_F(LogDialog, AnUnreadableLogShowsAnEmptyListWithoutAMessageAndStaysAsItWas)
{
    // A readable log of two records that fold into one: a read would show
    // a row and rewrite the file.
    const ArpLogList foldable = {Attack(1700000001, 1, 1, 9), Attack(1700000002, 1, 1, 3)};
    struct Case {
        const char* name;
        std::vector<uint8_t> file;  // empty: the readable log above, or none when missing
        bool missing;
        bool locked;                // held open without sharing while the dialog reads
        bool withSettings;
    };
    const Case cases[] = {
        {"missing", {}, true, false, true},
        {"locked", {}, false, true, true},
        {"damaged", DamagedLog(), false, false, true},
        {"version 1", {1, 0, 0, 0, 0x11, 0x22}, false, false, true},
        {"version 3", {3, 0, 0, 0}, false, false, true},
        {"no settings handed over", {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(LogPath().c_str());
        if (!c.file.empty()) {
            ASSERT_TRUE(logfixtures::PutFileBytes(LogPath(), c.file));
        } else if (!c.missing) {
            ASSERT_TRUE(WriteArpLog(foldable, LogPath().c_str()));
        }
        const std::vector<uint8_t> before = logfixtures::FileBytes(LogPath());
        HANDLE lock = c.locked ? CreateFileW(LogPath().c_str(), GENERIC_READ, 0, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                               : INVALID_HANDLE_VALUE;
        ASSERT_EQ(c.locked, lock != INVALID_HANDLE_VALUE);
        CDlgLog dlg(PageModuleContext(), services);
        if (c.withSettings) {
            StartMonitor({}, false);
            dlg.SetSettings(&settings);
        }
        Run(dlg, [&](HWND d) {
            EXPECT_TRUE(Rows(d).empty());
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_BTN_CLEAR_LOG)));
            EXPECT_EQ(nullptr, popuptest::FindDialogOwnedBy(d)) << "a message was shown";
            return Close(d);
        });
        if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
        EXPECT_EQ(before, logfixtures::FileBytes(LogPath()));
        if (monitor) {
            EXPECT_EQ((MessageSequence{ReceivedCommand(kCmdUpdateLog, 0)}), monitor->Received());
        }
        monitor.reset();
    }
}

TEST_F(LogDialog, OpeningItTwoHundredTimesLeaksNoObjects)
{
    StartMonitor({Attack(1700000001, 1, 1, 9), Attack(1700000002, 2, 2, 3),
                  Attack(1700000003, 3, 3, 1)});
    // Returns how many of the runs showed the rows and were closed by the user.
    auto openAndClose = [&](int times) {
        int done = 0;
        for (int i = 0; i < times && !HasFailure(); ++i) {
            monitor->ClearReceived();
            CDlgLog dlg(PageModuleContext(), services);
            dlg.SetSettings(&settings);
            bool closed = false;
            const INT_PTR result = Run(dlg, [&](HWND d) {
                if (Rows(d).size() != 3) return false;
                uitest::Click(GetDlgItem(d, IDC_BTN_REFRESH));
                return closed = Close(d);
            });
            done += closed && result != popuptest::kWatchdogResult ? 1 : 0;
        }
        return done;
    };
    // The skin and the system's caches are made once, in the warm-up.
    EXPECT_EQ("", uitest::LeakAcrossBatches({50, 50}, openAndClose));
}

// The service appends in a tight loop from a process of its own while the
// user keeps pressing "刷新": 500 refreshes that read and rewrite the log,
// and afterwards the log still holds every record the service wrote.
TEST_F(LogDialog, RefreshingWhileTheServiceAppendsLosesNoRecord)
{
    StartMonitor({}, false);  // answers 102 without writing the log itself
    ASSERT_TRUE(logfixtures::PutFileBytes(LogPath(), kEmptyLog));
    logwriter::Writer writer(LogPath());
    ASSERT_TRUE(writer.Started());
    ASSERT_TRUE(writer.AwaitFirstRecord()) << "the log writer appended nothing";
    CDlgLog dlg(PageModuleContext(), services);
    dlg.SetSettings(&settings);
    int shown = 0;
    Run(dlg, [&](HWND d) {
        // A refresh that found the log held by the writer shows no rows. The
        // bound only keeps a page that never reads the log from running on.
        const DWORD start = GetTickCount();
        while (shown < 500 && writer.Running() && GetTickCount() - start < 240000) {
            uitest::Click(GetDlgItem(d, IDC_BTN_REFRESH));
            if (!Rows(d).empty()) ++shown;
        }
        return Close(d);
    }, 270000);
    uint32_t appended = 0;
    ASSERT_TRUE(writer.Stop(&appended));
    EXPECT_EQ(500, shown) << "the log could not be read often enough";
    EXPECT_GT(appended, 100u) << "the writer hardly got in";
    EXPECT_TRUE(logwriter::HoldsFolded(LogPath(), logwriter::AppendedRecords(appended)))
        << appended << " records appended";
}

}  // namespace
