// The monitor keeps the program whitelist like the protection service: it
// starts with the entries it is given, the page's add block (301) and
// removal command (10) change them, and HostCommand 104 writes arpw.dat,
// which each test reads back with the page's own reader. The page's own
// senders deliver every message.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "PeerConversions.h"
#include "Staging.h"
#include "UiTest.h"
#include "formats/WhiteListFile.h"
#include "frame/HostLink.h"
#include "monitor/MonitorWindow.h"
#include "monitor/TrayOptions.h"

using namespace uitest;

namespace {

using uitest::Narrow;

WhitelistRecord Entry(int64_t time, const wchar_t* path, const wchar_t* description = nullptr)
{
    WhitelistRecord entry;
    entry.addTime = time;
    entry.path = path;
    if (description) entry.description = description;
    return entry;
}

// "time path description" per entry, so that a failure shows the lists.
std::vector<std::string> Describe(const WhitelistList& entries)
{
    std::vector<std::string> lines;
    for (const WhitelistRecord& e : entries)
        lines.push_back(std::to_string(e.addTime) + " " + Narrow(e.path.value_or(L"-")) + " " +
                        Narrow(e.description.value_or(L"-")));
    return lines;
}

class CompanionMonitorWhitelist : public testing::Test {
protected:
    std::wstring Path() const { return tree.Ostrel() + L"arpw.dat"; }

    void Start(const WhitelistList& entries)
    {
        MonitorWindow::Options options;
        options.floatingWindow = false;
        options.whitelistFile = Path();
        options.whitelist = ToPeer(entries);
        monitor = std::make_unique<MonitorThread>(options);
        ASSERT_NE(nullptr, monitor->Host());
    }

    // HostCommand 104, then the page's read of the file.
    WhitelistList WriteAndRead()
    {
        link.SendHostCommand(peer::kCmdUpdateWhitelist, 0);
        WhitelistList read;
        EXPECT_TRUE(ReadWhitelist(read, Path().c_str()));
        return read;
    }

    void Add(int64_t time, const std::wstring& path, const std::wstring& description)
    {
        const std::vector<uint8_t> block = BuildWhitelistAddBlock(time, path, description);
        link.SendHostData(peer::kDataAddWhitelistEntry, block.data(), block.size());
    }

    StagedTree tree;
    std::unique_ptr<MonitorThread> monitor;
    MonitorHostLink link;  // sends as the page does
};

TEST_F(CompanionMonitorWhitelist, WritesItsEntriesInVersionTwo)
{
    Start({Entry(0x123456789ll, L"C:\\a.exe", L"说明"), Entry(5, L"D:\\工具.exe")});
    EXPECT_EQ(Describe({Entry(0x123456789ll, L"C:\\a.exe", L"说明"), Entry(5, L"D:\\工具.exe")}),
              Describe(WriteAndRead()));
    HANDLE file = CreateFileW(Path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    uint8_t head[12] = {};
    DWORD read = 0;
    ReadFile(file, head, sizeof head, &read, nullptr);
    CloseHandle(file);
    // Version 2, then the first time in 8 bytes.
    EXPECT_EQ(std::vector<uint8_t>({2, 0, 0, 0, 0x89, 0x67, 0x45, 0x23, 1, 0, 0, 0}),
              std::vector<uint8_t>(head, head + read));
}

TEST_F(CompanionMonitorWhitelist, AddsOnTheBlockAndRemovesByTheLowTimeBits)
{
    Start({Entry(0x100000007ll, L"C:\\seeded.exe")});
    Add(1700000000, L"C:\\Tools\\new.exe", L"新程序");
    Add(1700000001, L"c:\\tools\\NEW.EXE", L"same program");  // listed already
    const std::vector<uint8_t> malformed = {1, 0, 0, 0, 200, 0, 0, 0, 2, 0, 0, 0, 'a', 0};
    link.SendHostData(peer::kDataAddWhitelistEntry, malformed.data(), malformed.size());
    EXPECT_EQ(Describe({Entry(0x100000007ll, L"C:\\seeded.exe"),
                        Entry(1700000000, L"C:\\Tools\\new.exe", L"新程序")}),
              Describe(WriteAndRead()));

    link.SendHostCommand(peer::kCmdRemoveWhitelistEntry, 7);  // the seeded entry's low 32 bits
    link.SendHostCommand(peer::kCmdRemoveWhitelistEntry, 12345);  // no such entry
    EXPECT_EQ(Describe({Entry(1700000000, L"C:\\Tools\\new.exe", L"新程序")}),
              Describe(WriteAndRead()));
}

TEST(CompanionTrayOptions, SeedsTheWhitelistAndNamesItsFile)
{
    const wchar_t config[] =
        L"whitelist=1700000000|C:\\Tools\\tool.exe|A tool\r\n"
        L"whitelist=-2|D:\\工具\\工具.exe\r\n"
        L"whitelist=x1|C:\\bad.exe\r\n"
        L"whitelist=12|\r\n"
        L"whitelist=C:\\no-time.exe\r\n"
        L"whitelistFile=list.dat\r\n";
    TrayOptions options = DefaultTrayOptions(L"C:\\T\\");
    EXPECT_EQ(L"C:\\T\\arpw.dat", options.monitor.whitelistFile);
    ApplyConfigText(config, L"C:\\T\\", options);
    EXPECT_EQ(Describe({Entry(1700000000, L"C:\\Tools\\tool.exe", L"A tool"),
                        Entry(-2, L"D:\\工具\\工具.exe")}),
              Describe(ToPage(options.monitor.whitelist)));
    EXPECT_EQ(L"C:\\T\\list.dat", options.monitor.whitelistFile);
    EXPECT_TRUE(ApplyCommandLine({L"--whitelist-file", L"E:\\w.dat"}, L"C:\\T\\", options));
    EXPECT_EQ(L"E:\\w.dat", options.monitor.whitelistFile);
}

}  // namespace
