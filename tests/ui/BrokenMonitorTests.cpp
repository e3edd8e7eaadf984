// The page against a monitor that lets it down: one that stops answering
// for a while, one that goes away between a command and the file read that
// follows it, and one that leaves its files half written. The page shows what its reading
// rules make of the files, never losing the protection log. How long the
// sends take is the timing program's (SendTimingTests.cpp).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "LoadedPageTest.h"
#include "PageFixture.h"
#include "TestClock.h"
#include "formats/ArpLog.h"
#include "formats/WhiteListFile.h"
#include "frame/HostLink.h"
#include "protocol/PageMessages.h"
#include "settings/NetworkQueries.h"

using namespace uitest;

namespace {

std::vector<uint8_t> ReadAll(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteAll(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

class BrokenMonitorPage : public LoadedPageTest {
protected:
    BrokenMonitorPage() { services.clock = &clock; }

    TestClock clock;  // stands still: a timeout stays "a moment ago"
};

// Right after a send timed out, the page's own questions give up at once,
// but what the user does is still tried: the switches and the one-click
// button reach a monitor that has recovered.
TEST_F(BrokenMonitorPage, TheUsersChangesAreTriedRightAfterATimeout)
{
    struct Case {
        const char* what;
        int control;
        ReceivedMessage command;
    };
    const Case cases[] = {
        {"IP conflict switch", IDC_SW_IP_CONFLICT, ReceivedCommand(kCmdIpConflictIntercept, 0)},
        {"defence switch", IDC_SW_DEFENCE, ReceivedCommand(kCmdDefenceType, kDefenseOff)},
        {"one-click button", IDC_BTN_ALL_ON, ReceivedCommand(kCmdIpConflictIntercept, 1)},
    };
    // The first two cases switch both features off, which the button
    // switches on again.
    Start();
    for (const Case& c : cases) {
        fixture->Monitor().SetHang(true);
        EXPECT_EQ(0, fixture->MonitorLink().SendHostCommand(kCmdWriteSettings, 0)) << c.what;
        fixture->Monitor().SetHang(false);  // recovered right after the timeout
        ASSERT_EQ(0, fixture->MonitorLink().SendHostCommand(kCmdWriteSettings, 0))
            << c.what << ": no timeout a moment ago";
        fixture->Monitor().ClearReceived();
        Press(c.control);
        const MessageSequence received = fixture->Monitor().Received();
        EXPECT_NE(received.end(), std::find(received.begin(), received.end(), c.command))
            << c.what << ": the command did not reach the monitor";
    }
}

// The monitor takes the command and is gone before the page asks for the
// settings file: the page reads the file as the monitor last wrote it.
TEST_F(BrokenMonitorPage, AMonitorGoneAfterTheCommandLeavesTheLastFileContents)
{
    MonitorWindow::Options options;
    options.settings.HideMod = 1;
    options.dieOnCommand = kCmdIpConflictIntercept;
    Start(options);
    ASSERT_TRUE(page().Features().ipConflictOn);
    Press(IDC_SW_IP_CONFLICT);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(fixture->Monitor().Host()); }, 2000));
    EXPECT_TRUE(page().Features().ipConflictOn);
    EXPECT_TRUE(page().Features().stealthOn) << "the rest of the file still counts";
    EXPECT_TRUE(AnswersFromAnotherThread(hwnd()));
}

// The offset in the settings file just after the first occurrence of text.
size_t After(const std::vector<uint8_t>& file, const std::string& text)
{
    const std::string all(file.begin(), file.end());
    const size_t at = all.find(text);
    return at == std::string::npos ? 0 : at + text.size();
}

// A monitor that dies halfway through writing the settings file: what is
// there is read, what is missing takes its default, and a table cut off
// inside its value is empty.
TEST_F(BrokenMonitorPage, AHalfWrittenSettingsFileGivesWhatIsThereAndDefaultsForTheRest)
{
    MonitorSettings written;
    written.StateIPARP = 0;
    written.HideMod = 1;
    written.ActiveDefenseType = kDefenseStrong;
    written.IPMACData = {{{0, 0x11, 0x22, 0x33, 0x44, 0x55}, {}, 0x0101A8C0},
                         {{0, 0x11, 0x22, 0x33, 0x44, 0x66}, {}, 0x0201A8C0}};
    // The whole file as the monitor writes it, to cut it at known places.
    StagedTree scratch;
    ASSERT_TRUE(WriteSettingsFile(written, scratch.Root() + L"param.ini"));
    const std::vector<uint8_t> whole = ReadAll(scratch.Root() + L"param.ini");

    struct Case {
        const char* what;
        size_t cutAt;
        bool ipConflictOn, stealthOn;
        int32_t defenceType, guarded;
    };
    const Case cases[] = {
        {"only the section name", 1, true, false, kDefenseAutomatic, 0},
        {"cut after StateIPARP", After(whole, "StateIPARP=0\r\n"), false, false, kDefenseAutomatic, 0},
        {"cut inside IPMACData", After(whole, "IPMACData=") + 10, false, true, kDefenseStrong, 0},
        {"cut before the last line end", whole.size() - 2, false, true, kDefenseStrong, 2},
    };
    for (const Case& c : cases) {
        ASSERT_GT(c.cutAt, 0u) << c.what;
        MonitorWindow::Options options;
        options.settings = written;
        options.settingsCutAt = static_cast<DWORD>(c.cutAt);
        Start(options);
        page().RefreshFeatureViews();
        EXPECT_EQ(c.cutAt, ReadAll(Ostrel() + L"param.ini").size()) << c.what;
        EXPECT_EQ(c.ipConflictOn, page().Features().ipConflictOn) << c.what;
        EXPECT_EQ(c.stealthOn, page().Features().stealthOn) << c.what;
        EXPECT_EQ(c.defenceType, page().Settings().ActiveDefenseType) << c.what;
        EXPECT_EQ(c.guarded, page().Settings().CntIPMAC) << c.what;
        EXPECT_EQ(c.guarded > 0, page().Settings().IPMACData != nullptr) << c.what;
        fixture.reset();
    }
}

