// The page module as a host drives it over a page's whole life: a page made
// again in the same loaded module, CreatePage asked twice, and the host
// taking the page down in the middle of an enable. Everything goes through
// the exports of a staged copy of the built DLL, with the monitor stand-in
// on a thread of the test.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PageLibrary.h"
#include "PopupTestSupport.h"
#include "Staging.h"
#include "UiTest.h"
#include "dialogs/MessageBox.h"
#include "monitor/MonitorWindow.h"
#include "page/PageIds.h"
#include "protocol/PageMessages.h"
#include "res/resource.h"

using namespace uitest;

namespace {

const wchar_t kPageDll[] = L"Norvakarpfw.dll";
const wchar_t kDriverDll[] = L"Norvakwebpro.dll";
constexpr WPARAM kRegisterPage = 401;  // HostCommand: the page's window for the host's notices

LPARAM HandleValue(HWND hwnd)
{
    return static_cast<LPARAM>(static_cast<int32_t>(reinterpret_cast<INT_PTR>(hwnd)));
}

bool ControlShown(HWND page, int id)
{
    HWND control = GetDlgItem(page, id);
    return control && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE);
}

class HostedPage : public testing::Test {
protected:
    void Stage(const wchar_t* driverIni)
    {
        ASSERT_FALSE(tree.Copy(kPageDll, tree.Bin()).empty());
        driverPath = tree.Copy(kDriverDll, tree.Ostrel());
        ASSERT_FALSE(driverPath.empty());
        ASSERT_TRUE(tree.WriteText(tree.Ostrel() + L"Norvakwebpro.ini", driverIni));
        MonitorWindow::Options options;
        options.settingsFile = tree.Ostrel() + L"param.ini";
        monitor = std::make_unique<MonitorThread>(options);
        ASSERT_NE(nullptr, monitor->Host());
        page = std::make_unique<PageLibrary>(tree.Bin() + kPageDll);
        ASSERT_TRUE(page->IsLoaded());
    }

    bool MonitorReceived(const ReceivedMessage& message) const
    {
        const MessageSequence received = monitor->Received();
        return std::find(received.begin(), received.end(), message) != received.end();
    }

    StagedTree tree;
    std::wstring driverPath;
    TestParent parent{760, 520};
    std::unique_ptr<MonitorThread> monitor;
    std::unique_ptr<PageLibrary> page;
};

// Each page of one loaded module is a live page: it picks its view, answers
// the host's driver-state message and registers with the host.
TEST_F(HostedPage, APageMadeAgainInTheSameModuleIsLive)
{
    Stage(L"[driver]\r\nstate=1\r\n");
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "page " << round);
        ASSERT_EQ(1, page->InitPage());
        HWND hwnd = page->CreatePage(parent);
        ASSERT_NE(nullptr, hwnd);
        ShowWindow(hwnd, SW_SHOW);
        PumpPending();
        EXPECT_TRUE(ControlShown(hwnd, IDC_LNK_LOG)) << "view 1 shows its log link";
        EXPECT_EQ(1, SendMessageW(hwnd, kMsgQueryDriverState, 0, kDriverCallerTag));
        EXPECT_TRUE(MonitorReceived(ReceivedCommand(kRegisterPage, HandleValue(hwnd))));
        page->UnInitPage();
        EXPECT_FALSE(IsWindow(hwnd));
    }
}

