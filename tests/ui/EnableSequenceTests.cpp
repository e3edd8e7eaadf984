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

#include "AddressFixtures.h"
#include "PageFixture.h"
#include "PopupTestSupport.h"
#include "RigPlatform.h"
#include "FakePlatform.h"
#include "TestClock.h"
#include "dialogs/MessageBox.h"
#include "page/PageIds.h"
#include "protocol/PageMessages.h"
#include "system/SystemServices.h"

using namespace uitest;

namespace {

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
    void Start(const std::wstring& driverIni,
               const MonitorWindow::Options& monitorOptions = MonitorWindow::Options())
    {
        PageServices services = WithClock(clock);
        services.platform = &system;
        fixture = std::make_unique<PageFixture>(driverIni, monitorOptions, services);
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

    FakePlatform system;  // restarts counted, version 10.0
    TestClock clock;  // outlives the page and its worker
    std::unique_ptr<PageFixture> fixture;
};

// Watches, from a timer of the test's thread, for an enable worker: one
// would keep the page in view 4 in its nested loop, where the timer sees
// it and cancels it.
struct WorkerWatch {
    static CMainDlg* page;
    static bool sawWorker;

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!page || (page->PageState() != kPageEnabling && !page->EnableState().workerAlive)) return;
        sawWorker = true;
        PostMessageW(page->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BTN_CANCEL_ENABLE, BN_CLICKED), 0);
    }

    explicit WorkerWatch(CMainDlg& watched)
    {
        page = &watched;
        sawWorker = false;
        timer = SetTimer(nullptr, 0, 10, Tick);
    }
    ~WorkerWatch()
    {
        KillTimer(nullptr, timer);
        page = nullptr;
    }
    UINT_PTR timer = 0;
};
CMainDlg* WorkerWatch::page = nullptr;
bool WorkerWatch::sawWorker = false;

TEST_F(EnablePage, AnInstalledDriverIsSwitchedOnWithoutTheWorker)
{
    Start(L"state=0\r\ndrvInstall=1\r\nsetResult=1\r\n");
    ASSERT_EQ(kPageIntroduction, page().PageState());
    WorkerWatch watch(page());
    EXPECT_EQ(1, PressEnable());
    EXPECT_FALSE(WorkerWatch::sawWorker) << "a worker ran the enable";
    EXPECT_EQ(0, clock.WaitsBegun()) << "the worker ran";
    EXPECT_FALSE(page().EnableState().workerAlive);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(page().EnableState().hWorkerRunning.get(), 0));
    EXPECT_EQ(kPageProtected, page().PageState());
    EXPECT_EQ(1u, Calls("SetArpState 1"));
    EXPECT_EQ(0, system.restarts);
}

// A driver installed but waiting for a restart: the enable shows the
// restart view at once, without switching the driver, a worker or the
// restart question (the page did not install anything itself).
TEST_F(EnablePage, ADriverAwaitingARestartShowsTheRestartViewWithoutAsking)
{
    Start(L"state=0\r\ndrvInstall=2\r\nsetResult=1\r\n");
    WorkerWatch watch(page());
    Answer answer{IDC_BTN_CANCEL};
    auto script = AnswerQuestions(fixture->Parent(), answer);
    EXPECT_EQ(1, PressEnable());
    EXPECT_FALSE(WorkerWatch::sawWorker) << "a worker ran the enable";
    EXPECT_EQ(0, clock.WaitsBegun()) << "the worker ran";
    EXPECT_EQ(kPageRestartNeeded, page().PageState());
    EXPECT_EQ((std::vector<int>{IDC_BTN_REBOOT}), fixture->VisibleControls());
    EXPECT_EQ(0, answer.asked);
    EXPECT_EQ(0u, Calls("SetArpState 1"));
    EXPECT_EQ(0, system.restarts);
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
    EXPECT_EQ(0, system.restarts);  // "暂不重启"
    EXPECT_EQ(page().ProgressMax(), page().Progress());
}

TEST_F(EnablePage, ChoosingToRestartRestarts)
{
    Start(L"state=0\r\ndrvInstall=0\r\nsetResult=2\r\n");
    Answer answer{IDC_BTN_OK};
    auto script = AnswerQuestions(fixture->Parent(), answer);
    PressEnable();
    EXPECT_EQ(1, answer.asked);
    EXPECT_EQ(1, system.restarts);
}

