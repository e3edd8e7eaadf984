// The main page window's painting as the host sees it: the view before the
// first decision, the places of the controls as the host resizes the page,
// what each timer tick asks to repaint, the links' colours, and a page left
// running for a long time.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <vector>

#include "PageFixture.h"
#include "PagePaintSupport.h"
#include "ResourceCounts.h"
#include "TestClock.h"
#include "RigPlatform.h"
#include "page/PagePainter.h"
#include "page/PaintTexts.h"

using namespace uitest;

namespace {

// The host resizes its window and the page with it.
void ResizeHost(PageFixture& fixture, int width, int height)
{
    RECT window = {}, client = {};
    GetWindowRect(fixture.Parent(), &window);
    GetClientRect(fixture.Parent(), &client);
    SetWindowPos(fixture.Parent(), nullptr, 0, 0,
                 (window.right - window.left) - client.right + width,
                 (window.bottom - window.top) - client.bottom + height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(fixture.PageWindow(), nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT ControlRect(HWND page, int id)
{
    RECT rc = {};
    GetWindowRect(GetDlgItem(page, id), &rc);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

RECT UpdateBox(HWND window)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    RECT box = {};
    if (GetUpdateRgn(window, region, FALSE) != NULLREGION) GetRgnBox(region, &box);
    DeleteObject(region);
    return box;
}

// A page shown with the protection on: view 1.
class ShownPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixture.Ready());
        ASSERT_TRUE(fixture.CreateAndShow());
        page = &fixture.Page();
        window = fixture.PageWindow();
    }

    // The time the page paints by, which moves only when a test steps it.
    uitest::TestClock clock;
    PageFixture fixture{L"state=1\r\n", MonitorWindow::Options(), WithClock(clock)};
    CMainDlg* page = nullptr;
    HWND window = nullptr;
};

// A page whose state was never decided is painted as the introduction and
// shows no control.
TEST(PageWindowPaint, AnUndecidedPageShowsTheIntroductionWithoutControls)
{
    PageFixture fixture(L"state=1\r\n");
    ASSERT_TRUE(fixture.Ready());
    ASSERT_TRUE(fixture.Create());  // created, never shown
    CMainDlg& page = fixture.Page();
    ASSERT_EQ(kPageUndecided, page.PageState());
    EXPECT_EQ(std::vector<int>{}, fixture.VisibleControls());

    const Capture undecided = CaptureWindow(fixture.PageWindow());
    PagePicture introductionPicture = page.Picture();
    introductionPicture.pageState = kPageIntroduction;
    const Capture introduction = PaintPicture(introductionPicture, page.PaintMemory(),
                                              undecided.width, undecided.height);
    EXPECT_EQ(introduction.pixels, undecided.pixels);

    const RECT headline = {371, 102, 760 - 55, 120};
    const Capture alone = TextAlone(760, 520, GetSkinRes().font16Bold, 0x009040,
                                    kTextIntroHeadline.normal, {371, 102, 760 - 55, 520},
                                    DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    const std::vector<bool> ink = Ink(undecided, headline, 0x009040);
    EXPECT_EQ(Ink(alone, headline, 0x009040), ink);
    EXPECT_NE(std::vector<bool>(ink.size(), false), ink);
}

// Controls that belong to the right-hand part keep their distance from
// the right edge; the others keep their place. Every size change repaints
// the whole page, so no pixel of an earlier size stays behind.
TEST_F(ShownPage, ResizingTheHostMovesTheControlsAndLeavesNoStalePixels)
{
    ASSERT_TRUE(PumpUntil([&] { return page->RowsLoaded(); }));
    const int h = page->Picture().rowHeight;

    struct Place {
        int id;
        bool fromRight;  // x is measured from the right edge
        int x, y;
    };
    std::vector<Place> places = {
        {IDC_BTN_ENABLE, false, 621, 355},
        {IDC_BTN_CANCEL_ENABLE, false, 621, 191},
        {IDC_BTN_ALL_ON, true, -245 - 94, 186},
        {IDC_BTN_BIND_MANUAL, true, -245 - 94, 186},
        {IDC_BTN_REBOOT, false, 513, 252},
        {IDC_BTN_RETRY_AFTER_REBOOT, false, 451, 234},
        {IDC_BTN_CANCEL_INSTALL, false, 552, 234},
        {IDC_LNK_BIND_MODE, true, -340, 150},
        {IDC_LNK_BIND_DETAIL, false, 260, 150},
        {IDC_LNK_DEFENCE_MODE, false, 160, 236 + h},
        {IDC_LNK_LOG, true, -92, 158},
        {IDC_LNK_WHITELIST, true, -79, 320},
        {IDC_SW_AUTO_BIND, true, -245 - 76, 234},
        {IDC_SW_DEFENCE, true, -245 - 76, 234 + h},
        {IDC_SW_IP_CONFLICT, true, -245 - 76, 234 + 2 * h},
    };
    int row = 3;
    if (RigOffersOutgoingRow()) places.push_back({IDC_SW_OUTGOING, true, -321, 234 + h * row++});
    if (RigOffersStealthRow()) places.push_back({IDC_SW_STEALTH, true, -321, 234 + h * row++});

    const SIZE sizes[] = {{600, 400}, {1200, 800}, {600, 400}};
    for (const SIZE& size : sizes) {
        ResizeHost(fixture, size.cx, size.cy);
        UpdateWindow(window);
        PumpPending();
        const int R = size.cx;
        EXPECT_EQ(R - 234, page->Picture().panel.right) << R;
        for (const Place& p : places) {
            const RECT rc = ControlRect(window, p.id);
            EXPECT_EQ(p.fromRight ? R + p.x : p.x, rc.left) << "control " << p.id << " at " << R;
            EXPECT_EQ(p.y, rc.top) << "control " << p.id << " at " << R;
        }

        // What is on the screen is what the page paints now, except where a
        // child control covers it.
        const Capture screen = CaptureWindow(window, true);
        const Capture painted = CaptureWindow(window);
        ASSERT_EQ(painted.width, screen.width);
        std::vector<RECT> children;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (IsWindowVisible(child)) children.push_back(ControlRect(window, GetDlgCtrlID(child)));
        int stale = 0;
        for (int y = 0; y < painted.height; ++y)
            for (int x = 0; x < painted.width; ++x) {
                bool covered = false;
                for (const RECT& rc : children) covered = covered || PtInRect(&rc, POINT{x, y});
                if (!covered && screen.At(x, y) != painted.At(x, y)) ++stale;
            }
        EXPECT_EQ(0, stale) << "pixels left from an earlier size at " << R << " x " << size.cy;
    }
}

// Each timer tick asks to repaint only the part that it changes.
TEST_F(ShownPage, TimerTicksInvalidateOnlyTheirOwnRectangles)
{
    ASSERT_EQ(kPageProtected, page->PageState());
    RECT client = {};
    GetClientRect(window, &client);
    const RECT panel = ToRect(page->Picture().panel);

    struct TickCase {
        const char* what;
        UINT_PTR timer;
        RECT expected;
    };
    const TickCase cases[] = {
        {"link animation", kTimerNetworkAnimation,
         {panel.left + 100, panel.top + 30, panel.right - 100, panel.bottom - 60}},
        {"counters", kTimerRepaintCounters, {client.right - 220, 60, client.right, 160}},
        {"end of the notice", kTimerClearEventKind,
         {panel.left + 30, panel.top + 30, panel.right - 30, panel.bottom - 60}},
    };
    for (const TickCase& c : cases) {
        UpdateWindow(window);
        ValidateRect(window, nullptr);
        SendMessageW(window, WM_TIMER, c.timer, 0);
        EXPECT_EQ(Describe(c.expected), Describe(UpdateBox(window))) << c.what;
    }

    // The progress of an enable, before the worker has reported.
    page->ApplyDriverState(kDriverOff);
    page->SetPageState(kPageEnabling);
    UpdateWindow(window);
    ValidateRect(window, nullptr);
    SendMessageW(window, WM_TIMER, kTimerProgress, 0);
    EXPECT_EQ(Describe({172, 198, 580, page->Picture().progressBar.bottom}), Describe(UpdateBox(window)));
    EXPECT_LT(198, page->Picture().progressBar.bottom);
    page->SetPageState(kPageIntroduction);
}

// A page left in view 1 for ten minutes of animation ticks, with notices
// coming and going, holds no more GDI objects at the end.
TEST_F(ShownPage, TenMinutesOfTicksKeepTheCountOfGdiObjects)
{
    const int kinds[] = {kInterceptNone, kInterceptArpAttack, kInterceptIpConflict,
                         kInterceptOutgoingAttack};
    // The host's counter notices: a count of the kind shown goes up, and the
    // end of a notice's time (timer 103) brings the picture back to normal.
    uint32_t counts[4] = {};  // ARP attacks, outgoing attacks, IP conflicts, DNS spoofing
    auto notice = [&](int kind) {
        if (kind == kInterceptNone) {
            SendMessageW(window, WM_TIMER, kTimerClearEventKind, 0);
            return;
        }
        counts[kind == kInterceptArpAttack ? 0 : kind == kInterceptOutgoingAttack ? 1 : 2] += 37;
        COPYDATASTRUCT data = {kDataAttackCounters, kCounterNoticeSize, counts};
        SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    };
    int tick = 0;
    // 750 ticks of 800 ms are ten minutes: a warm-up of two and three
    // batches of two and two thirds.
    const std::string leak = LeakAcrossBatches({150, 200}, [&](int ticks) {
        for (int i = 0; i < ticks; ++i, ++tick) {
            clock.Step(kNetworkAnimationMs);
            notice(kinds[(tick / 13) % 4]);
            SendMessageW(window, WM_TIMER, kTimerNetworkAnimation, 0);
            if (tick % 10 == 0) SendMessageW(window, WM_TIMER, kTimerRepaintCounters, 0);
            UpdateWindow(window);
        }
        return ticks;
    });
    EXPECT_EQ("", leak);
}

// The links take the link colour and a brush of the background behind
// them; the other controls the page's default colours.
TEST_F(ShownPage, LinksAreColouredForTheirBackgrounds)
{
    struct ColourCase {
        int id;
        HBRUSH brush;
        COLORREF text;
    };
    const ColourCase cases[] = {
        {IDC_LNK_BIND_MODE, page->LinkBrush(IDC_LNK_BIND_MODE), 0xDB9700},
        {IDC_LNK_BIND_DETAIL, page->LinkBrush(IDC_LNK_BIND_MODE), 0xDB9700},
        {IDC_LNK_LOG, page->LinkBrush(IDC_LNK_LOG), 0xDB9700},
        {IDC_LNK_WHITELIST, page->LinkBrush(IDC_LNK_LOG), 0xDB9700},
        {IDC_LNK_DEFENCE_MODE, page->LinkBrush(IDC_LNK_DEFENCE_MODE), 0xDB9700},
        {IDC_BTN_ENABLE, GetSysColorBrush(COLOR_WINDOW), 0x000000},
    };
    HDC dc = GetDC(window);
    for (const ColourCase& c : cases) {
        SetTextColor(dc, 0x123456);
        const LRESULT brush = SendMessageW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(GetDlgItem(window, c.id)));
        EXPECT_EQ(reinterpret_cast<LRESULT>(c.brush), brush) << c.id;
        EXPECT_EQ(c.text, GetTextColor(dc)) << c.id;
    }
    ReleaseDC(window, dc);
}

}  // namespace