// A second CreatePage gives the page's window for the parent it was made
// in, and nothing for another parent, which it leaves as it was.
TEST_F(HostedPage, CreatePageAgainAnswersOnlyForItsOwnParent)
{
    Stage(L"[driver]\r\nstate=1\r\n");
    ASSERT_EQ(1, page->InitPage());
    HWND hwnd = page->CreatePage(parent);
    ASSERT_NE(nullptr, hwnd);
    RECT before = {};
    GetWindowRect(hwnd, &before);

    EXPECT_EQ(hwnd, page->CreatePage(parent));
    TestParent other(400, 300);
    EXPECT_EQ(nullptr, page->CreatePage(other));
    EXPECT_EQ(parent.hwnd(), GetParent(hwnd));
    EXPECT_EQ(nullptr, GetWindow(other, GW_CHILD));
    RECT after = {};
    GetWindowRect(hwnd, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    page->UnInitPage();
}

struct TakeDown {
    PageLibrary* page;
    StagedTree* tree;
    bool done = false;
    DWORD elapsedMs = 0;
    size_t callsAtReturn = 0;
};
TakeDown* g_takeDown = nullptr;

// Polled from the enable's nested loop: once the worker has switched the
// driver on it waits, and the host closes the page.
void CALLBACK TakeDownOnceTheWorkerWaits(HWND owner, UINT, UINT_PTR id, DWORD)
{
    TakeDown& t = *g_takeDown;
    const std::vector<std::string> calls = DriverCalls(*t.tree);
    if (std::find(calls.begin(), calls.end(), "SetArpState 1") == calls.end()) return;
    KillTimer(owner, id);
    const DWORD start = GetTickCount();
    t.page->UnInitPage();
    t.elapsedMs = GetTickCount() - start;
    t.callsAtReturn = DriverCalls(*t.tree).size();
    t.done = true;
}

// The host's close arrives inside the enable's nested loop while the worker
// waits its real thirty seconds: UnInitPage must not hold the host's thread
// for that wait, nor for the five seconds it would give a worker that did
// not hear the close, and once it has returned the driver is called no more.
TEST_F(HostedPage, UnInitPageDuringAnEnableReturnsAtOnce)
{
    Stage(L"[driver]\r\nstate=0\r\ndrvInstall=0\r\nsetResult=1\r\n");
    ASSERT_EQ(1, page->InitPage());
    HWND hwnd = page->CreatePage(parent);
    ASSERT_NE(nullptr, hwnd);
    ShowWindow(hwnd, SW_SHOW);
    PumpPending();

    TakeDown takeDown{page.get(), &tree};
    g_takeDown = &takeDown;
    SetTimer(parent, 1, 20, TakeDownOnceTheWorkerWaits);
    // On 64-bit Windows 7 the page asks first: go on.
    popuptest::ModalScript goOn(parent, [](HWND box) {
        PostMessageW(GetDlgItem(box, IDC_BTN_OK), BM_CLICK, 0, 0);
        return true;
    });
    PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_BTN_ENABLE, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return takeDown.done; }, 20000));
    constexpr DWORD kWorkerBoundMs = 5000;  // how long UnInitPage gives a worker at most
    EXPECT_LT(takeDown.elapsedMs, kWorkerBoundMs * 4 / 5);
    EXPECT_FALSE(IsWindow(hwnd));
    // The worker lets go of the library when it ends.
    EXPECT_TRUE(PumpUntil([&] { return GetModuleHandleW(driverPath.c_str()) == nullptr; }, 10000));
    EXPECT_EQ(takeDown.callsAtReturn, DriverCalls(tree).size());
}

// The message box's owner: the caller's window; else the monitor's floating
// window, looked up again when the kept one is gone (the tray program
// started after the module, or restarted); with no floating window, none.
TEST(FloatingWindow, AMessageBoxWithoutAnOwnerFindsTheFloatingWindowOfTheMonitorNowRunning)
{
    ASSERT_NE(nullptr, popuptest::UsePageModuleResources());
    TestParent parent(640, 480);
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    DestroyWindow(gone);
    auto ownerOfTheBox = [](HWND owner, HWND expected) {
        popuptest::ModalScript script(expected, [](HWND dlg) {
            SendMessageW(dlg, WM_CLOSE, 0, 0);
            return true;
        }, 3000);
        ShowMessageBox(PageModuleContext(), owner, L"Norvak局域网防护", L"标题", L"", MSGF_OK);
        return script.Finished();
    };
    MonitorWindow::Options options;
    options.floatingWindow = true;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(testing::Message() << "monitor run " << run);
        MonitorThread monitor(options);
        ASSERT_NE(nullptr, monitor.Floating());
        EXPECT_TRUE(ownerOfTheBox(parent, parent)) << "the caller's owner";
        EXPECT_TRUE(ownerOfTheBox(nullptr, monitor.Floating())) << "no owner";
        EXPECT_TRUE(ownerOfTheBox(gone, monitor.Floating())) << "owner gone";
    }
    EXPECT_TRUE(ownerOfTheBox(nullptr, nullptr)) << "no floating window";
}

}  // namespace
