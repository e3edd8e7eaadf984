// Sending commands and data blocks to the traffic monitor's window, and
// starting the tray program when that window is missing.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "Staging.h"
#include "TestClock.h"
#include "UiTest.h"
#include "frame/HostLink.h"
#include "toolkit/Handle.h"
#include "monitor/MonitorWindow.h"

using namespace uitest;

namespace {

using Sequence = std::vector<ReceivedMessage>;

TEST(HostLink, TrayPathIsBesideTheHostExecutablesFolder)
{
    std::wstring path;
    ASSERT_TRUE(TrayProgramPath(L"C:\\P\\bin\\host.exe", path));
    EXPECT_EQ(L"C:\\P\\ostrel\\Norvaktray.exe", path);
    EXPECT_FALSE(TrayProgramPath(L"C:\\" + std::wstring(240, L'p') + L"\\bin\\host.exe", path));
}

TEST(HostLink, DeliversCommandsAndDataInOrder)
{
    MonitorHostLink link;
    MonitorThread monitor;
    const uint8_t record[12] = {192, 168, 1, 1, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0};
    EXPECT_EQ(0, link.SendHostCommand(kCmdIpConflictIntercept, 0));
    EXPECT_EQ(0, link.SendHostData(kDataAddGuardedAddress, record, sizeof record));
    EXPECT_EQ(0, link.SendHostCommand(kCmdWriteSettings, 0));
    EXPECT_EQ((Sequence{ReceivedCommand(4, 0), ReceivedData(308, {record, record + sizeof record}), ReceivedCommand(101, 0)}),
              monitor.monitor().Received());
}

TEST(HostLink, ReturnsTheHostsReply)
{
    MonitorHostLink link;
    MonitorWindow::Options options;
    options.clearLogReply = 7;
    MonitorThread monitor(options);
    EXPECT_EQ(7, link.SendHostCommand(kCmdClearLog, 0));
    monitor.monitor().SetClearLogReply(0);
    EXPECT_EQ(0, link.SendHostCommand(kCmdClearLog, 0));
}

TEST(HostLink, NoHostAndNoTrayProgramGivesZero)
{
    MonitorHostLink link;
    ASSERT_EQ(nullptr, FindWindowW(kHostWindowClass, nullptr));
    EXPECT_EQ(0, link.SendHostCommand(kCmdClearLog, 0));
    EXPECT_EQ(0, link.SendHostData(kDataAddGuardedAddress, "x", 1));
    EXPECT_EQ(nullptr, link.FindHostWindow());
}

// A host that never answers costs the sender one second, then 0.
TEST(HostLink, AHungHostGivesZeroAndReleasesTheSender)
{
    MonitorHostLink link;
    MonitorWindow::Options options;
    options.hang = true;
    options.clearLogReply = 1;
    MonitorThread monitor(options);
    EXPECT_EQ(0, link.SendHostCommand(kCmdClearLog, 0));
    const uint8_t payload[8] = {};
    EXPECT_EQ(0, link.SendHostData(kDataFindMacAddress, payload, sizeof payload));
    // The window of the sender's thread still answers at once.
    TestParent parent(100, 100);
    DWORD_PTR reply = 0;
    EXPECT_TRUE(SendMessageTimeoutW(parent, WM_NULL, 0, 0, SMTO_BLOCK, 1000, &reply));
}

// The tray program placed where the page looks for it from this test
// program (..\ostrel\ beside the folder of the test's executable), with a
// record of its starts and messages; removed again afterwards.
class TrayBesideTestProgram : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TrayProgramPath(Artifact(L"host_link_tests.exe"), trayPath));
        folder = trayPath.substr(0, trayPath.find_last_of(L'\\') + 1);
        CreateDirectoryW(folder.c_str(), nullptr);
        recordPath = folder + L"tray-record.txt";
        DeleteFileW(recordPath.c_str());
        ASSERT_TRUE(CopyFileW(Artifact(L"Norvaktray.exe").c_str(), trayPath.c_str(), FALSE));
        Configure(L"");
    }

    void Configure(const std::wstring& lines)
    {
        StagedTree writer;
        // A safety limit ends a tray that a failed test left behind.
        ASSERT_TRUE(writer.WriteText(folder + L"Norvaktray.cfg",
                                     L"record=tray-record.txt\r\n" + lines + L"exitAfterMs=30000\r\n"));
    }

    void TearDown() override
    {
        // End a tray that a test started and wait for it to go; one that is
        // still starting is given time to make its window first.
        PumpUntil([&] { return Running() == 0 || FindWindowW(kHostWindowClass, nullptr); });
        if (HWND host = FindWindowW(kHostWindowClass, nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(host, &pid);
            HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
            PostMessageW(host, WM_CLOSE, 0, 0);
            if (process) {
                WaitForSingleObject(process, 10000);
                CloseHandle(process);
            }
        }
        RemoveTree(folder);
    }

    std::vector<std::string> RecordLines() const
    {
        return uitest::ReadLines(recordPath);
    }

    int Count(const char* event) const
    {
        int count = 0;
        for (const std::string& line : RecordLines())
            if (line.rfind(event, 0) == 0) ++count;
        return count;
    }

    // Makes the tray hold its window back until letGo is set, and gives the
    // page's link a clock for its wait that moves only when the test steps it.
    void HoldBackTheWindow()
    {
        const wchar_t kLetGo[] = L"NorvakHostLinkTestTrayLetGo";
        letGo.reset(CreateEventW(nullptr, TRUE, FALSE, kLetGo));
        ASSERT_TRUE(letGo);
        Configure(std::wstring(L"startOnEvent=") + kLetGo + L"\r\n");
        clock = std::make_unique<TestClock>();
        clockLink = std::make_unique<MonitorHostLink>(*clock);
    }
    // Whether the page waits on the clock (bounded).
    bool PageWaits() { return PumpUntil([&] { return clock->Waiting() == 1; }, 10000); }

    int Starts() const { return Count("start"); }
    int Running() const { return Starts() - Count("exit"); }

    std::wstring trayPath, folder, recordPath;
    UniqueHandle letGo;
    std::unique_ptr<TestClock> clock;
    // The page's link to the monitor: on the system's clock, or on the
    // test's once it holds the window back.
    MonitorHostLink systemLink;
    std::unique_ptr<MonitorHostLink> clockLink;
    MonitorHostLink& Link() { return clockLink ? *clockLink : systemLink; }
};

