// The monitor keeps the protection log like the protection service: it
// appends its new records to arp.log on HostCommand 102, empties the log on
// a confirmed 103, and plays an attack script as log records and counter
// notices to the page window that registered with 401. Each file is read
// back with the page's own reader.
#include <gtest/gtest.h>
#include <windows.h>

#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "CopyDataReceiver.h"
#include "LogFixtures.h"
#include "PeerConversions.h"
#include "Staging.h"
#include "UiTest.h"
#include "frame/HostLink.h"
#include "monitor/MonitorLog.h"
#include "monitor/MonitorWindow.h"
#include "monitor/TrayOptions.h"

using namespace uitest;
using logfixtures::Attack;
using logfixtures::SameRecords;

namespace {

constexpr DWORD kWaitMs = 5000;
const std::vector<uint8_t> kEmptyLog = {2, 0, 0, 0};

int32_t HandleValue(HWND hwnd)
{
    return static_cast<int32_t>(reinterpret_cast<INT_PTR>(hwnd));
}

class CompanionMonitorLog : public testing::Test {
protected:
    std::wstring LogPath() const { return tree.Ostrel() + L"arp.log"; }

    MonitorWindow::Options WithLog(const ArpLogList& records)
    {
        MonitorWindow::Options options;
        options.log.logFile = LogPath();
        options.log.records = ToPeer(records);
        return options;
    }

    // What the page's reader finds in the log now.
    ArpLogList ReadBack() const
    {
        ArpLogList read;
        EXPECT_TRUE(ReadArpLog(read, LogPath().c_str()));
        return read;
    }

