// The attack counters of the page: the host's counter notices (WM_COPYDATA
// 1000), the event kind they set and its ten seconds, the limit of the
// counts, and the recount from the protection log at the first show and
// after the log dialog cleared the log.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "formats/ArpLog.h"

using namespace uitest;

namespace {

struct Counts {
    uint32_t arp, outgoing, ipConflict;
    bool operator==(const Counts& o) const
    {
        return arp == o.arp && outgoing == o.outgoing && ipConflict == o.ipConflict;
    }
};

std::ostream& operator<<(std::ostream& out, const Counts& c)
{
    return out << '{' << c.arp << ", " << c.outgoing << ", " << c.ipConflict << '}';
}

ArpLogRecord LogRecord(uint32_t kind, uint32_t count, uint8_t lastOctet)
{
    ArpLogRecord r;
    r.time = 1700000000 + lastOctet;
    r.kind = kind;
    r.address[0] = 192;
    r.address[1] = 168;
    r.address[2] = 1;
    r.address[3] = lastOctet;  // distinct records, so that none folds into another
    r.count = count;
    return r;
}

bool WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

class CounterPage : public testing::Test {
protected:
    // A protected page; the log, when given, is in place before the first show.
    void Start(const ArpLogList* log = nullptr, PageDialogs* dialogs = nullptr)
    {
        PageServices services;
        services.dialogs = dialogs;
        fixture = std::make_unique<PageFixture>(L"state=1\r\n", MonitorWindow::Options(), services);
        ASSERT_TRUE(fixture->Ready());
        if (log) {
            ASSERT_TRUE(WriteArpLog(*log, LogPath().c_str()));
        }
        ASSERT_TRUE(fixture->CreateAndShow());
        KillTimer(hwnd(), kTimerRepaintCounters);
        KillTimer(hwnd(), kTimerClearEventKind);
    }
    CMainDlg& page() { return fixture->Page(); }
    HWND hwnd() { return page().m_hWnd; }
    std::wstring LogPath() { return fixture->Tree().Ostrel() + L"arp.log"; }
    Counts Shown() { return {page().Picture().arpCount, page().Picture().outgoingCount, page().Picture().ipConflictCount}; }
    // Killing a timer that runs succeeds; the timer is gone afterwards.
    bool TimerWasRunning(UINT_PTR id) { return KillTimer(hwnd(), id) != FALSE; }

    LRESULT Notice(ULONG_PTR code, const void* data, DWORD size)
    {
        COPYDATASTRUCT block = {code, size, const_cast<void*>(data)};
        return SendMessageW(hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block));
    }
    LRESULT Notice(uint32_t arp, uint32_t outgoing, uint32_t ipConflict, uint32_t dns)
    {
        // Little-endian on the wire, as the host writes it.
        const uint32_t values[4] = {arp, outgoing, ipConflict, dns};
        uint8_t bytes[16];
        for (int i = 0; i < 4; ++i)
            for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(values[i] >> (8 * b));
        return Notice(kDataAttackCounters, bytes, sizeof bytes);
    }

    std::unique_ptr<PageFixture> fixture;
};