TEST_F(EnablePage, AnUpgradeEndsInTheRestartViewWithoutAsking)
{
    Start(L"state=1\r\nneedUpdate=1\r\nsetResult=1\r\n");
    ASSERT_EQ(kPageIntroduction, page().PageState());
    Answer answer{IDC_BTN_CANCEL};
    auto script = AnswerQuestions(fixture->Parent(), answer);
    PressEnable();
    EXPECT_EQ(kPageRestartNeeded, page().PageState());
    EXPECT_EQ(kUpgradeRestartPending, page().NeedUpdate());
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
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(PageModuleContext().shutdownWaitEvent, 10000));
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
    ASSERT_EQ(1, page().Progress());
    page().SetPageState(kPageEnabling);
    for (int tick = 0; tick < 40; ++tick) SendMessageW(page().m_hWnd, WM_TIMER, kTimerProgress, 0);
    EXPECT_EQ(30, page().Progress());
    EXPECT_EQ(30, page().ProgressMax());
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
    EXPECT_EQ(0, system.restarts);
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
        FakePlatform system(c.major, c.minor);
        TestClock clock;
        PageServices services = WithClock(clock);
        services.platform = &system;
        PageFixture fixture(L"state=0\r\ndrvInstall=0\r\nsetResult=1\r\n", MonitorWindow::Options(),
                            services);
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

// The buttons of the restart and failure views: 1076 and 1507 restart
// Windows at once, without a question and without changing the view; 1508
// gives up the install and shows the introduction.
TEST_F(EnablePage, TheRestartAndFailureViewButtonsRestartOrGiveUp)
{
    struct Case {
        const char* what;
        const wchar_t* driverIni;
        int button;
        int restarts;
        int view;
    };
    const Case cases[] = {
        {"restart needed, 立即重启", L"state=2\r\n", IDC_BTN_REBOOT, 1, kPageRestartNeeded},
        {"uninstalled, 立即重启", L"state=6\r\n", IDC_BTN_REBOOT, 1, kPageUninstalledNoRestart},
        {"system upgraded, 立即重启", L"state=7\r\n", IDC_BTN_REBOOT, 1, kPageSystemUpgraded},
        {"install failed, 重启后重试", L"state=3\r\n", IDC_BTN_RETRY_AFTER_REBOOT, 1, kPageInstallFailed},
        {"install failed, 取消安装", L"state=3\r\n", IDC_BTN_CANCEL_INSTALL, 0, kPageIntroduction},
    };
    for (const Case& c : cases) {
        Start(c.driverIni);
        ASSERT_TRUE(Shown(c.button)) << c.what;
        Answer answer{IDC_BTN_CANCEL};
        auto script = AnswerQuestions(fixture->Parent(), answer);
        system.restarts = 0;
        EXPECT_EQ(1, SendMessageW(PageWindow(), WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                                  reinterpret_cast<LPARAM>(GetDlgItem(PageWindow(), c.button))))
            << c.what;
        EXPECT_EQ(c.restarts, system.restarts) << c.what;
        EXPECT_EQ(0, answer.asked) << c.what;
        EXPECT_EQ(c.view, page().PageState()) << c.what;
        if (c.view == kPageIntroduction) {
            EXPECT_EQ((std::vector<int>{IDC_BTN_ENABLE}), fixture->VisibleControls()) << c.what;
            EXPECT_TRUE(EnableButtonEnabled()) << c.what;
        }
        fixture.reset();
    }
}

// Giving up a failed install leaves the cancel event set; the next enable
// resets it, so its worker runs to its report instead of ending at once.
TEST_F(EnablePage, AnEnableAfterGivingUpTheInstallRunsToItsEnd)
{
    Start(L"state=3\r\ndrvInstall=0\r\nsetResult=1\r\n");
    SendMessageW(PageWindow(), WM_COMMAND, MAKEWPARAM(IDC_BTN_CANCEL_INSTALL, BN_CLICKED), 0);
    ASSERT_EQ(kPageIntroduction, page().PageState());
    EXPECT_EQ(1, PressEnable());
    EXPECT_EQ(kPageProtected, page().PageState());
    EXPECT_EQ(kDriverOn, page().DriverState());
}

