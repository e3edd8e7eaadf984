// The stand-ins that the page's tests and the demo rest on: the
// driver-control library answers from its state file, the monitor records
// and answers what it is sent, and the tray program runs the monitor once
// per desktop.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LogFixtures.h"
#include "Staging.h"
#include "peer/PeerContract.h"
#include "UiTest.h"
#include "formats/WhiteListFile.h"
#include "monitor/MonitorRecord.h"
#include "monitor/MonitorWindow.h"
#include "monitor/TrayOptions.h"
#include "settings/ProtectionSettings.h"

using namespace uitest;

namespace {

// An upper limit, not a pause: the waits that use it end as soon as their condition is met.
constexpr DWORD kWaitMs = 10000;

using uitest::Narrow;

// ---------------------------------------------------------------------------
// The driver-control library

using IsSupportedFn = int(WINAPI*)();
using GetArpStateFn = int(WINAPI*)(int*);
using SetArpStateFn = int(WINAPI*)(int);
using IsDrvInstallFn = int(WINAPI*)(int*);
using IsNeedUpdateFn = int(WINAPI*)();

// Gives null when the module has no such entry point, so callers that may meet an incomplete build
// check before calling. The step through void* avoids a direct cast between two unrelated function
// pointer types.
template <typename Fn>
Fn Entry(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// One build of the library staged as ostrel\Norvakwebpro.dll, optionally
// with a state file, and loaded from there.
class StagedDriver {
public:
    // Whichever build is asked for, it is stored under the same name, so its state file and its
    // list of calls are found under fixed names too. The state file is put in place before the
    // library is loaded.
    explicit StagedDriver(const wchar_t* artifact, const wchar_t* ini = nullptr)
    {
        if (ini) tree.WriteText(tree.Ostrel() + L"Norvakwebpro.ini", ini);
        const std::wstring path = tree.Copy(artifact, tree.Ostrel(), L"Norvakwebpro.dll");
        // An empty path means the copy failed; module then stays null, which the tests assert on.
        // The flag makes Windows look for the library's own dependencies in the library's folder
        // first and needs a full path.
        if (!path.empty())
            module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    // Runs before the members are destroyed, so the library is unloaded while its tree still
    // exists. Windows does not let a loaded DLL be deleted.
    ~StagedDriver()
    {
        if (module) FreeLibrary(module);
    }

    std::vector<std::string> Calls() const { return ReadLines(tree.Ostrel() + L"Norvakwebpro.calls"); }

    StagedTree tree;
    HMODULE module = nullptr;
};

struct DriverCase {
    const wchar_t* name;
    const wchar_t* ini;  // null: no state file
    int supported;
    int state;
    int installed;
    int needUpdate;
    int switchedOn;  // what switching on returns and leaves as the state
};

// Keys left out of the state file fall back to 1 for supported and setResult and to 0 for the
// rest. In "install fails" only setResult=3 is given: the state starts at 0, and switching on
// returns 3 and leaves 3 as the state.
const DriverCase kDriverCases[] = {
    {L"no state file", nullptr, 1, 0, 0, 0, 1},
    {L"on", L"[driver]\r\nstate=1\r\ndrvInstall=1\r\n", 1, 1, 1, 0, 1},
    {L"upgrade needed", L"[driver]\r\nstate=1\r\ndrvInstall=1\r\nneedUpdate=1\r\n", 1, 1, 1, 1, 1},
    {L"restart after upgrade", L"[driver]\r\nstate=2\r\ndrvInstall=2\r\nneedUpdate=2\r\n", 1, 2, 2, 2, 1},
    {L"install fails", L"[driver]\r\nsetResult=3\r\n", 1, 0, 0, 0, 3},
    {L"uninstalled without a restart", L"[driver]\r\nstate=6\r\ndrvInstall=6\r\nsetResult=2\r\n", 1, 6, 6, 0, 2},
    {L"system upgraded", L"[driver]\r\nstate=7\r\n", 1, 7, 0, 0, 1},
    {L"unsupported", L"[driver]\r\nsupported=0\r\n", 0, 0, 0, 0, 1},
};

TEST(CompanionDriver, AnswersFromItsStateFile)
{
    for (const DriverCase& c : kDriverCases) {
        SCOPED_TRACE(Narrow(c.name));
        StagedDriver driver(L"Norvakwebpro.dll", c.ini);
        ASSERT_NE(nullptr, driver.module);
        auto isSupported = Entry<IsSupportedFn>(driver.module, "IsSupported");
        auto getState = Entry<GetArpStateFn>(driver.module, "GetArpState");
        auto setState = Entry<SetArpStateFn>(driver.module, "SetArpState");
        auto isInstalled = Entry<IsDrvInstallFn>(driver.module, "IsDrvInstall");
        auto needUpdate = Entry<IsNeedUpdateFn>(driver.module, "IsNeedUpdate");
        // Checked together before the first call, because calling a null pointer would end the
        // whole test program instead of failing this case.
        ASSERT_TRUE(isSupported && getState && setState && isInstalled && needUpdate);

        // Both start at -1, which no case expects, so a call that leaves its out parameter alone
        // is noticed.
        int state = -1, installed = -1;
        EXPECT_EQ(c.supported, isSupported());
        getState(&state);
        EXPECT_EQ(c.state, state);
        isInstalled(&installed);
        EXPECT_EQ(c.installed, installed);
        EXPECT_EQ(c.needUpdate, needUpdate());

        EXPECT_EQ(c.switchedOn, setState(1));
        getState(&state);
        EXPECT_EQ(c.switchedOn, state);
        // Switching off gives 0 in each case, also where setResult is 2 or 3: that key governs
        // switching on alone.
        EXPECT_EQ(0, setState(0));
        getState(&state);
        EXPECT_EQ(0, state);
    }
}

TEST(CompanionDriver, LogsEveryCallInOrder)
{
    StagedDriver driver(L"Norvakwebpro.dll");
    ASSERT_NE(nullptr, driver.module);
    int out = 0;
    Entry<IsSupportedFn>(driver.module, "IsSupported")();
    Entry<GetArpStateFn>(driver.module, "GetArpState")(&out);
    Entry<SetArpStateFn>(driver.module, "SetArpState")(1);
    Entry<IsDrvInstallFn>(driver.module, "IsDrvInstall")(&out);
    Entry<IsNeedUpdateFn>(driver.module, "IsNeedUpdate")();
    Entry<SetArpStateFn>(driver.module, "SetArpState")(0);
    // The whole list is compared, so loading the library must not add a line of its own. Only
    // SetArpState logs its argument, which tells switching on from switching off.
    EXPECT_EQ((std::vector<std::string>{"IsSupported", "GetArpState", "SetArpState 1",
                                        "IsDrvInstall", "IsNeedUpdate", "SetArpState 0"}),
              driver.Calls());
}

struct VariantCase {
    const wchar_t* artifact;
    const char* missing;  // the one entry point the build lacks, or null
};

const VariantCase kVariantCases[] = {
    {L"Norvakwebpro.dll", nullptr},
    {L"Norvakwebpro_noupdate.dll", "IsNeedUpdate"},
    {L"Norvakwebpro_noget.dll", "GetArpState"},
};

const char* const kDriverEntries[] = {"IsSupported", "GetArpState", "SetArpState",
                                      "IsDrvInstall", "IsNeedUpdate"};

TEST(CompanionDriver, VariantsLackExactlyTheirEntryPoint)
{
    for (const VariantCase& c : kVariantCases) {
        SCOPED_TRACE(Narrow(c.artifact));
        StagedDriver driver(c.artifact);
        ASSERT_NE(nullptr, driver.module);
        for (const char* name : kDriverEntries) {
            // The null test has to come first, since a std::string must not be compared with a
            // null pointer. For the complete build it makes each of the five names expected.
            const bool expected = !c.missing || std::string(name) != c.missing;
            // Checks both directions: the named entry point must be absent and the other four
            // present, so a build that lacks more than it should fails too.
            EXPECT_EQ(expected, GetProcAddress(driver.module, name) != nullptr) << name;
        }
        // Undecorated names only.
        EXPECT_EQ(nullptr, GetProcAddress(driver.module, "SetArpState@4"));
        // On 32-bit x86 a __stdcall name gets a leading underscore and the size of its arguments,
        // here @4 for one int. Callers ask for the plain name, so the library has to export that
        // one.
        EXPECT_EQ(nullptr, GetProcAddress(driver.module, "_SetArpState@4"));
    }
}

// ---------------------------------------------------------------------------
// The monitor's windows on a thread of this process

// Sends as the page does: blocking, a second at most. False on a timeout.
bool Send(HWND host, UINT msg, WPARAM wParam, LPARAM lParam, DWORD_PTR* reply = nullptr)
{
    DWORD_PTR result = 0;
    const bool answered =
        SendMessageTimeoutW(host, msg, wParam, lParam, SMTO_BLOCK, 1000, &result) != 0;
    // Handed over even after a timeout, when it is the initial zero. A reply of 0 alone therefore
    // does not prove an answer; the returned bool does.
    if (reply) *reply = result;
    return answered;
}

// The sender's window travels in wParam, as WM_COPYDATA prescribes, and is null unless a test
// gives one. The block can live on the stack because Send returns only after the handler has
// finished or the time is up.
bool SendData(HWND host, ULONG_PTR code, const std::vector<uint8_t>& payload, HWND sender = nullptr,
              DWORD_PTR* reply = nullptr)
{
    COPYDATASTRUCT block = {};
    block.dwData = code;
    block.cbData = static_cast<DWORD>(payload.size());
    block.lpData = const_cast<uint8_t*>(payload.data());
    return Send(host, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                reinterpret_cast<LPARAM>(&block), reply);
}

TEST(CompanionMonitor, CreatesItsWindowsWhereThePageLooksForThem)
{
    {
        // Lives in a scope of its own so that its destructor runs before the checks after the
        // brace, which expect both windows to be gone.
        MonitorThread monitor;
        ASSERT_NE(nullptr, monitor.Host());
        EXPECT_EQ(monitor.Host(), FindWindowW(peer::kHostWindowClass, nullptr));
        EXPECT_EQ(monitor.Floating(), FindWindowW(peer::kFloatingWindowClass, nullptr));
        EXPECT_NE(nullptr, monitor.Floating());
        // A null parent means the window is neither a child nor owned, so it is one of the
        // top-level windows that FindWindowW searches.
        EXPECT_EQ(nullptr, GetParent(monitor.Host()));
    }
    EXPECT_EQ(nullptr, FindWindowW(peer::kHostWindowClass, nullptr));
    EXPECT_EQ(nullptr, FindWindowW(peer::kFloatingWindowClass, nullptr));

    MonitorWindow::Options options;
    // Without the floating window the host must still be found; the two do not depend on each
    // other.
    options.floatingWindow = false;
    MonitorThread monitor(options);
    EXPECT_NE(nullptr, FindWindowW(peer::kHostWindowClass, nullptr));
    EXPECT_EQ(nullptr, FindWindowW(peer::kFloatingWindowClass, nullptr));
}

TEST(CompanionMonitor, RecordsCommandsAndDataBlocksInOrder)
{
    MonitorThread monitor;
    ASSERT_NE(nullptr, monitor.Host());
    HWND sender = monitor.Floating();  // any window serves as the sender's
    // A full row of twelve bytes: four of the address, six of the MAC and two of padding.
    const std::vector<uint8_t> guarded = {192, 168, 1, 1, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0};
    EXPECT_TRUE(Send(monitor.Host(), peer::kMsgHostCommand, peer::kCmdStealth, 1));
    EXPECT_TRUE(SendData(monitor.Host(), peer::kDataAddGuardedAddress, guarded, sender));
    EXPECT_TRUE(SendData(monitor.Host(), peer::kDataMacSearchFailed, {}));
    EXPECT_TRUE(Send(monitor.Host(), peer::kMsgConnectionKind, 0, 0));
    EXPECT_TRUE(Send(monitor.Host(), peer::kMsgHostCommand, peer::kCmdWriteSettings, -1));
    // Compares the whole sequence, so a lost, doubled or reordered message fails. It includes
    // messages that change nothing: a search result without data and a connection message that is
    // not the page's query.
    EXPECT_EQ((MessageSequence{ReceivedCommand(peer::kCmdStealth, 1), ReceivedData(peer::kDataAddGuardedAddress, guarded, sender),
                               ReceivedData(peer::kDataMacSearchFailed, {}),
                               ReceivedMessage{peer::kMsgConnectionKind, 0, 0, 0, {}},
                               ReceivedCommand(peer::kCmdWriteSettings, -1)}),
              monitor.Received());
    monitor.ClearReceived();
    EXPECT_TRUE(monitor.Received().empty());
}

struct ReplyCase {
    const char* name;
    LRESULT clearLogReply;      // configured at creation
    LRESULT connectionKind;
    // Differs from clearLogReply in each row (0 after 1, 1 after 0, 9 after 5), so a change that
    // has no effect on the running monitor is noticed.
    LRESULT laterClearLogReply; // set while it runs
};

const ReplyCase kReplyCases[] = {
    {"defaults", 1, 0, 0},
    {"clearing fails", 0, 0, 1},
    {"dial-up connection", 5, 2, 9},
};

TEST(CompanionMonitor, AnswersTheConfiguredReplies)
{
    for (const ReplyCase& c : kReplyCases) {
        SCOPED_TRACE(c.name);
        MonitorWindow::Options options;
        // Set only when the row differs from the default. The "defaults" row therefore leaves the
        // options untouched and checks the built-in values, 1 for clearing the log and 0 for the
        // connection kind.
        if (c.clearLogReply != 1) options.clearLogReply = c.clearLogReply;
        if (c.connectionKind != 0) options.connectionKind = c.connectionKind;
        MonitorThread monitor(options);
        ASSERT_NE(nullptr, monitor.Host());
        DWORD_PTR reply = 0xDEAD;
        EXPECT_TRUE(Send(monitor.Host(), peer::kMsgHostCommand, peer::kCmdClearLog, 0, &reply));
        EXPECT_EQ(static_cast<DWORD_PTR>(c.clearLogReply), reply);
        EXPECT_TRUE(Send(monitor.Host(), peer::kMsgConnectionKind, peer::kConnectionKindQuery, 0, &reply));
        EXPECT_EQ(static_cast<DWORD_PTR>(c.connectionKind), reply);
        // Only the query the page makes, with wParam 1, is answered.
        EXPECT_TRUE(Send(monitor.Host(), peer::kMsgConnectionKind, 0, 0, &reply));
        EXPECT_EQ(0u, reply);
        // The configured replies must not leak into other commands: in the last row clearing
        // answers 5 and the query 2, and these still answer 0.
        for (UINT other : {peer::kCmdWriteSettings, peer::kCmdUpdateLog, peer::kCmdStealth, peer::kCmdRegisterPage}) {
            EXPECT_TRUE(Send(monitor.Host(), peer::kMsgHostCommand, other, 1, &reply));
            EXPECT_EQ(0u, reply) << other;
        }
        // Three bytes are not a whole row, yet the block is answered with 0 like any other; the
        // sender cannot tell from the reply that it was ignored.
        EXPECT_TRUE(SendData(monitor.Host(), peer::kDataAddGuardedAddress, {1, 2, 3}, nullptr, &reply));
        EXPECT_EQ(0u, reply);
        monitor.SetClearLogReply(c.laterClearLogReply);
        EXPECT_TRUE(Send(monitor.Host(), peer::kMsgHostCommand, peer::kCmdClearLog, 0, &reply));
        EXPECT_EQ(static_cast<DWORD_PTR>(c.laterClearLogReply), reply);
    }
}

TEST(CompanionMonitor, AHangingMonitorTimesTheSenderOutUntilReleased)
{
    MonitorWindow::Options options;
    options.hang = true;
    MonitorThread monitor(options);
    ASSERT_NE(nullptr, monitor.Host());

    // Send gives up after 1000 ms. The record is compared right afterwards while the handler is
    // still stuck, so the monitor has to note a message before it starts to hang, and its list
    // must be readable from this thread meanwhile.
    EXPECT_FALSE(Send(monitor.Host(), peer::kMsgHostCommand, peer::kCmdClearLog, 0));
    // The message arrived and the monitor's thread is still there, stuck.
    EXPECT_EQ((MessageSequence{ReceivedCommand(peer::kCmdClearLog, 0)}), monitor.Received());
    EXPECT_TRUE(IsWindow(monitor.Host()));

    // Lets the stuck handler go and keeps later ones from hanging. The next command waits behind
    // the first, so its answer also shows that the first handler has returned.
    monitor.SetHang(false);
    DWORD_PTR reply = 0;
    EXPECT_TRUE(Send(monitor.Host(), peer::kMsgHostCommand, peer::kCmdClearLog, 0, &reply));
    EXPECT_EQ(1u, reply);
}

TEST(CompanionMonitor, DestructionReleasesAHangingHandler)
{
    MonitorWindow::Options options;
    options.hang = true;
    // Held by pointer so that the test can destroy it in the middle, while the sender is still
    // waiting.
    auto monitor = std::make_unique<MonitorThread>(options);
    // Kept apart from the monitor, because the sender thread and the last check use the handle
    // when the object may already be gone.
    HWND host = monitor->Host();
    ASSERT_NE(nullptr, host);

    // A sender that would wait far longer than the test: it gets its
    // answer only if destruction lets the handler go.
    DWORD_PTR reply = 0;
    LRESULT answered = 0;
    std::thread sender([&] {
        // The timeout is five seconds less than kHangLimitMs. If destruction did not release the
        // handler, the sender would give up before that limit was reached and answered would stay
        // 0.
        answered = SendMessageTimeoutW(host, peer::kMsgHostCommand, peer::kCmdClearLog, 0, SMTO_BLOCK,
                                       MonitorWindow::kHangLimitMs - 5000, &reply);
    });
    // The message must have reached the handler before the monitor is destroyed. Otherwise the
    // sender could find no window at all, and the test would fail without having tried a hang.
    ASSERT_TRUE(monitor->WaitUntilReceived(1, kWaitMs));
    monitor.reset();
    // answered and reply are written by the other thread, so they may be read only after the join.
    sender.join();
    EXPECT_NE(0, answered);
    // A released handler does not just return; it gives the normal default reply.
    EXPECT_EQ(1u, reply);
    EXPECT_FALSE(IsWindow(host));
}

TEST(CompanionMonitor, WritesOneRecordLinePerMessage)
{
    StagedTree tree;
    MonitorWindow::Options options;
    options.recordFile = tree.Ostrel() + L"monitor-record.txt";
    MonitorThread monitor(options);
    ASSERT_NE(nullptr, monitor.Host());
    EXPECT_TRUE(Send(monitor.Host(), peer::kMsgHostCommand, peer::kCmdDefenceType, 1));
    EXPECT_TRUE(Send(monitor.Host(), peer::kMsgHostCommand, peer::kCmdUnregisterPage, -2));
    EXPECT_TRUE(SendData(monitor.Host(), peer::kDataFindMacAddress, {0x0A, 0xB0, 0xFF}));
    EXPECT_TRUE(SendData(monitor.Host(), peer::kDataMacSearchFailed, {}));
    EXPECT_TRUE(Send(monitor.Host(), peer::kMsgConnectionKind, 0, 0));
    // A line holds the message number, wParam and lParam in decimal, with lParam signed (-2). A
    // data block shows its code, its length and its bytes as upper-case hex, and an empty one ends
    // after the length 0. The monitor is still running here, so each line must have reached the
    // file by the time the message is answered.
    EXPECT_EQ((std::vector<std::string>{"1425 15 1", "1425 402 -2", "copydata 312 3 0AB0FF",
                                        "copydata 314 0", "1025 0 0"}),
              ReadLines(options.recordFile));
}

// ---------------------------------------------------------------------------
// The tray program's options

struct OptionCase {
    const char* name;
    const wchar_t* config;
    std::vector<std::wstring> args;
    // When false, the command line must be refused and the remaining fields of the row are not
    // looked at.
    bool ok;
    LRESULT clearLogReply;
    bool hang;
    LRESULT connectionKind;
    DWORD exitAfterMs;
    const wchar_t* recordFile;
};

// A relative record name is joined to the given folder, so tray.txt becomes C:\T\tray.txt, while
// D:\r.txt stays as it is. The last rows show the difference in strictness: a bad value in the
// file leaves the default, but a bad value on the command line makes the whole call fail.
const OptionCase kOptionCases[] = {
    {"nothing given", L"", {}, true, 1, false, 0, 0, L""},
    {"config file", L"record=tray.txt\r\nclearLogReply=0\r\nhang=1\r\nconnectionKind=2\r\nexitAfterMs=500\r\n",
     {}, true, 0, true, 2, 500, L"C:\\T\\tray.txt"},
    {"blanks, comments, unknown keys, no final line end",
     L"# a comment\n; another\n  clearLogReply = 7 \nfoo=bar\nnot a setting\nhang=0", {}, true, 7,
     false, 0, 0, L""},
    {"flags win over the file", L"clearLogReply=4\r\nrecord=a.txt\r\n",
     {L"--clear-log-reply", L"6", L"--record", L"D:\\r.txt", L"--hang", L"--connection-kind", L"3",
      L"--exit-after-ms", L"250"},
     true, 6, true, 3, 250, L"D:\\r.txt"},
    {"malformed values in the file are ignored", L"clearLogReply=x\r\nexitAfterMs=-1\r\n", {}, true,
     1, false, 0, 0, L""},
    {"unknown flag", L"", {L"--bogus"}, false, 1, false, 0, 0, L""},
    {"flag without its value", L"", {L"--exit-after-ms"}, false, 1, false, 0, 0, L""},
    {"flag with a malformed value", L"", {L"--clear-log-reply", L"many"}, false, 1, false, 0, 0, L""},
};

TEST(CompanionTrayOptions, ReadsTheConfigFileThenTheFlags)
{
    for (const OptionCase& c : kOptionCases) {
        SCOPED_TRACE(c.name);
        TrayOptions options;
        ApplyConfigText(c.config, L"C:\\T\\", options);
        EXPECT_EQ(c.ok, ApplyCommandLine(c.args, L"C:\\T\\", options));
        if (!c.ok) continue;
        EXPECT_EQ(c.clearLogReply, options.monitor.clearLogReply);
        EXPECT_EQ(c.hang, options.monitor.hang);
        EXPECT_EQ(c.connectionKind, options.monitor.connectionKind);
        EXPECT_EQ(c.exitAfterMs, options.exitAfterMs);
        EXPECT_EQ(std::wstring(c.recordFile), options.monitor.recordFile);
    }
}

TEST(CompanionTrayOptions, DecodesUtf16WithBomAndUtf8)
{
    // The bytes 2D 4E in little-endian order are U+4E2D, the character that E4 B8 AD stands for in
    // UTF-8 below. The byte order mark selects the decoding and must not show up in the text,
    // where it would become part of the first key.
    const std::vector<uint8_t> utf16 = {0xFF, 0xFE, 'h', 0, '=', 0, '1', 0, 0x2D, 0x4E};
    EXPECT_EQ(L"h=1\u4E2D", DecodeConfigText(utf16));
    const std::vector<uint8_t> utf8Bom = {0xEF, 0xBB, 0xBF, 'h', '=', '1', 0xE4, 0xB8, 0xAD};
    EXPECT_EQ(L"h=1\u4E2D", DecodeConfigText(utf8Bom));
    const std::vector<uint8_t> plain = {'h', '=', '1'};
    EXPECT_EQ(L"h=1", DecodeConfigText(plain));
    EXPECT_EQ(L"", DecodeConfigText({}));
}

// ---------------------------------------------------------------------------
// The tray program in processes of its own

// Norvaktray.exe staged in ostrel\ with a config file; every process a test
// starts is closed (or, failing that, ended) afterwards.
class CompanionTrayProgram : public testing::Test {
protected:
    void SetUp() override
    {
        // A tray ends at once when a host window already exists, so every test here would fail in
        // a confusing way. A failed ASSERT in SetUp skips the test body, and TearDown then finds
        // no processes.
        ASSERT_EQ(nullptr, FindWindowW(peer::kHostWindowClass, nullptr)) << "a monitor is already running";
        trayPath = tree.Copy(L"Norvaktray.exe", tree.Ostrel());
        ASSERT_FALSE(trayPath.empty());
        recordPath = tree.Ostrel() + L"tray-record.txt";
    }

    void TearDown() override
    {
        for (PROCESS_INFORMATION& p : processes) {
            // A wait of zero asks whether the process is still running, so a tray that a test has
            // already closed goes straight to having its handles closed.
            if (WaitForSingleObject(p.hProcess, 0) == WAIT_TIMEOUT) {
                // The host window may not exist yet if the test failed early, so it is waited for.
                // The message is posted, not sent, so a tray that does not respond cannot block
                // the cleanup.
                if (HWND host = WaitForHost(p.dwProcessId)) PostMessageW(host, WM_CLOSE, 0, 0);
                if (WaitForSingleObject(p.hProcess, kWaitMs) != WAIT_OBJECT_0) {
                    // Does not leave the function, so the remaining processes are still ended and
                    // their handles closed.
                    ADD_FAILURE() << "tray " << p.dwProcessId << " did not end";
                    TerminateProcess(p.hProcess, 99);
                    // TerminateProcess returns before the process is really gone, and the staged
                    // program file stays locked until then.
                    WaitForSingleObject(p.hProcess, kWaitMs);
                }
            }
            CloseHandle(p.hThread);
            CloseHandle(p.hProcess);
        }
    }

    // The config beside the program; a safety limit ends a tray that a
    // failed test left behind.
    void Configure(const std::wstring& lines)
    {
        // Each line in the argument has to end with its own line break; otherwise the time limit
        // would be joined to the last one and be lost. The relative record name resolves to
        // recordPath, because the tray's folder is ostrel.
        ASSERT_TRUE(tree.WriteText(tree.Ostrel() + kTrayConfigFileName,
                                   L"record=tray-record.txt\r\n" + lines + L"exitAfterMs=60000\r\n"));
    }

    PROCESS_INFORMATION Start(const std::wstring& args = L"")
    {
        std::wstring commandLine = L"\"" + trayPath + L"\"" + (args.empty() ? L"" : L" " + args);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        // CreateProcessW may write into the command line, so it gets the string's own buffer and
        // not a constant. The path is quoted because it may contain blanks.
        EXPECT_TRUE(CreateProcessW(trayPath.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &startup, &process));
        // TearDown closes both handles. The caller gets a copy of the same handles and must not
        // close them.
        if (process.hProcess) processes.push_back(process);
        return process;
    }

    // Finds the host window only if it belongs to the given process. A monitor of another process
    // gives null, so a test cannot end up talking to the wrong one.
    static HWND HostOf(DWORD pid)
    {
        HWND host = FindWindowW(peer::kHostWindowClass, nullptr);
        DWORD owner = 0;
        if (host) GetWindowThreadProcessId(host, &owner);
        return owner == pid ? host : nullptr;
    }

    static HWND WaitForHost(DWORD pid)
    {
        HWND host = nullptr;
        // The lambda stores what it finds, so host holds the window when the wait succeeds and
        // null when the time runs out. Callers check for null.
        PumpUntil([&] { return (host = HostOf(pid)) != nullptr; }, kWaitMs);
        return host;
    }

    static DWORD WaitForExit(const PROCESS_INFORMATION& p)
    {
        // Returned unchanged when the process does not end in time. It equals none of the exit
        // codes the tests expect, so a timeout shows as a wrong code.
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(p.hProcess, kWaitMs) == WAIT_OBJECT_0)
            GetExitCodeProcess(p.hProcess, &code);
        return code;
    }

    std::vector<std::string> Record() const { return ReadLines(recordPath); }

    StagedTree tree;
    std::wstring trayPath, recordPath;
    std::vector<PROCESS_INFORMATION> processes;
};

// Under Wine the wait for input can return before the program has a message
// queue, so the host window is waited for as well; the floating window is
// made before it.
TEST_F(CompanionTrayProgram, HasItsHostAndFloatingWindowsOnceItWaitsForInput)
{
    Configure(L"");
    const PROCESS_INFORMATION tray = Start();
    ASSERT_EQ(0u, WaitForInputIdle(tray.hProcess, kWaitMs));
    HWND host = WaitForHost(tray.dwProcessId);
    ASSERT_NE(nullptr, host);
    HWND floating = FindWindowW(peer::kFloatingWindowClass, nullptr);
    DWORD owner = 0;
    GetWindowThreadProcessId(floating, &owner);
    EXPECT_EQ(tray.dwProcessId, owner);
}

TEST_F(CompanionTrayProgram, RecordsItsStartItsMessagesAndItsEnd)
{
    Configure(L"");
    const PROCESS_INFORMATION tray = Start();
    HWND host = WaitForHost(tray.dwProcessId);
    ASSERT_NE(nullptr, host);
    EXPECT_TRUE(Send(host, peer::kMsgHostCommand, peer::kCmdWriteSettings, 0));
    EXPECT_TRUE(SendData(host, peer::kDataAddGuardedAddress, {0x0A, 0x0B, 0x0C}));
    EXPECT_TRUE(Send(host, peer::kMsgHostCommand, peer::kCmdStealth, 1));
    PostMessageW(host, WM_CLOSE, 0, 0);
    // The record is read only after the process has ended, since its last line is written on the
    // way out.
    EXPECT_EQ(0u, WaitForExit(tray));
    const std::string pid = std::to_string(tray.dwProcessId);
    EXPECT_EQ((std::vector<std::string>{"start " + pid, "1425 101 0", "copydata 308 3 0A0B0C",
                                        "1425 18 1", "exit " + pid}),
              Record());
}

TEST_F(CompanionTrayProgram, ASecondStartEndsAtOnceWhileTheFirstRuns)
{
    Configure(L"");
    const PROCESS_INFORMATION first = Start();
    HWND host = WaitForHost(first.dwProcessId);
    ASSERT_NE(nullptr, host);
    const PROCESS_INFORMATION second = Start();
    // Finding another monitor is a normal end with code 0, unlike a bad command line, which gives
    // 2.
    EXPECT_EQ(0u, WaitForExit(second));
    // WAIT_TIMEOUT from a wait of zero means the first process is still running.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(first.hProcess, 0));
    EXPECT_EQ(host, FindWindowW(peer::kHostWindowClass, nullptr));
    const std::string firstPid = std::to_string(first.dwProcessId);
    const std::string secondPid = std::to_string(second.dwProcessId);
    // Both processes use the same record file, so the second has to append to it and not start it
    // afresh. There is no exit line for the first, which is still alive.
    EXPECT_EQ((std::vector<std::string>{"start " + firstPid, "start " + secondPid, "exit " + secondPid}),
              Record());
}

TEST_F(CompanionTrayProgram, AMonitorInAnotherProcessAlsoCountsAsRunning)
{
    Configure(L"");
    // This host window belongs to the test's own process, so a tray that looked only for another
    // copy of its own program would not notice it.
    MonitorThread monitor;
    ASSERT_NE(nullptr, monitor.Host());
    const PROCESS_INFORMATION tray = Start();
    EXPECT_EQ(0u, WaitForExit(tray));
    EXPECT_EQ(monitor.Host(), FindWindowW(peer::kHostWindowClass, nullptr));
}

TEST_F(CompanionTrayProgram, WritesTheSettingsOfItsConfigFileBesideItAndAppliesCommands)
{
    Configure(L"settings.HideMod=1\r\nsettings.AutoARP=0\r\nsettings.ActiveDefenseSpeed=20\r\n"
              L"guarded=192.168.1.1/00-1A-2B-3C-4D-5E\r\n"
              L"bound=192.168.1.7/00-0C-29-11-22-33/192.168.1.1/00-1A-2B-3C-4D-5E\r\n");
    const PROCESS_INFORMATION tray = Start();
    HWND host = WaitForHost(tray.dwProcessId);
    ASSERT_NE(nullptr, host);
    // The page reads the file from its bin folder, where it meets the tray's.
    ProtectionSettings read(tree.Bin() + L"..\\ostrel\\param.ini");

    EXPECT_TRUE(Send(host, peer::kMsgHostCommand, peer::kCmdWriteSettings, 0));
    ReadProtectionSettings(read);
    EXPECT_EQ(1, read.HideMod);
    EXPECT_EQ(0, read.AutoARP);
    EXPECT_EQ(20, read.ActiveDefenseSpeed);
    EXPECT_EQ(1, read.StateIPARP);  // not in the config: the default
    ASSERT_EQ(1, read.CntIPMAC);
    ASSERT_NE(nullptr, read.IPMACData);
    EXPECT_EQ(0x0101A8C0u, read.IPMACData[0].ip);
    EXPECT_EQ(0x5E, read.IPMACData[0].mac[5]);
    ASSERT_EQ(1, read.CntIPBind);
    ASSERT_NE(nullptr, read.IPBindData);
    EXPECT_EQ(0x0701A8C0u, read.IPBindData[0].localIp);
    EXPECT_EQ(0x0101A8C0u, read.IPBindData[0].gatewayIp);

    // A copy, because the second read goes into the same object and replaces the rows.
    const GuardedAddressRecord gateway = read.IPMACData[0];
    const auto* row = reinterpret_cast<const uint8_t*>(&gateway);
    EXPECT_TRUE(Send(host, peer::kMsgHostCommand, peer::kCmdStealth, 0));
    // Sends the row back byte for byte as it was read from the file, so the layout in the file and
    // the one in the message have to be the same.
    EXPECT_TRUE(SendData(host, peer::kDataRemoveGuardedAddress, std::vector<uint8_t>(row, row + sizeof gateway)));
    EXPECT_TRUE(Send(host, peer::kMsgHostCommand, peer::kCmdWriteSettings, 0));
    ReadProtectionSettings(read);
    EXPECT_EQ(0, read.HideMod);
    EXPECT_EQ(0, read.CntIPMAC);
    // The bound row names the same gateway address and must survive; the removal concerns the
    // guarded table alone.
    EXPECT_EQ(1, read.CntIPBind);
}

TEST_F(CompanionTrayProgram, WritesTheWhitelistOfItsConfigFileBesideItOnRequest)
{
    // The fields are the time added, the path and a description, split by vertical bars. The
    // second line has no description and is accepted without it.
    Configure(L"whitelist=1700000000|C:\\Tools\\tool.exe|A tool\r\n"
              L"whitelist=5|D:\\工具.exe\r\n");
    const PROCESS_INFORMATION tray = Start();
    HWND host = WaitForHost(tray.dwProcessId);
    ASSERT_NE(nullptr, host);
    const std::wstring file = tree.Bin() + L"..\\ostrel\\arpw.dat";
    WhitelistList read;
    EXPECT_FALSE(ReadWhitelist(read, file.c_str())) << "written only on request";

    // An entry is picked by the time it was added, passed in lParam. The 5 matches the second
    // line, so one entry is left for the write that follows.
    EXPECT_TRUE(Send(host, peer::kMsgHostCommand, peer::kCmdRemoveWhitelistEntry, 5));
    EXPECT_TRUE(Send(host, peer::kMsgHostCommand, peer::kCmdUpdateWhitelist, 0));
    ASSERT_TRUE(ReadWhitelist(read, file.c_str()));
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(1700000000, read.front().addTime);
    EXPECT_EQ(L"C:\\Tools\\tool.exe", read.front().path.value_or(L""));
    EXPECT_EQ(L"A tool", read.front().description.value_or(L""));
}

// The tray takes up the log beside it, adds the records of its config
// file, and writes them where the page reads them on 102.
TEST_F(CompanionTrayProgram, TakesUpTheLogBesideItAndWritesItWithItsConfiguredRecords)
{
    const std::wstring log = tree.Ostrel() + L"arp.log";
    ArpLogList kept = {logfixtures::Attack(1700000000, 3, 88, 2, L"LAPTOP", nullptr)};
    // Written before the tray starts, because that is when the tray takes up an existing log.
    ASSERT_TRUE(WriteArpLog(kept, log.c_str()));
    // The fields are split by slashes, among them the kind 1, the count 12 and the machine name
    // PC-7 checked below. The last one is empty, but its slash is still there.
    Configure(L"logRecord=1700000100/1/192.168.1.23/00-1A-2B-3C-4D-17/12/PC-7/\r\n");
    const PROCESS_INFORMATION tray = Start();
    HWND host = WaitForHost(tray.dwProcessId);
    ASSERT_NE(nullptr, host);
    EXPECT_TRUE(Send(host, peer::kMsgHostCommand, peer::kCmdUpdateLog, 0));
    ArpLogList read;
    ASSERT_TRUE(ReadArpLog(read, (tree.Bin() + L"..\\ostrel\\arp.log").c_str()));
    ASSERT_EQ(2u, read.size());
    // The record from the old log comes first and unchanged, and the configured one follows it.
    EXPECT_TRUE(logfixtures::SameRecord(kept.front(), read.front()));
    EXPECT_EQ(1u, read.back().kind);
    EXPECT_EQ(12u, read.back().count);
    EXPECT_EQ(std::wstring(L"PC-7"), read.back().machineName.value_or(L""));
}

struct TrayReplyCase {
    const char* name;
    const wchar_t* config;
    const wchar_t* args;
    DWORD_PTR clearLogReply;
    DWORD_PTR connectionKind;
};

const TrayReplyCase kTrayReplyCases[] = {
    {"defaults", L"", L"", 1, 0},
    {"from the config file", L"clearLogReply=0\r\nconnectionKind=2\r\n", L"", 0, 2},
    {"a flag over the config file", L"clearLogReply=0\r\n", L"--clear-log-reply 5", 5, 0},
};

TEST_F(CompanionTrayProgram, AnswersAsItsConfigFileAndFlagsSay)
{
    for (const TrayReplyCase& c : kTrayReplyCases) {
        SCOPED_TRACE(c.name);
        // Rewrites the config for each case before the tray starts, so nothing of the previous
        // case is left in it.
        Configure(c.config);
        const PROCESS_INFORMATION tray = Start(c.args);
        HWND host = WaitForHost(tray.dwProcessId);
        ASSERT_NE(nullptr, host);
        DWORD_PTR reply = 0xDEAD;
        EXPECT_TRUE(Send(host, peer::kMsgHostCommand, peer::kCmdClearLog, 0, &reply));
        EXPECT_EQ(c.clearLogReply, reply);
        EXPECT_TRUE(Send(host, peer::kMsgConnectionKind, peer::kConnectionKindQuery, 0, &reply));
        EXPECT_EQ(c.connectionKind, reply);
        PostMessageW(host, WM_CLOSE, 0, 0);
        // The tray has to be gone before the next round. A new one would otherwise find its host
        // window, end at once and leave WaitForHost without a result.
        EXPECT_EQ(0u, WaitForExit(tray));
    }
}

struct ExitCase {
    const wchar_t* args;
    DWORD exitCode;
};

// The 50 ms given as a flag win over the 60000 that Configure puts into the file. An unknown flag
// and a flag without its value both end the program with code 2.
const ExitCase kExitCases[] = {
    {L"--exit-after-ms 50", 0},
    {L"--bogus", 2},
    {L"--record", 2},
};

TEST_F(CompanionTrayProgram, EndsByItselfAfterTheGivenTimeOrOnABadCommandLine)
{
    Configure(L"");
    for (const ExitCase& c : kExitCases) {
        SCOPED_TRACE(Narrow(c.args));
        const PROCESS_INFORMATION tray = Start(c.args);
        EXPECT_EQ(c.exitCode, WaitForExit(tray));
        // Checked after each case, since a window left over would make the next tray end with 0
        // instead of the expected code.
        EXPECT_EQ(nullptr, FindWindowW(peer::kHostWindowClass, nullptr));
    }
}

}  // namespace