TEST_F(CounterPage, NoticesSetTheCountsAndTheKindOfTheFirstCountThatChanged)
{
    // Each case starts from counts 0 and no kind; a notice before the one
    // checked sets the counts it compares with, and its kind is cleared
    // again unless the case keeps it.
    struct Case {
        const char* what;
        uint32_t before[4];
        bool keepKind;
        uint32_t notice[4];
        Counts after;
        int kind;
    };
    const Case cases[] = {
        {"ARP and DNS add up", {0, 0, 0, 0}, false, {5, 0, 0, 2}, {7, 0, 0}, kInterceptArpAttack},
        {"only IP conflicts", {7, 0, 0, 0}, false, {7, 0, 1, 0}, {7, 0, 1}, kInterceptIpConflict},
        {"ARP and IP conflicts", {7, 0, 1, 0}, false, {8, 0, 2, 0}, {8, 0, 2}, kInterceptArpAttack},
        {"IP conflicts before outgoing", {0, 0, 0, 0}, false, {0, 3, 4, 0}, {0, 3, 4}, kInterceptIpConflict},
        {"only outgoing", {0, 3, 4, 0}, false, {0, 4, 4, 0}, {0, 4, 4}, kInterceptOutgoingAttack},
        {"nothing changed keeps the kind", {0, 2, 3, 0}, true, {0, 2, 3, 0}, {0, 2, 3},
         kInterceptIpConflict},
        {"above the limit", {0, 0, 0, 0}, false, {1000000, 1000000, 4000000000u, 0},
         {999999, 999999, 999999}, kInterceptArpAttack},
        {"above the limit and unchanged is no new attack", {1000000, 0, 2000000, 0}, false,
         {1000000, 0, 2000000, 0}, {999999, 0, 999999}, kInterceptNone},
        {"above the limit and grown is a new attack", {1000000, 0, 0, 0}, false, {999999, 0, 0, 2},
         {999999, 0, 0}, kInterceptArpAttack},
        {"a sum past the uint32 range does not wrap", {0, 0, 0, 0}, false, {0xFFFFFFFFu, 0, 0, 2},
         {999999, 0, 0}, kInterceptArpAttack},
    };
    Start();
    for (const Case& c : cases) {
        Notice(0, 0, 0, 0);
        Notice(c.before[0], c.before[1], c.before[2], c.before[3]);
        if (!c.keepKind) SendMessageW(hwnd(), WM_TIMER, kTimerClearEventKind, 0);
        KillTimer(hwnd(), kTimerRepaintCounters);
        KillTimer(hwnd(), kTimerClearEventKind);
        EXPECT_EQ(1, Notice(c.notice[0], c.notice[1], c.notice[2], c.notice[3])) << c.what;
        EXPECT_EQ(c.after, Shown()) << c.what;
        EXPECT_EQ(c.kind, page().Picture().eventKind) << c.what;
        // Every notice restarts the counter repaint and the kind's ten seconds.
        EXPECT_TRUE(TimerWasRunning(kTimerRepaintCounters)) << c.what;
        EXPECT_TRUE(TimerWasRunning(kTimerClearEventKind)) << c.what;
    }
}

TEST_F(CounterPage, TheKindFallsBackToNothingWhenItsTenSecondsRunOut)
{
    Start();
    Notice(5, 0, 0, 2);
    ASSERT_EQ(kInterceptArpAttack, page().Picture().eventKind);
    SendMessageW(hwnd(), WM_TIMER, kTimerClearEventKind, 0);
    EXPECT_EQ(kInterceptNone, page().Picture().eventKind);
    EXPECT_EQ((Counts{7, 0, 0}), Shown());
    EXPECT_FALSE(TimerWasRunning(kTimerClearEventKind)) << "the timer fires once";
}