// Switching the protection on with button 1075 hands the page to the host
// (HostCommand 401 with its window) once the driver reports it on, and
// only then; a second enable does not hand it over again.
TEST_F(EnablePage, ASuccessfulEnableRegistersThePageWithTheHostOnce)
{
    struct Case {
        const char* what;
        const wchar_t* driverIni;
        int registrations;
    };
    const Case cases[] = {
        {"installed driver", L"state=0\r\ndrvInstall=1\r\nsetResult=1\r\n", 1},
        {"install by the worker", L"state=0\r\ndrvInstall=0\r\nsetResult=1\r\n", 1},
        {"install needing a restart", L"state=0\r\ndrvInstall=0\r\nsetResult=2\r\n", 0},
        {"failed install", L"state=0\r\ndrvInstall=0\r\nsetResult=3\r\n", 0},
    };
    for (const Case& c : cases) {
        Start(c.driverIni);
        Answer answer{IDC_BTN_CANCEL};
        auto script = AnswerQuestions(fixture->Parent(), answer);
        fixture->Monitor().ClearReceived();
        const ReceivedMessage registration = ReceivedCommand(
            kCmdRegisterPage, static_cast<LPARAM>(static_cast<int32_t>(reinterpret_cast<INT_PTR>(PageWindow()))));
        for (int press = 0; press < 2; ++press) {
            if (press) fixture->WriteDriverIni(c.driverIni);  // the next enable from the same start
            PressEnable();
            const MessageSequence sent = fixture->Monitor().Received();
            EXPECT_EQ(c.registrations, std::count(sent.begin(), sent.end(), registration))
                << c.what << ", press " << press + 1;
        }
        fixture.reset();
    }
}

// While an upgrade is pending the host's 4034 still switches the driver and
// 4035 still reports its raw state, but neither changes the view.
TEST_F(EnablePage, DriverStateMessagesLeaveThePageAloneWhileAnUpgradeIsPending)
{
    struct Case {
        const char* what;
        const wchar_t* driverIni;
        int view;
    };
    const Case cases[] = {
        {"upgrade due", L"state=1\r\nneedUpdate=1\r\nsetResult=1\r\n", kPageIntroduction},
        {"upgrade done", L"state=0\r\nneedUpdate=2\r\nsetResult=1\r\n", kPageRestartNeeded},
    };
    for (const Case& c : cases) {
        Start(c.driverIni);
        ASSERT_EQ(c.view, page().PageState()) << c.what;
        fixture->Monitor().ClearReceived();
        EXPECT_EQ(1, SendMessageW(PageWindow(), kMsgSetDriverState, 1, kDriverCallerTag)) << c.what;
        EXPECT_EQ(1u, Calls("SetArpState 1")) << c.what;
        EXPECT_EQ(c.view, page().PageState()) << c.what;
        EXPECT_EQ(1, SendMessageW(PageWindow(), kMsgGetDriverState, 0, kDriverCallerTag)) << c.what;
        EXPECT_EQ(c.view, page().PageState()) << c.what;
        EXPECT_EQ(1, SendMessageW(PageWindow(), kMsgSetDriverState, 0, kDriverCallerTag)) << c.what;
        EXPECT_EQ(1u, Calls("SetArpState 0")) << c.what;
        EXPECT_EQ(0, SendMessageW(PageWindow(), kMsgGetDriverState, 0, kDriverCallerTag)) << c.what;
        EXPECT_EQ(c.view, page().PageState()) << c.what;
        EXPECT_EQ(MessageSequence{}, fixture->Monitor().Received()) << c.what << ": nothing for the host";
        fixture.reset();
    }
}

// A message box as the user sees it: its pixels and its window text.
struct AskedBox {
    uitest::Capture picture;
    std::wstring title;
    int asked = 0;
};

// Answers every box owned by owner with its second button, noting the last.
popuptest::ModalScript DeclineNoting(HWND owner, AskedBox& box)
{
    return popuptest::ModalScript(owner, [&box](HWND dialog) {
        ++box.asked;
        box.picture = CaptureWindow(dialog);
        box.title = GetText(dialog);
        PostMessageW(GetDlgItem(dialog, IDC_BTN_CANCEL), BM_CLICK, 0, 0);
        return false;
    });
}