ArpLogRecord LogRecord(uint32_t kind, uint32_t count, uint8_t lastOctet)
{
    ArpLogRecord r;
    r.time = 1700000000 + lastOctet;
    r.kind = kind;
    r.address[0] = 10;
    r.address[3] = lastOctet;
    r.count = count;
    r.machineName = L"PC-" + std::to_wstring(lastOctet);
    return r;
}

// A log the monitor is still writing, holding it open, is not read and
// stays exactly as the monitor leaves it; one it left cut short inside
// its version or with data behind a broken record is damaged and left
// byte for byte; one whose last record was cut off keeps every complete
// record. The whitelist is only ever read: one cut off shows its complete
// entries and stays as it is.
TEST_F(BrokenMonitorPage, AHalfWrittenLogOrWhitelistIsNeverLost)
{
    const ArpLogList complete = {LogRecord(kArpLogKindArpInbound, 3, 1),
                                 LogRecord(kArpLogKindIpConflict, 4, 2)};
    Start();
    const std::wstring log = Ostrel() + L"arp.log";
    ASSERT_TRUE(WriteArpLog(complete, log.c_str()));
    const std::vector<uint8_t> whole = ReadAll(log);

    {  // still being written: the monitor holds the file with its first half in it
        HANDLE writer = CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, writer);
        const DWORD half = static_cast<DWORD>(whole.size() / 2);
        DWORD done = 0;
        ASSERT_TRUE(WriteFile(writer, whole.data(), half, &done, nullptr));
        page().ReloadCountersFromLog(false);
        EXPECT_EQ(0u, page().Picture().arpCount + page().Picture().ipConflictCount);
        ASSERT_TRUE(WriteFile(writer, whole.data() + half, static_cast<DWORD>(whole.size()) - half, &done, nullptr));
        CloseHandle(writer);
        EXPECT_EQ(whole, ReadAll(log)) << "the monitor's write was disturbed";
    }

    std::vector<uint8_t> damaged(whole.begin(), whole.begin() + 4 + 8 + 4 + 4 + 4 + 6);
    damaged.insert(damaged.end(), {0xFF, 0xFF, 0xFF, 0x7F});  // a name longer than the file
    damaged.insert(damaged.end(), 9000, 0x41);
    const std::vector<std::vector<uint8_t>> leftAlone = {{2, 0}, damaged};
    for (const std::vector<uint8_t>& bytes : leftAlone) {
        ASSERT_TRUE(WriteAll(log, bytes));
        page().ReloadCountersFromLog(false);
        EXPECT_EQ(0u, page().Picture().arpCount + page().Picture().ipConflictCount) << bytes.size();
        EXPECT_EQ(bytes, ReadAll(log)) << bytes.size() << " bytes";
    }

    std::vector<uint8_t> cutOff = whole;
    cutOff.resize(whole.size() - 3);
    ASSERT_TRUE(WriteAll(log, cutOff));
    page().ReloadCountersFromLog(false);
    EXPECT_EQ(3u, page().Picture().arpCount) << "the complete record counts";
    ArpLogList kept;
    ASSERT_TRUE(ReadArpLog(kept, log.c_str()));
    ASSERT_EQ(1u, kept.size());
    EXPECT_TRUE(IsSameAttack(complete.front(), kept.front()));
    EXPECT_EQ(3u, kept.front().count);

    const std::wstring whitelist = Ostrel() + L"arpw.dat";
    ASSERT_TRUE(WriteWhitelist({{1700000000, L"C:\\a.exe", L"a"}, {1700000001, L"C:\\b.exe", L"b"}},
                               whitelist.c_str()));
    std::vector<uint8_t> cutWhitelist = ReadAll(whitelist);
    cutWhitelist.resize(cutWhitelist.size() - 5);
    ASSERT_TRUE(WriteAll(whitelist, cutWhitelist));
    WhitelistList entries;
    EXPECT_TRUE(ReadWhitelist(entries, whitelist.c_str()));
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(L"C:\\a.exe", entries.front().path.value_or(L""));
    EXPECT_EQ(cutWhitelist, ReadAll(whitelist));
}

}  // namespace