// Anything but 16 bytes of code 1000 is answered with 1 and changes nothing.
TEST_F(CounterPage, OtherBlocksAreAnsweredAndIgnored)
{
    Start();
    std::vector<uint8_t> big(64 * 1024, 0x11);
    struct Case {
        const char* what;
        ULONG_PTR code;
        const void* data;
        DWORD size;
    };
    const Case cases[] = {
        {"empty", kDataAttackCounters, big.data(), 0},
        {"15 bytes", kDataAttackCounters, big.data(), 15},
        {"17 bytes", kDataAttackCounters, big.data(), 17},
        {"64 KiB", kDataAttackCounters, big.data(), 64 * 1024},
        {"no data", kDataAttackCounters, nullptr, 16},
        {"another code", kDataMacFound, big.data(), 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(1, Notice(c.code, c.data, c.size)) << c.what;
        EXPECT_EQ((Counts{0, 0, 0}), Shown()) << c.what;
        EXPECT_EQ(kInterceptNone, page().Picture().eventKind) << c.what;
        EXPECT_FALSE(TimerWasRunning(kTimerRepaintCounters)) << c.what;
        EXPECT_FALSE(TimerWasRunning(kTimerClearEventKind)) << c.what;
    }
    EXPECT_EQ(1, SendMessageW(hwnd(), WM_COPYDATA, 0, 0)) << "no block at all";
}

// The first show counts the log by kind, DNS spoofing with the ARP
// attacks, without the counter repaint; unknown kinds are skipped.
TEST_F(CounterPage, TheFirstShowCountsTheLogByKind)
{
    const ArpLogList log = {LogRecord(kArpLogKindArpInbound, 3, 1), LogRecord(kArpLogKindDnsSpoofing, 4, 2),
                            LogRecord(kArpLogKindArpOutbound, 5, 3), LogRecord(kArpLogKindIpConflict, 6, 4),
                            LogRecord(9, 100, 5)};
    fixture = std::make_unique<PageFixture>(L"state=1\r\n");
    ASSERT_TRUE(fixture->Ready());
    ASSERT_TRUE(WriteArpLog(log, LogPath().c_str()));
    ASSERT_TRUE(fixture->CreateAndShow());
    EXPECT_EQ((Counts{7, 5, 6}), Shown());
    EXPECT_FALSE(TimerWasRunning(kTimerRepaintCounters));
    EXPECT_EQ(kInterceptNone, page().Picture().eventKind);
}

// A recount from the log keeps each count at 999999 at most, also when its
// records add up to more.
TEST_F(CounterPage, ARecountFromTheLogIsLimitedTo999999)
{
    const ArpLogList log = {LogRecord(kArpLogKindArpInbound, 600000, 1),
                            LogRecord(kArpLogKindDnsSpoofing, 400000, 2),
                            LogRecord(kArpLogKindArpOutbound, 999999, 3),
                            LogRecord(kArpLogKindIpConflict, 999998, 4),
                            LogRecord(kArpLogKindIpConflict, 2, 5)};
    Start(&log);
    EXPECT_EQ((Counts{999999, 999999, 999999}), Shown());
    ASSERT_TRUE(WriteArpLog({LogRecord(kArpLogKindIpConflict, 999998, 6)}, LogPath().c_str()));
    page().ReloadCountersFromLog(false);
    EXPECT_EQ((Counts{0, 0, 999998}), Shown());
}

TEST_F(CounterPage, ALogThatCannotBeReadCountsNothing)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;  // empty: no file
    };
    const Case cases[] = {
        {"missing", {}},
        {"another version", {7, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        fixture = std::make_unique<PageFixture>(L"state=1\r\n");
        ASSERT_TRUE(fixture->Ready());
        if (!c.bytes.empty()) {
            ASSERT_TRUE(WriteBytes(LogPath(), c.bytes)) << c.what;
        }
        ASSERT_TRUE(fixture->CreateAndShow());
        page().SetCounts({5, 0, 0});
        page().ReloadCountersFromLog(false);
        EXPECT_EQ((Counts{0, 0, 0}), Shown()) << c.what;
        fixture.reset();
    }
}

// After the log dialog cleared the log the page counts it again and
// repaints the counters; a dialog that did not clear it changes nothing.
struct ClearingLogDialog final : ModuleDialogsBut {
    using ModuleDialogsBut::ModuleDialogsBut;
    std::wstring logPath;
    bool clears = false;
    INT_PTR Log(HWND, ProtectionSettings*, bool& cleared) override
    {
        if (clears) WriteArpLog({LogRecord(kArpLogKindIpConflict, 2, 9)}, logPath.c_str());
        cleared = clears;
        return 1;
    }
};

TEST_F(CounterPage, AClearedLogIsCountedAgain)
{
    SystemPageServices system;
    ClearingLogDialog dialogs{system.ForDialogs()};  // runs no dialog of the module
    for (bool clears : {false, true}) {
        const ArpLogList log = {LogRecord(kArpLogKindArpInbound, 3, 1)};
        Start(&log, &dialogs);
        ASSERT_EQ((Counts{3, 0, 0}), Shown());
        dialogs.logPath = LogPath();
        dialogs.clears = clears;
        SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(IDC_LNK_LOG, STN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hwnd(), IDC_LNK_LOG)));
        const Counts expected = clears ? Counts{0, 0, 2} : Counts{3, 0, 0};
        EXPECT_EQ(expected, Shown()) << clears;
        EXPECT_EQ(clears, TimerWasRunning(kTimerRepaintCounters)) << clears;
        fixture.reset();
    }
}

}  // namespace