// Each question of the page: the product's name as title, its headline and
// detail, and the buttons and icon of its flags, which make the same
// picture as a box shown with exactly these.
struct QuestionCase {
    const char* what;
    const wchar_t* driverIni;
    int autoArp;
    bool guarded;  // one guarded gateway in the settings
    bool windows7;
    int control;
    const wchar_t* headline;
    const wchar_t* detail;
    UINT flags;
};

const QuestionCase kQuestionCases[] = {
    {"uninstalled without a restart", L"state=0\r\ndrvInstall=6\r\n", 1, false, false, IDC_BTN_ENABLE,
     L"上次卸载后未重启，请重启电脑后再继续开启局域网防护！",
     L"局域网防护需要重启电脑后才能正常开启，开启后将彻底解决局域网攻击等问题。", 0x20022},
    {"brief offline time on 64-bit Windows 7", L"state=0\r\ndrvInstall=0\r\nsetResult=1\r\n", 1,
     false, true, IDC_BTN_ENABLE, L"开启时会短时间无法联网，稍后将立即自动恢复",
     L"开启局域网防护需要调用系统底层驱动，会短时间影响您玩游戏、听音乐或聊天，开启后会自动恢复。",
     0x10012},
    {"installed, restart needed", L"state=0\r\ndrvInstall=0\r\nsetResult=2\r\n", 1, false, false,
     IDC_BTN_ENABLE, L"局域网防火墙驱动安装完毕，需要重启后使用，建议立即重启！",
     L"重启后将会开启局域网防火墙，保护上网安全。", 0x80022},
    {"manual binding without an address", L"state=1\r\n", 1, false, false, IDC_SW_AUTO_BIND,
     L"将以手动方式绑定网关，是否继续？",
     L"关闭自动绑定网关后将以手动方式绑定网关。请手动添加保护的网关IP或MAC地址，当地址为空时，将切换为自动绑定网关。",
     0x80042},
    {"stealth with manual binding", L"state=1\r\n", 0, true, false, IDC_SW_STEALTH,
     L"请确认手动绑定的网关是否正确？",
     L"如果手动绑定的网关有误，开启隐身模式将会导致您无法上网，请确认您绑定的网关是否正确。", 0x80003},
    {"stealth with automatic binding", L"state=1\r\n", 1, false, false, IDC_SW_STEALTH,
     L"请确认是否继续开启局域网隐身功能？",
     L"开启局域网隐身后，将无法查看网络邻居，无法使用 FTP、共享打印机等设备。", 0x80012},
};

TEST_F(EnablePage, EachQuestionHasItsTitleTextsButtonsAndIcon)
{
    for (const QuestionCase& c : kQuestionCases) {
        if (c.windows7 && !Is64BitWindows()) continue;
        if (c.control == IDC_SW_STEALTH && !RigOffersStealthRow()) continue;
        system.major = c.windows7 ? 6 : 10;
        system.minor = c.windows7 ? 1 : 0;
        MonitorWindow::Options options;
        options.settings.AutoARP = c.autoArp;
        if (c.guarded) options.settings.IPMACData = {ToPeer(fixtures::kGateway)};
        Start(c.driverIni, options);
        if (c.control != IDC_BTN_ENABLE) {
            ASSERT_TRUE(PumpUntil([&] { return page().RowsLoaded(); })) << c.what;
        }
        AskedBox asked;
        {
            auto script = DeclineNoting(fixture->Parent(), asked);
            SendMessageW(PageWindow(), WM_COMMAND, MAKEWPARAM(c.control, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(PageWindow(), c.control)));
        }
        ASSERT_EQ(1, asked.asked) << c.what;
        EXPECT_EQ(L"Norvak局域网防护", asked.title) << c.what;

        AskedBox expected;
        {
            auto script = DeclineNoting(fixture->Parent(), expected);
            ShowMessageBox(PageModuleContext(), fixture->Parent(), L"Norvak局域网防护", c.headline,
                           c.detail, c.flags);
        }
        ASSERT_EQ(1, expected.asked) << c.what;
        EXPECT_TRUE(asked.picture.width == expected.picture.width &&
                    asked.picture.pixels == expected.picture.pixels)
            << c.what << ": the box differs from one with the expected texts and flags";
        fixture.reset();
    }
}

}  // namespace
