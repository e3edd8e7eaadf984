// The host takes the page down in the middle of an enable: UnInitPage from
// within the nested message loop, while the worker waits for its thirty
// seconds or is still inside a slow SetArpState. The page must go away
// cleanly, the worker must end without touching it, and nothing may leak.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PageLibrary.h"
#include "PopupTestSupport.h"
#include "ResourceCounts.h"
#include "Staging.h"
#include "UiTest.h"
#include "res/resource.h"

using namespace uitest;

namespace {

const wchar_t kPageDll[] = L"Norvakarpfw.dll";
const wchar_t kDriverDll[] = L"Norvakwebpro.dll";

PageLibrary* g_page = nullptr;
const StagedTree* g_tree = nullptr;
size_t g_switchesBefore = 0;
bool g_takenDown = false;

// How often the driver stand-in has been asked to switch the protection on.
size_t SwitchOnCalls(const StagedTree& tree)
{
    const std::vector<std::string> calls = DriverCalls(tree);
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), "SetArpState 1"));
}

// Polled inside the page's nested loop: once the worker has called
// SetArpState (it may still be inside it), the host's "close" arrives.
void CALLBACK TakeDownFromTheLoop(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    if (SwitchOnCalls(*g_tree) == g_switchesBefore) return;
    KillTimer(hwnd, id);
    g_page->UnInitPage();
    g_takenDown = true;
}

struct TeardownCase {
    const char* what;
    const wchar_t* driverIni;
};

TEST(PageTeardown, UnInitPageDuringAnEnableEndsCleanlyFiftyTimes)
{
    const TeardownCase cases[] = {
        {"worker waiting", L"[driver]\r\nstate=0\r\ndrvInstall=0\r\nsetResult=1\r\n"},
        {"worker inside a slow SetArpState",
         L"[driver]\r\nstate=0\r\ndrvInstall=0\r\nsetResult=1\r\nsetDelayMs=200\r\n"},
    };
    for (const TeardownCase& c : cases) {
        StagedTree tree;
        ASSERT_FALSE(tree.Copy(kPageDll, tree.Bin()).empty());
        const std::wstring driver = tree.Copy(kDriverDll, tree.Ostrel());
        ASSERT_FALSE(driver.empty());

        TestParent parent(760, 520);
        PageLibrary page(tree.Bin() + kPageDll);
        ASSERT_TRUE(page.IsLoaded());
        g_page = &page;
        g_tree = &tree;

        // Returns whether the page was taken down in the enable and the
        // worker let go of the library.
        auto run = [&] {
            // The last enable left the driver on: each page starts with it off.
            const bool written = tree.WriteText(tree.Ostrel() + L"Norvakwebpro.ini", c.driverIni);
            EXPECT_TRUE(written) << c.what;
            g_takenDown = false;
            g_switchesBefore = SwitchOnCalls(tree);
            const int initialised = written ? page.InitPage() : 0;
            EXPECT_EQ(1, initialised) << c.what;
            HWND hwnd = initialised == 1 ? page.CreatePage(parent) : nullptr;
            EXPECT_NE(nullptr, hwnd) << c.what;
            if (!hwnd) return false;
            ShowWindow(hwnd, SW_SHOW);
            PumpPending();
            // A live page: the introduction with its enable button.
            const bool live = GetWindowLongW(GetDlgItem(hwnd, IDC_BTN_ENABLE), GWL_STYLE) & WS_VISIBLE;
            EXPECT_TRUE(live) << c.what;
            if (!live) {
                page.UnInitPage();
                return false;
            }
            SetTimer(parent, 1, 20, TakeDownFromTheLoop);
            // The press starts the enable; its nested loop dispatches the timer.
            // On 64-bit Windows 7 the page asks first: go on.
            popuptest::ModalScript goOn(parent, [](HWND box) {
                PostMessageW(GetDlgItem(box, IDC_BTN_OK), BM_CLICK, 0, 0);
                return true;
            });
            PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_BTN_ENABLE, BN_CLICKED), 0);
            // The enable really started: the worker switched the driver on.
            const bool takenDown = PumpUntil([&] { return g_takenDown; }, 15000);
            EXPECT_TRUE(takenDown) << c.what;
            if (!takenDown) return false;
            const bool switchedOnce = g_switchesBefore + 1 == SwitchOnCalls(tree);
            EXPECT_TRUE(switchedOnce) << c.what << ": " << SwitchOnCalls(tree) - g_switchesBefore;
            EXPECT_FALSE(IsWindow(hwnd)) << c.what;
            // The worker lets go of the library when it ends.
            const bool released =
                PumpUntil([&] { return GetModuleHandleW(driver.c_str()) == nullptr; }, 10000);
            EXPECT_TRUE(released) << c.what;
            return switchedOnce && !IsWindow(hwnd) && released;
        };
        EXPECT_EQ("", LeakAcrossBatches({2, 16}, [&](int runs) {
            int done = 0;
            for (int i = 0; i < runs && !HasFailure(); ++i) done += run() ? 1 : 0;
            return done;
        })) << c.what;
        if (HasFailure()) return;
        g_page = nullptr;
        g_tree = nullptr;
    }
}

}  // namespace
