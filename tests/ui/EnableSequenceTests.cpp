// Switching the protection on with button 1075: the installed-driver short
// cut, the worker with its nested loop, the outcomes, the questions, the
// cancel and the progress. The worker's waits read the test's clock, which
// either runs them out at once or moves when a test steps it; nothing here
// waits for real time.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "PopupTestSupport.h"
#include "TestClock.h"
#include "frame/ModuleState.h"
#include "page/PageIds.h"
#include "page/PageMessages.h"
#include "system/SystemServices.h"

using namespace uitest;

namespace {

// Counts restart requests instead of restarting, and gives a chosen version.
struct FakeSystem {
    static int restarts;
    static DWORD major, minor;

    static BOOL WINAPI FakeExitWindows(UINT, DWORD)
    {
        ++restarts;
        return TRUE;
    }
    static BOOL WINAPI Version(OSVERSIONINFOW* info)
    {
        info->dwMajorVersion = major;
        info->dwMinorVersion = minor;
        info->dwBuildNumber = 7601;
        info->dwPlatformId = VER_PLATFORM_WIN32_NT;
        return TRUE;
    }

    FakeSystem(DWORD majorVersion = 10, DWORD minorVersion = 0)
    {
        restarts = 0;
        major = majorVersion;
        minor = minorVersion;
        SystemCalls().exitWindowsEx = FakeExitWindows;
        SystemCalls().getVersionEx = Version;
    }
    ~FakeSystem() { SystemCalls() = SystemCallsOfWindows(); }
};
int FakeSystem::restarts = 0;
DWORD FakeSystem::major = 10;
DWORD FakeSystem::minor = 0;

// A question the page asks while the test waits in EnableProtection: its
// texts are read and the button with the given id is pressed.
struct Answer {
    explicit Answer(int pressed) : button(pressed) {}
    int button;  // IDC_BTN_OK or IDC_BTN_CANCEL
    std::wstring firstButtonText;
    int asked = 0;
};

// The page's boxes belong to the page's top-level window, the test parent.
popuptest::ModalScript AnswerQuestions(HWND owner, Answer& answer)
{
    return popuptest::ModalScript(owner, [&answer](HWND box) {
        ++answer.asked;
        answer.firstButtonText = GetText(GetDlgItem(box, IDC_BTN_OK));
        PostMessageW(GetDlgItem(box, answer.button), BM_CLICK, 0, 0);
        return true;
    });
}

// A page shown in the introduction with a driver that is not installed.
class EnablePage : public testing::Test {
protected:
    void Start(const std::wstring& driverIni)
    {
        fixture = std::make_unique<PageFixture>(driverIni);
        ASSERT_TRUE(fixture->Ready());
        ASSERT_TRUE(fixture->CreateAndShow());
        clock.EndWaitsAtOnce(true);
    }
    CMainDlg& page() { return fixture->Page(); }
    LRESULT PressEnable()
    {
        return SendMessageW(page().m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BTN_ENABLE, BN_CLICKED),
                            reinterpret_cast<LPARAM>(GetDlgItem(page().m_hWnd, IDC_BTN_ENABLE)));
    }
    bool DriverWasSwitchedOn() const
    {
        for (const std::string& call : fixture->DriverCalls())
            if (call == "SetArpState 1") return true;
        return false;
    }
    // What a host on another thread sees and does while the page runs the
    // nested loop of an enable. Its sends are bounded: a page that is not in
    // its loop any more fails the test instead of holding it.
    HWND PageWindow() { return page().m_hWnd; }
    bool SendFromHost(UINT message, WPARAM wParam, LPARAM lParam)
    {
        DWORD_PTR reply = 0;
        return SendMessageTimeoutW(PageWindow(), message, wParam, lParam, SMTO_BLOCK, 5000, &reply) != 0;
    }
    void Cancel() { SendFromHost(WM_COMMAND, MAKEWPARAM(IDC_BTN_CANCEL_ENABLE, BN_CLICKED), 0); }
    bool Shown(int id) { return IsWindowVisible(GetDlgItem(PageWindow(), id)) != FALSE; }
    bool EnableButtonEnabled() { return IsWindowEnabled(GetDlgItem(PageWindow(), IDC_BTN_ENABLE)) != FALSE; }
    // View 4: the cancel button, and none of the controls of another view.
    bool InViewFour()
    {
        return Shown(IDC_BTN_CANCEL_ENABLE) && !Shown(IDC_LNK_LOG) && !Shown(IDC_BTN_ENABLE) &&
               !Shown(IDC_BTN_REBOOT);
    }
    size_t Calls(const std::string& call)
    {
        const std::vector<std::string> calls = fixture->DriverCalls();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }
    bool DriverStateIsOn()
    {
        const std::wstring ini = fixture->Tree().Ostrel() + L"Norvakwebpro.ini";
        return GetPrivateProfileIntW(L"driver", L"state", 0, ini.c_str()) == 1;
    }