    StagedTree tree;
    MonitorHostLink link;  // sends as the page does
};

// Distinct records of every shape: absent and present names, a kind
// without a text.
const ArpLogList kRecords = {
    Attack(1700000000, 1, 23, 12, L"WORKSTATION-07", nullptr),
    Attack(1700000100, 2, 100, 5, nullptr, L"C:\\Tools\\netcut.exe"),
    Attack(1700000200, 5, 7, 1, nullptr, nullptr),
};

TEST_F(CompanionMonitorLog, WritesItsRecordsOnUpdateForThePagesReader)
{
    MonitorThread monitor(WithLog(kRecords));
    ASSERT_NE(nullptr, monitor.Host());
    EXPECT_TRUE(logfixtures::FileBytes(LogPath()).empty()) << "nothing is written before 102";
    link.SendHostCommand(peer::kCmdUpdateLog, 0);
    EXPECT_TRUE(SameRecords(kRecords, ReadBack()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((LogPath() + L".new").c_str()));
}

// Like the service, the monitor only ever appends what it has not written
// yet: the page's folding of the file stays, and a new attack lands behind
// it, where the page's next read folds it in.
TEST_F(CompanionMonitorLog, AppendsOnlyTheRecordsItHasNotWrittenYet)
{
    ArpLogList repeated = kRecords;
    repeated.push_back(Attack(1700000300, 1, 23, 3, L"WORKSTATION-07", nullptr));
    MonitorThread monitor(WithLog(repeated));
    ASSERT_NE(nullptr, monitor.Host());
    link.SendHostCommand(peer::kCmdUpdateLog, 0);
    ArpLogList folded = kRecords;
    folded.front().count = 15;
    EXPECT_TRUE(SameRecords(folded, ReadBack()));  // the page's reader rewrote it folded
    const std::vector<uint8_t> compacted = logfixtures::FileBytes(LogPath());

    link.SendHostCommand(peer::kCmdUpdateLog, 0);
    EXPECT_EQ(compacted, logfixtures::FileBytes(LogPath())) << "nothing new, nothing written";

    const ArpLogRecord later = Attack(1700000400, 1, 23, 4, L"WORKSTATION-07", nullptr);
    monitor.Log().AddAttack(ToPeer(later));
    link.SendHostCommand(peer::kCmdUpdateLog, 0);
    std::vector<uint8_t> expected = compacted;
    const std::vector<uint8_t> appended = peer::LogRecordBytes(ToPeer(later));
    expected.insert(expected.end(), appended.begin(), appended.end());
    EXPECT_EQ(expected, logfixtures::FileBytes(LogPath()));
    folded.front().count = 19;
    EXPECT_TRUE(SameRecords(folded, ReadBack()));
}

// A log that is new, or was left empty, gets the version before the records.
TEST_F(CompanionMonitorLog, StartsANewOrEmptyLogWithTheVersion)
{
    for (bool emptyFileThere : {false, true}) {
        SCOPED_TRACE(emptyFileThere ? "empty file" : "no file");
        DeleteFileW(LogPath().c_str());
        if (emptyFileThere) {
            ASSERT_TRUE(logfixtures::PutFileBytes(LogPath(), {}));
        }
        MonitorThread monitor(WithLog(kRecords));
        ASSERT_NE(nullptr, monitor.Host());
        link.SendHostCommand(peer::kCmdUpdateLog, 0);
        EXPECT_EQ(peer::LogFileBytes(ToPeer(kRecords)), logfixtures::FileBytes(LogPath()));
    }
}

// While another process holds the log without sharing (as the page does
// while it reads and folds it), the monitor waits for it instead of
// losing its records; the wait is bounded, and what it could not write
// goes out at the next update.
TEST_F(CompanionMonitorLog, WaitsForALogHeldByAnotherProcessAndWritesLaterWhenItStaysHeld)
{
    MonitorThread monitor(WithLog(kRecords));
    ASSERT_NE(nullptr, monitor.Host());
    ASSERT_TRUE(logfixtures::PutFileBytes(LogPath(), kEmptyLog));
    HANDLE held = CreateFileW(LogPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);

    // Let go of the file while the monitor is waiting for it.
    std::thread update([&] {
        SendMessageTimeoutW(monitor.Host(), peer::kMsgHostCommand, peer::kCmdUpdateLog, 0,
                            SMTO_BLOCK, 10000, nullptr);
    });
    ASSERT_TRUE(PumpUntil([&] { return monitor.Received().size() == 1; }, kWaitMs));
    CloseHandle(held);
    update.join();
    EXPECT_TRUE(SameRecords(kRecords, ReadBack()));

    // Held for good: the update gives up (bounded), and the next one writes.
    const ArpLogRecord later = Attack(1700000400, 3, 9, 1, nullptr, nullptr);
    monitor.Log().AddAttack(ToPeer(later));
    held = CreateFileW(LogPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    DWORD_PTR reply = 0;
    EXPECT_NE(0, SendMessageTimeoutW(monitor.Host(), peer::kMsgHostCommand, peer::kCmdUpdateLog,
                                     0, SMTO_BLOCK, 10000, &reply))
        << "the wait for a held file is bounded";
    CloseHandle(held);
    ArpLogList expected = kRecords;
    EXPECT_TRUE(SameRecords(expected, ReadBack()));
    link.SendHostCommand(peer::kCmdUpdateLog, 0);
    expected.push_back(later);
    EXPECT_TRUE(SameRecords(expected, ReadBack()));
}

TEST_F(CompanionMonitorLog, ClearingEmptiesTheLogAndItsCountersOnlyWhenItSaysSo)
{
    struct Case {
        const char* name;
        LRESULT reply;
        bool cleared;
    };
    for (const Case& c : {Case{"confirmed", 1, true}, Case{"refused", 0, false}}) {
        SCOPED_TRACE(c.name);
        MonitorWindow::Options options = WithLog(kRecords);
        options.clearLogReply = c.reply;
        MonitorThread monitor(options);
        ASSERT_NE(nullptr, monitor.Host());
        link.SendHostCommand(peer::kCmdUpdateLog, 0);
        const std::vector<uint8_t> before = logfixtures::FileBytes(LogPath());

        EXPECT_EQ(c.reply, link.SendHostCommand(peer::kCmdClearLog, 0));
        if (c.cleared) {
            EXPECT_EQ(kEmptyLog, logfixtures::FileBytes(LogPath()));
            EXPECT_TRUE(monitor.Log().Records().empty());
            EXPECT_EQ(AttackCounters(), monitor.Log().Counters());
        } else {
            EXPECT_EQ(before, logfixtures::FileBytes(LogPath()));
            EXPECT_TRUE(SameRecords(kRecords, ToPage(monitor.Log().Records())));
            EXPECT_EQ(12u, monitor.Log().Counters().arp);
        }
    }
}

TEST_F(CompanionMonitorLog, PlaysItsAttackScriptAsRecordsAndCounterNoticesToTheRegisteredPage)
{
    // Counting starts from the log it is given: 4 ARP attacks so far.
    MonitorWindow::Options options = WithLog({Attack(1700000000, 1, 9, 4)});
    for (const ArpLogRecord& r : {Attack(0, 1, 23, 2), Attack(0, 4, 1, 3), Attack(0, 2, 100, 5),
                                  Attack(0, 3, 88, 1)})
        options.log.attackScript.push_back({20, ToPeer(r)});
    CopyDataReceiver page;
    // Registered before the first step is due.
    options.log.attackScript.front().delayMs = 300;
    const int64_t start = static_cast<int64_t>(_time64(nullptr));
    MonitorThread monitor(options);
    ASSERT_NE(nullptr, monitor.Host());
    link.SendHostCommand(peer::kCmdRegisterPage, HandleValue(page.hwnd()));

    ASSERT_TRUE(PumpUntil([&] { return page.blocks.size() >= 4; }, kWaitMs))
        << page.blocks.size() << " notices";
    const AttackCounters expected[] = {{6, 0, 0, 0}, {6, 0, 0, 3}, {6, 5, 0, 3}, {6, 5, 1, 3}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0u, page.blocks[i].wParam) << "a data message goes with wParam 0";
        EXPECT_EQ(peer::kDataAttackCounters, page.blocks[i].code);
        EXPECT_EQ(CounterNoticePayload(expected[i]), page.blocks[i].payload);
    }
    EXPECT_EQ((std::vector<uint8_t>{6, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0}),
              page.blocks[3].payload);

    // Every step is in the log, stamped when it was played.
    link.SendHostCommand(peer::kCmdUpdateLog, 0);
    const ArpLogList read = ReadBack();
    ASSERT_EQ(5u, read.size());
    const int64_t end = static_cast<int64_t>(_time64(nullptr));
    auto it = std::next(read.begin());
    for (uint32_t kind : {1u, 4u, 2u, 3u}) {
        EXPECT_EQ(kind, it->kind);
        EXPECT_GE(it->time, start);
        EXPECT_LE(it->time, end);
        ++it;
    }

    // Withdrawn with 402: later attacks are counted but sent to nobody.
    link.SendHostCommand(peer::kCmdUnregisterPage, HandleValue(page.hwnd()));
    EXPECT_EQ(nullptr, monitor.Log().PageWindow());
    EXPECT_FALSE(monitor.Log().AddAttack(ToPeer(Attack(1700000500, 1, 23, 1))));
    EXPECT_EQ(7u, monitor.Log().Counters().arp);
    PumpPending();
    EXPECT_EQ(4u, page.blocks.size());
}

TEST_F(CompanionMonitorLog, ALoopingScriptStartsOverAfterItsLastStep)
{
    MonitorWindow::Options options;
    options.log.attackScript = {{10, ToPeer(Attack(0, 1, 23, 1))}, {10, ToPeer(Attack(0, 3, 88, 1))}};
    options.log.loopScript = true;
    MonitorThread monitor(options);
    ASSERT_NE(nullptr, monitor.Host());
    ASSERT_TRUE(PumpUntil([&] { return monitor.Log().Counters().arp >= 2; }, kWaitMs));
    EXPECT_GE(monitor.Log().Counters().ipConflict, 1u);
}

// ---------------------------------------------------------------------------
// The options of Norvaktray.cfg

TEST(CompanionTrayOptions, TheLogLiesBesideTheProgramAndIsTakenUpAtStart)
{
    struct Case {
        const wchar_t* config;
        const wchar_t* logFile;
        const wchar_t* seedFile;
    };
    const Case cases[] = {
        {L"", L"C:\\T\\arp.log", L"C:\\T\\arp.log"},
        {L"logFile=other.log\n", L"C:\\T\\other.log", L"C:\\T\\other.log"},
        {L"logSeed=D:\\old.log\nlogFile=x.log\n", L"C:\\T\\x.log", L"D:\\old.log"},
        {L"logFile=\n", L"C:\\T\\arp.log", L"C:\\T\\arp.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config, c.config + wcslen(c.config)));
        TrayOptions options = DefaultTrayOptions(L"C:\\T\\");
        ApplyConfigText(c.config, L"C:\\T\\", options);
        EXPECT_EQ(std::wstring(c.logFile), options.monitor.log.logFile);
        EXPECT_EQ(std::wstring(c.seedFile), options.monitor.log.seedFile);
    }
}

TEST(CompanionTrayOptions, ReadsLogRecordsAndAttackStepsAndIgnoresWhatItDoesNotUnderstand)
{
    const int64_t now = static_cast<int64_t>(_time64(nullptr));
    TrayOptions options;
    ApplyConfigText(L"logRecord=1700000000/1/192.168.1.23/00-1A-2B-3C-4D-17/12/PC-7/\n"
                    L"logRecord=-3600/5/10.0.0.9/00:11:22:33:44:55/3//C:/tools/a b.exe\n"
                    L"logRecord=1700000000/1/192.168.1.300/00-1A-2B-3C-4D-17/12\n"  // bad address
                    L"logRecord=1700000000/1/192.168.1.2/00-1A-2B/12\n"              // bad MAC
                    L"logRecord=1700000000/1/192.168.1.2/00-1A-2B-3C-4D-17/many\n"   // bad count
                    L"logRecord=yesterday/1/192.168.1.2/00-1A-2B-3C-4D-17/1\n"      // bad time
                    L"attack=2500/4/192.168.1.1/00-0F-E2-11-22-33/2\n"
                    L"attack=-5/4/192.168.1.1/00-0F-E2-11-22-33/2\n"                 // bad delay
                    L"attackScript=sometimes\n"
                    L"attackLoop=1\n",
                    L"C:\\T\\", options);
    const MonitorLogOptions& log = options.monitor.log;
    ASSERT_EQ(2u, log.records.size());
    const peer::LogRecord& first = log.records.front();
    EXPECT_EQ(1700000000, first.time);
    EXPECT_EQ(1u, first.kind);
    EXPECT_EQ((std::vector<uint8_t>{192, 168, 1, 23}),
              std::vector<uint8_t>(first.address, first.address + 4));
    EXPECT_EQ(0x17, first.mac[5]);
    EXPECT_EQ(12u, first.count);
    EXPECT_EQ(std::wstring(L"PC-7"), first.machineName.value_or(L"?"));
    EXPECT_FALSE(first.program.has_value());
    const peer::LogRecord& second = log.records.back();
    EXPECT_NEAR(static_cast<double>(now - 3600), static_cast<double>(second.time), 5.0);
    EXPECT_EQ(5u, second.kind);
    EXPECT_EQ(0x55, second.mac[5]);
    EXPECT_FALSE(second.machineName.has_value());
    EXPECT_EQ(std::wstring(L"C:/tools/a b.exe"), second.program.value_or(L"?"));

    ASSERT_EQ(1u, log.attackScript.size());
    EXPECT_EQ(2500u, log.attackScript[0].delayMs);
    EXPECT_EQ(4u, log.attackScript[0].record.kind);
    EXPECT_TRUE(log.loopScript);

    TrayOptions demo;
    ApplyConfigText(L"attackScript=demo\n", L"C:\\T\\", demo);
    EXPECT_EQ(DemoAttackScript().size(), demo.monitor.log.attackScript.size());
    EXPECT_GE(DemoAttackScript().size(), 4u);
    EXPECT_FALSE(demo.monitor.log.loopScript);
}

}  // namespace