TEST_F(TrayBesideTestProgram, APresentHostWindowNeverStartsTheTray)
{
    MonitorThread monitor;
    EXPECT_EQ(monitor.monitor().Host(), Link().FindHostWindow());
    Link().SendHostCommand(kCmdStealth, 1);
    EXPECT_EQ((Sequence{ReceivedCommand(18, 1)}), monitor.monitor().Received());
    EXPECT_EQ(0, Starts());
}

TEST_F(TrayBesideTestProgram, AMissingHostWindowStartsExactlyOneTray)
{
    ASSERT_EQ(nullptr, FindWindowW(kHostWindowClass, nullptr));
    Link().SendHostCommand(kCmdStealth, 1);
    Link().SendHostCommand(kCmdStealth, 0);
    ASSERT_NE(nullptr, FindWindowW(kHostWindowClass, nullptr));
    EXPECT_EQ(1, Starts());
    const std::vector<std::string> lines = RecordLines();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ((std::vector<std::string>{"1425 18 1", "1425 18 0"}),
              std::vector<std::string>(lines.begin() + 1, lines.end()));
}

// The tray takes messages before it makes its window, so the wait for input
// returns before the window exists; the page still waits for the window.
// The tray holds its window back until the test lets it go, 999 ms into the
// page's wait on the test's clock.
TEST_F(TrayBesideTestProgram, ATrayThatMakesItsWindowWithinASecondGetsTheFirstMessage)
{
    ASSERT_NO_FATAL_FAILURE(HoldBackTheWindow());
    bool looked = false;
    std::thread time([&] {
        looked = PageWaits();
        const int begun = clock->WaitsBegun();
        clock->Step(kTrayIdleWaitMs - 1);
        looked = looked && PumpUntil([&] { return clock->WaitsBegun() > begun; }, 10000) && PageWaits();
        SetEvent(letGo.get());
        looked = looked && PumpUntil([] { return FindWindowW(kHostWindowClass, nullptr) != nullptr; }, 10000);
        clock->Step(1);  // ends the page's look-up pause
    });
    EXPECT_NE(nullptr, Link().FindHostWindow());
    time.join();
    EXPECT_TRUE(looked) << "the page did not wait for the tray's window as expected";
    Link().SendHostCommand(kCmdStealth, 1);
    const std::vector<std::string> lines = RecordLines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("1425 18 1", lines[1]);
}

// The tray holds its window back until the test lets it go; the page's
// second of waiting passes on the test's clock while it looks.
TEST_F(TrayBesideTestProgram, ATraySlowerThanASecondMissesTheFirstMessageAndGetsALaterOne)
{
    ASSERT_NO_FATAL_FAILURE(HoldBackTheWindow());
    bool looked = false;
    std::thread time([&] {
        looked = PageWaits();
        clock->Step(kTrayIdleWaitMs);
    });
    EXPECT_EQ(0, Link().SendHostCommand(kCmdStealth, 1));
    time.join();
    EXPECT_TRUE(looked) << "the page never waited for the tray's window";
    SetEvent(letGo.get());
    ASSERT_TRUE(PumpUntil([] { return FindWindowW(kHostWindowClass, nullptr) != nullptr; }));
    Link().SendHostCommand(kCmdStealth, 0);
    EXPECT_EQ(1, Starts());
    const std::vector<std::string> lines = RecordLines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("1425 18 0", lines[1]);
}

TEST_F(TrayBesideTestProgram, AnUnsignedTrayIsNotStarted)
{
    ASSERT_TRUE(CopyFileW(Artifact(L"tray_unsigned.exe").c_str(), trayPath.c_str(), FALSE));
    EXPECT_EQ(0, Link().SendHostCommand(kCmdStealth, 1));
    EXPECT_EQ(nullptr, FindWindowW(kHostWindowClass, nullptr));
    EXPECT_EQ(0, Starts());
}

}  // namespace