    FakeSystem system;
    TestClock clock;  // outlives the page and its worker
    std::unique_ptr<PageFixture> fixture;
};

TEST_F(EnablePage, AnInstalledDriverIsSwitchedOnWithoutTheWorker)
{
    Start(L"state=0\r\ndrvInstall=1\r\nsetResult=1\r\n");
    ASSERT_EQ(kPageIntroduction, page().PageState());
    EXPECT_EQ(1, PressEnable());
    EXPECT_EQ(0, clock.WaitsBegun()) << "the worker ran";
    EXPECT_EQ(kPageProtected, page().PageState());
    EXPECT_TRUE(DriverWasSwitchedOn());
    EXPECT_EQ(0, FakeSystem::restarts);
}

TEST_F(EnablePage, AFreshInstallNeedingARestartAsksForIt)
{
    Start(L"state=0\r\ndrvInstall=0\r\nsetResult=2\r\n");
    Answer answer{IDC_BTN_CANCEL};
    auto script = AnswerQuestions(fixture->Parent(), answer);
    EXPECT_EQ(1, PressEnable());
    EXPECT_EQ(kPageRestartNeeded, page().PageState());
    EXPECT_EQ(1, answer.asked);
    EXPECT_EQ(L"立即重启", answer.firstButtonText);
    EXPECT_EQ(0, FakeSystem::restarts);  // "暂不重启"
    EXPECT_EQ(page().m_nProgressMax, page().m_nProgress);
}

TEST_F(EnablePage, ChoosingToRestartRestarts)
{
    Start(L"state=0\r\ndrvInstall=0\r\nsetResult=2\r\n");
    Answer answer{IDC_BTN_OK};
    auto script = AnswerQuestions(fixture->Parent(), answer);
    PressEnable();
    EXPECT_EQ(1, answer.asked);
    EXPECT_EQ(1, FakeSystem::restarts);
}

TEST_F(EnablePage, AnUpgradeEndsInTheRestartViewWithoutAsking)
{
    Start(L"state=1\r\nneedUpdate=1\r\nsetResult=1\r\n");
    ASSERT_EQ(kPageIntroduction, page().PageState());
    Answer answer{IDC_BTN_CANCEL};
    auto script = AnswerQuestions(fixture->Parent(), answer);
    PressEnable();
    EXPECT_EQ(kPageRestartNeeded, page().PageState());
    EXPECT_EQ(kUpgradeRestartPending, page().m_nNeedUpdate);
    EXPECT_EQ(0, answer.asked);
}

TEST_F(EnablePage, AFailedInstallShowsTheFailureView)
{
    Start(L"state=0\r\ndrvInstall=0\r\nsetResult=3\r\n");
    PressEnable();
    EXPECT_EQ(kPageInstallFailed, page().PageState());
}

