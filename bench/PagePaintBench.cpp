// Times the painting of the main page at 800 x 600: one full paint of each
// of the eight views, and one tick of the network picture's animation (the
// part that timer 202 asks to repaint), each drawn off-screen and copied to
// a target the way the double buffering does. Prints figures only.
#include <windows.h>

#include <cstdio>

#include "BenchSupport.h"
#include "PageModule.h"
#include "ProcessServices.h"
#include "TestClock.h"
#include "dll/PageModule.h"
#include "page/MainDlg.h"
#include "page/PagePainter.h"
#include "toolkit/Gdi.h"
#include "toolkit/Module.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kBudget = 0.5;  // seconds per figure
constexpr int kMinRounds = 20;

// One buffered paint of `area` of the page's picture onto target.
void PaintArea(const PagePicture& picture, PagePaintMemory& memory, HDC target, const RECT& area)
{
    MemoryDC buffer(target, area);
    const RECT client = {0, 0, kWidth, kHeight};
    PaintMainPage(picture, memory, buffer, client, GetSkinRes());
}

struct ViewSetup {
    int state;
    const char* name;
};

const ViewSetup kViews[] = {
    {kPageIntroduction, "0 introduction"},  {kPageProtected, "1 protection on"},
    {kPageRestartNeeded, "2 restart needed"}, {kPageInstallFailed, "3 install failed"},
    {kPageEnabling, "4 enabling"},           {kPageNetworkSafe, "5 network safe"},
    {kPageUninstalledNoRestart, "6 uninstalled"}, {kPageSystemUpgraded, "7 system upgraded"},
};

}  // namespace

int main()
{
    HMODULE module = LoadPageModule(LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 1;
    uitest::TestClock clock;  // moves the network picture's light a step per frame
    SystemPageServices services(&clock);
    AttachPageModule(module, services.Services());  // the module's start-up, as at its attach

    // The target stands for the window's surface.
    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    GdiObject<HBITMAP> surface(CreateCompatibleBitmap(screen, kWidth, kHeight));
    HGDIOBJ old = SelectObject(target, surface);

    CMainDlg page{uitest::DirectPageServices()};  // with the clock the module was started with
    page.UpdatePageLayout(kWidth);
    PagePicture picture = page.Picture();
    PagePaintMemory& memory = page.PaintMemory();
    picture.status = StatusLine::kSomeFeaturesOff;  // the rows loaded, a feature off
    picture.autoBindStatus = kAutoBindBound;
    picture.routerText = L"保护中的上网路由器：192.168.1.1";
    picture.arpCount = 123456;
    picture.outgoingCount = 789;
    picture.ipConflictCount = 42;
    picture.progress = 15;
    picture.driverState = kDriverOff;

    const RECT client = {0, 0, kWidth, kHeight};
    std::printf("main page at %d x %d, buffered paint and copy\n\n", kWidth, kHeight);
    std::printf("%-20s %12s\n", "full paint of view", "ms / frame");
    for (const ViewSetup& v : kViews) {
        picture.pageState = v.state;
        const double t =
            TimePerRound([&] { PaintArea(picture, memory, target, client); }, kBudget, kMinRounds);
        std::printf("%-20s %12.3f\n", v.name, t * 1e3);
    }

    // Timer 202: the picture between the computer and the gateway.
    const RECT panel = ToRect(picture.panel);
    const RECT link = {panel.left + 100, panel.top + 30, panel.right - 100, panel.bottom - 60};
    std::printf("\n%-20s %12s\n", "animation tick", "ms / frame");
    const int kinds[] = {0, 4098};
    for (int kind : kinds) {
        picture.pageState = kPageProtected;
        picture.eventKind = kind;
        const double t = TimePerRound([&] {
            clock.Step(800);
            PaintArea(picture, memory, target, link);
        }, kBudget, kMinRounds);
        std::printf("view 1, event %-6d %12.3f\n", kind, t * 1e3);
    }

    SelectObject(target, old);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
    return 0;
}