// Cancel during the worker's wait: back to the introduction at once, with
// the clock still where it was, and no question even though the driver was
// switched on successfully.
TEST_F(EnablePage, CancelReturnsAtOnceAndNeverAsks)
{
    Start(L"state=0\r\ndrvInstall=0\r\nsetResult=2\r\n");
    clock.EndWaitsAtOnce(false);
    const ULONGLONG started = clock.NowMs();
    Answer answer{IDC_BTN_CANCEL};
    auto script = AnswerQuestions(fixture->Parent(), answer);
    HWND hwnd = page().m_hWnd;
    // The press below runs the nested loop, which dispatches this post.
    PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_BTN_CANCEL_ENABLE, BN_CLICKED), 0);
    PressEnable();
    EXPECT_EQ(started, clock.NowMs());
    EXPECT_EQ(kPageIntroduction, page().PageState());
    EXPECT_EQ(0, answer.asked);
    EXPECT_EQ(kDriverOff, page().DriverState());
    // The worker ends at once and gives the module's shutdown wait back.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(Module().hShutdownWaitEvent, 10000));
}

TEST_F(EnablePage, ViewFourShowsCancelAndADisabledEnableButton)
{
    Start(L"state=0\r\n");
    page().SetPageState(kPageEnabling);
    EXPECT_EQ((std::vector<int>{IDC_BTN_CANCEL_ENABLE}), fixture->VisibleControls());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page().m_hWnd, IDC_BTN_ENABLE)));
}

TEST_F(EnablePage, ProgressStopsAtThirtyOfThirty)
{
    Start(L"state=0\r\n");
    page().m_nProgress = 1;
    page().SetPageState(kPageEnabling);
    for (int tick = 0; tick < 40; ++tick) SendMessageW(page().m_hWnd, WM_TIMER, kTimerProgress, 0);
    EXPECT_EQ(30, page().m_nProgress);
    EXPECT_EQ(30, page().m_nProgressMax);
}

TEST_F(EnablePage, AnUninstallWithoutRestartWarnsAndChangesNothing)
{
    Start(L"state=0\r\ndrvInstall=6\r\n");
    Answer answer{IDC_BTN_CANCEL};
    auto script = AnswerQuestions(fixture->Parent(), answer);
    PressEnable();
    EXPECT_EQ(1, answer.asked);
    EXPECT_EQ(L"立即重启", answer.firstButtonText);
    EXPECT_EQ(kPageIntroduction, page().PageState());
    EXPECT_FALSE(DriverWasSwitchedOn());
    EXPECT_EQ(0, FakeSystem::restarts);
}

// Installing on 64-bit Windows 7 cuts the network briefly, so the page
// asks first; declining changes nothing. Other versions, and 32-bit Windows
// of any version, do not ask.
TEST(EnableOnWindows7, Asks64BitWindows7FirstAndOnlyIt)
{
    struct VersionCase {
        DWORD major, minor;
        int asked;
    };
    const int on64Bit = Is64BitWindows() ? 1 : 0;
    const VersionCase cases[] = {{6, 1, on64Bit}, {6, 0, 0}, {6, 2, 0}};
    for (const VersionCase& c : cases) {
        FakeSystem system(c.major, c.minor);
        TestClock clock;
        PageFixture fixture(L"state=0\r\ndrvInstall=0\r\nsetResult=1\r\n");
        ASSERT_TRUE(fixture.Ready());
        ASSERT_TRUE(fixture.CreateAndShow());
        clock.EndWaitsAtOnce(true);
        Answer answer{IDC_BTN_CANCEL};
        auto script = AnswerQuestions(fixture.Parent(), answer);
        SendMessageW(fixture.PageWindow(), WM_COMMAND, MAKEWPARAM(IDC_BTN_ENABLE, BN_CLICKED), 0);
        EXPECT_EQ(c.asked, answer.asked) << c.major << "." << c.minor;
        if (c.asked) {
            EXPECT_EQ(L"继续开启", answer.firstButtonText);
            EXPECT_EQ(kPageIntroduction, fixture.Page().PageState());
        } else {
            EXPECT_EQ(kPageProtected, fixture.Page().PageState()) << c.major << "." << c.minor;
        }
    }
}

// Once the worker has switched the driver on, every event that reads the
// driver state would show view 1; the page stays in view 4 with its cancel
// button until the sequence ends, and the cancel then ends it.
TEST_F(EnablePage, HostEventsWhileItRunsLeaveViewFourAlone)
{
    Start(L"state=0\r\ndrvInstall=0\r\nsetResult=1\r\n");
    clock.EndWaitsAtOnce(false);
    struct Event {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Event events[] = {
        {"driver-state request 4025", kMsgQueryDriverState, 0, kDriverCallerTag},
        {"driver-state read 4035", kMsgGetDriverState, 0, kDriverCallerTag},
        {"binding table notice 1001", kMsgHostCommand, kNoticeBindingTableChanged, 0},
        {"binding finished notice 1002", kMsgHostCommand, kNoticeAutoBindProgress, kAutoBindFinished},
        {"a show", WM_SHOWWINDOW, TRUE, 0},
    };
    std::vector<std::string> left;
    bool reachedViewFour = false;
    std::thread host([&] {
        reachedViewFour = PumpUntil([&] { return InViewFour() && DriverStateIsOn(); }, 10000);
        for (const Event& e : events) {
            if (!reachedViewFour) break;
            if (!SendFromHost(e.message, e.wParam, e.lParam)) left.push_back(std::string(e.what) + " (not answered)");
            else if (!InViewFour()) left.push_back(e.what);
        }
        Cancel();
    });
    PressEnable();
    host.join();
    ASSERT_TRUE(reachedViewFour);
    EXPECT_EQ(std::vector<std::string>(), left) << "these events left view 4";
    EXPECT_EQ(kPageIntroduction, page().PageState());
}

// The worker reported the driver on, then the user cancelled: the cancel
// wins and the page shows the introduction.
TEST_F(EnablePage, ACancelAfterTheWorkerReportedEndsInTheIntroduction)
{
    // The worker reports when its wait has run out and then lets the driver
    // settle, which ends only when the clock moves on after the cancel.
    Start(L"state=0\r\ndrvInstall=0\r\nsetResult=1\r\n");
    clock.EndWaitsAtOnce(false);
    bool reported = false;
    std::thread host([&] {
        if (PumpUntil([&] { return clock.Waiting() == 1; }, 10000)) clock.Step(kEnableWaitMs);
        // The progress tick that takes the report hides the cancel button.
        reported = PumpUntil([&] { return DriverStateIsOn() && !Shown(IDC_BTN_CANCEL_ENABLE); }, 10000) &&
                   PumpUntil([&] { return clock.Waiting() == 1; }, 10000);  // settling
        Cancel();
        clock.Step(kEnableSettleMs);
    });
    PressEnable();
    host.join();
    ASSERT_TRUE(reported);
    EXPECT_EQ(kPageIntroduction, page().PageState());
    EXPECT_EQ(kDriverOff, page().DriverState());
    EXPECT_TRUE(PumpUntil([&] { return EnableButtonEnabled(); }))
        << "the enable button stayed disabled after the worker ended";
}

// Cancelled while the worker is still inside a slow SetArpState: the enable
// button stays disabled, a press starts nothing, and once the worker has
// ended the button works again. The library never sees two calls at once.
TEST_F(EnablePage, NoSecondDriverCallWhileACancelledWorkerIsInTheLibrary)
{
    Start(L"state=0\r\ndrvInstall=0\r\nsetResult=1\r\nsetDelayMs=3000\r\n");
    clock.EndWaitsAtOnce(false);
    bool inLibrary = false;
    std::thread host([&] {
        inLibrary = PumpUntil([&] { return InViewFour() && Calls("SetArpState 1") == 1; }, 10000);
        Cancel();
    });
    PressEnable();
    host.join();
    ASSERT_TRUE(inLibrary);
    ASSERT_EQ(kPageIntroduction, page().PageState());
    EXPECT_FALSE(EnableButtonEnabled());

    EXPECT_EQ(1, PressEnable());
    EXPECT_EQ(kPageIntroduction, page().PageState());
    EXPECT_TRUE(PumpUntil([&] { return EnableButtonEnabled(); },
                          10000))
        << "the enable button stayed disabled after the worker ended";
    EXPECT_EQ(1u, Calls("SetArpState 1")) << "a second enable started while the first was running";
    EXPECT_EQ(0u, Calls("SetArpState overlapping"));
}

}  // namespace
