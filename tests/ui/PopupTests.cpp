// The popup frame on real dialogs of the built page module, through a
// popup of the tests' own over dialog template 1003: size, centring,
// styles, icons, the rounded region, the close and OK buttons, dragging,
// control colours, painting, and the timers that load the data and close
// the popup when the page is being unloaded.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "UiTest.h"
#include "dialogs/PopupDlgBase.h"
#include "res/resource.h"
#include "toolkit/WindowBinding.h"

namespace {

using popuptest::ModalScript;
using uitest::Describe;
using uitest::TestParent;

constexpr int kWidth = 433;
constexpr int kHeight = 279;
constexpr wchar_t kCaption[] = L"主动防御方式";

// A popup written as the page's detail dialogs are: its size and frame,
// then the base's initialisation, then its caption and OK button. It counts
// its data loads and records the presses that would move it, without
// letting the system start a move loop.
class CTestPopup : public CMyPopupDlgBase<CTestPopup> {
public:
    enum { IDD = IDD_ACTIVE_DEFENSE };

    explicit CTestPopup(PopupTimers timers = PopupTimers::None, bool drawCaption = true)
        : CMyPopupDlgBase(PageModuleContext()), m_drawCaption(drawCaption)
    {
        SetPopupTimers(timers);
    }

    bool noActivate = false;  // give the window WS_EX_NOACTIVATE before it is shown

    struct Received {
        WPARAM wParam;
        LPARAM lParam;
    };
    int loads = 0;
    std::vector<Received> moves;  // WM_NCLBUTTONDOWN as it arrived

    BEGIN_MSG_MAP(CTestPopup)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_NCLBUTTONDOWN, OnNcLButtonDown)
        CHAIN_MSG_MAP(CMyPopupDlgBase<CTestPopup>)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
    {
        UseStandardFrame(kWidth, kHeight);
        SetDrawCaption(m_drawCaption);
        CMyPopupDlgBase::OnInitDialog(uMsg, wParam, lParam, bHandled);
        SetWindowText(kCaption);
        SetUpOkButton();
        if (noActivate) ModifyStyleEx(0, WS_EX_NOACTIVATE);
        return TRUE;
    }

    void LoadPopupData() override { ++loads; }

private:
    LRESULT OnNcLButtonDown(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        moves.push_back({wParam, lParam});
        return 0;
    }

    bool m_drawCaption;
};

class Popup : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(popuptest::BeginPageLifetime()) << "the staged page module does not start";
        // An odd size, so that centring has halves to round.
        SetWindowPos(parent, nullptr, 30, 20, 601, 401, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A modeless popup for what needs no modal run.
    void CreateModeless(CTestPopup& popup)
    {
        ASSERT_TRUE(popup.Create(parent)) << GetLastError();
    }

    TestParent parent{601, 401};
};

RECT WindowRect(HWND hwnd)
{
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    return rc;
}

RECT RectInParent(HWND control)
{
    RECT rc = WindowRect(control);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

TEST_F(Popup, InitialisationSizesCentresAndStylesTheWindowAndPlacesItsButtons)
{
    CTestPopup popup;
    RECT expected = {30 + (601 - kWidth) / 2, 20 + (401 - kHeight) / 2, 0, 0};
    expected.right = expected.left + kWidth;
    expected.bottom = expected.top + kHeight;
    ModalScript script(parent, [&](HWND dlg) {
        EXPECT_EQ(Describe(expected), Describe(WindowRect(dlg)));
        RECT client = {};
        GetClientRect(dlg, &client);
        EXPECT_EQ(Describe({0, 0, kWidth, kHeight}), Describe(client));
        EXPECT_TRUE(GetWindowLongW(dlg, GWL_STYLE) & WS_SYSMENU);
        EXPECT_EQ(static_cast<LONG>(WS_EX_TOOLWINDOW), GetWindowLongW(dlg, GWL_EXSTYLE));
        EXPECT_TRUE(SendMessageW(dlg, WM_GETICON, ICON_BIG, 0));
        EXPECT_TRUE(SendMessageW(dlg, WM_GETICON, ICON_SMALL, 0));
        EXPECT_EQ(kCaption, uitest::GetText(dlg));
        // The close button: one 47 x 22 frame, 10 pixels from the right edge.
        EXPECT_EQ(Describe({kWidth - 47 - 10, 0, kWidth - 10, 22}),
                  Describe(RectInParent(GetDlgItem(dlg, IDC_BTN_CLOSE))));
        // The OK button: one 60 x 24 frame at (right - 100, bottom - 38).
        EXPECT_EQ(Describe({kWidth - 100, kHeight - 38, kWidth - 40, kHeight - 14}),
                  Describe(RectInParent(GetDlgItem(dlg, IDC_BTN_OK))));
        SendMessageW(dlg, WM_CLOSE, 0, 0);
        return true;
    });
    EXPECT_EQ(kPopupResultClosed, popup.DoModal(parent));
    EXPECT_TRUE(script.Finished());
}

TEST_F(Popup, WithoutAnOwnerItIsCentredInTheWorkArea)
{
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT expected = {work.left + (work.right - work.left - kWidth) / 2,
                     work.top + (work.bottom - work.top - kHeight) / 2, 0, 0};
    expected.right = expected.left + kWidth;
    expected.bottom = expected.top + kHeight;
    CTestPopup popup;
    ModalScript script(nullptr, [&](HWND dlg) {
        EXPECT_EQ(Describe(expected), Describe(WindowRect(dlg)));
        SendMessageW(dlg, WM_CLOSE, 0, 0);
        return true;
    });
    EXPECT_EQ(kPopupResultClosed, popup.DoModal(nullptr));
}

TEST_F(Popup, CloseButtonAndWmCloseEndItWithTwo)
{
    struct Case {
        const char* name;
        void (*close)(HWND dlg);
    };
    const Case cases[] = {
        {"close button", [](HWND dlg) { uitest::Click(GetDlgItem(dlg, IDC_BTN_CLOSE)); }},
        {"WM_CLOSE", [](HWND dlg) { SendMessageW(dlg, WM_CLOSE, 0, 0); }},
        {"Alt+F4 (system close)", [](HWND dlg) { SendMessageW(dlg, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Case& c : cases) {
        CTestPopup popup;
        ModalScript script(parent, [&](HWND dlg) {
            c.close(dlg);
            return true;
        });
        EXPECT_EQ(kPopupResultClosed, popup.DoModal(parent)) << c.name;
    }
}

// The region covers the window exactly but for its rounded corners, and
// follows the window's size.
TEST_F(Popup, TheWindowRegionIsARoundedRectangleOverTheWholeWindow)
{
    CTestPopup popup;
    CreateModeless(popup);
    for (const SIZE size : {SIZE{kWidth, kHeight}, SIZE{300, 200}}) {
        if (size.cx != kWidth)
            SetWindowPos(popup, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        GdiObject<HRGN> region(CreateRectRgn(0, 0, 0, 0));
        ASSERT_NE(ERROR, GetWindowRgn(popup, region)) << size.cx;
        const int r = size.cx - 1, b = size.cy - 1;
        const POINT inside[] = {{2, 2}, {r / 2, 0}, {0, b / 2}, {r, b / 2}, {r / 2, b}, {r - 2, b - 2}};
        const POINT outside[] = {{0, 0}, {r, 0}, {0, b}, {r, b}, {r + 1, b / 2}, {r / 2, b + 1}};
        for (const POINT& p : inside)
            EXPECT_TRUE(PtInRegion(region, p.x, p.y)) << size.cx << ": " << p.x << "," << p.y;
        for (const POINT& p : outside)
            EXPECT_FALSE(PtInRegion(region, p.x, p.y)) << size.cx << ": " << p.x << "," << p.y;
    }
    popup.DestroyWindow();
}

TEST_F(Popup, APressAboveTheFiftiethRowMovesTheWindowAsItsCaptionWould)
{
    struct Case {
        short y;
        bool moves;
    };
    const Case cases[] = {{0, true}, {49, true}, {50, false}, {200, false}, {-3, true}};
    CTestPopup popup;
    CreateModeless(popup);
    for (const Case& c : cases) {
        popup.moves.clear();
        SendMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, c.y));
        uitest::PumpPending();
        ASSERT_EQ(c.moves ? 1u : 0u, popup.moves.size()) << c.y;
        if (!c.moves) continue;
        EXPECT_EQ(static_cast<WPARAM>(HTCAPTION), popup.moves[0].wParam) << c.y;
        POINT screen = {120, c.y};
        ClientToScreen(popup, &screen);
        EXPECT_EQ(MAKELPARAM(screen.x, screen.y), popup.moves[0].lParam) << c.y;
    }
    popup.DestroyWindow();
}

TEST_F(Popup, DialogStaticEditAndButtonBackgroundsAreWhiteOthersAreLeftToTheControls)
{
    CTestPopup popup;
    CreateModeless(popup);
    HWND control = GetDlgItem(popup, IDC_EDIT_SPEED);
    struct Case {
        UINT msg;
        bool white;
    };
    const Case cases[] = {
        {WM_CTLCOLORDLG, true},      {WM_CTLCOLORSTATIC, true},    {WM_CTLCOLOREDIT, true},
        {WM_CTLCOLORBTN, true},      {WM_CTLCOLORLISTBOX, false},  {WM_CTLCOLORSCROLLBAR, false},
    };
    HDC dc = GetDC(control);
    for (const Case& c : cases) {
        SetBkColor(dc, RGB(1, 2, 3));
        const HBRUSH answer = reinterpret_cast<HBRUSH>(
            SendMessageW(popup, c.msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
        EXPECT_EQ(c.white, answer == popup.GetBkBrush()) << c.msg;
        if (c.white) {
            EXPECT_EQ(kPopupBackground, GetBkColor(dc)) << c.msg;
        }
    }
    ReleaseDC(control, dc);
    LOGBRUSH brush = {};
    ASSERT_TRUE(GetObjectW(popup.GetBkBrush(), sizeof brush, &brush));
    EXPECT_EQ(kPopupBackground, brush.lbColor);
    popup.DestroyWindow();
}

// The frame image stretched in nine parts: the caption band's blue, the
// white body, the light footer and the rims at the corners; the caption in
// white on the band when the popup draws it.
TEST_F(Popup, PaintsTheStretchedFrameAndTheCaptionOnItsBand)
{
    for (const bool drawCaption : {true, false}) {
        CTestPopup popup(PopupTimers::None, drawCaption);
        CreateModeless(popup);
        const uitest::Capture cap = uitest::CaptureWindow(popup);
        ASSERT_EQ(kWidth, cap.width);
        const uint32_t band = cap.At(kWidth / 2, 20);
        EXPECT_GT(band & 0xFF, (band >> 16) + 100) << std::hex << band;  // blue
        EXPECT_EQ(0xFFFFFFu, cap.At(kWidth / 2, 100));                  // white body
        EXPECT_EQ(0xFFFFFFu, cap.At(kWidth / 2, kHeight - 70));
        const uint32_t footer = cap.At(kWidth / 2, kHeight - 20);
        EXPECT_NE(0xFFFFFFu, footer);
        EXPECT_GT(footer & 0xFF, 0xC0u) << std::hex << footer;  // light
        EXPECT_EQ(uitest::Rgb(RGB(26, 104, 190)), cap.At(0, 0));      // the caption's rim
        EXPECT_EQ(uitest::Rgb(RGB(166, 186, 206)), cap.At(kWidth - 1, kHeight - 1));

        // White caption letters between x = 25 and the close button.
        const double captionWhite = cap.Share({25, 0, 200, 24}, 0xFFFFFF);
        if (drawCaption) {
            EXPECT_GT(captionWhite, 0.03) << "caption not drawn";
        } else {
            EXPECT_EQ(0.0, captionWhite) << "caption drawn although off";
        }
        // The small icon at (3, 3): its pixels differ from the band's colour
        // of their row, which is the same all along the row elsewhere.
        int iconPixels = 0;
        for (int y = 3; y < 19; ++y)
            for (int x = 3; x < 19; ++x)
                if (cap.At(x, y) != cap.At(300, y)) ++iconPixels;
        if (drawCaption) {
            EXPECT_GT(iconPixels, 30) << "no icon";
        } else {
            EXPECT_EQ(0, iconPixels) << "icon drawn although the caption is off";
        }
        popup.DestroyWindow();
    }
}

TEST_F(Popup, TimersLoadTheDataOnceAfterShowingAndTheClosingEventEndsThePopupWithOne)
{
    struct Case {
        const char* name;
        PopupTimers timers;
        int loads;  // before the closing event is signalled
    };
    const Case cases[] = {
        {"lists and settings", PopupTimers::LoadAndClosingWatch, 1},
        {"add dialogs", PopupTimers::ClosingWatch, 0},
    };
    for (const Case& c : cases) {
        // Each case in a page lifetime of its own.
        ASSERT_TRUE(popuptest::BeginPageLifetime()) << c.name;
        CTestPopup popup(c.timers);
        int loadsBeforeClosing = -1;
        // Timer 200 polls once a second; three seconds are plenty.
        ModalScript script(parent, [&](HWND) {
            if (c.loads > 0 && popup.loads < c.loads) return false;
            loadsBeforeClosing = popup.loads;
            popuptest::EndPageLifetime();
            return true;
        }, 3000);
        EXPECT_EQ(kPopupResultModuleClosing, popup.DoModal(parent)) << c.name;
        EXPECT_FALSE(script.WatchdogFired()) << c.name;
        EXPECT_EQ(c.loads, loadsBeforeClosing) << c.name;
        EXPECT_EQ(c.loads, popup.loads) << c.name;
    }
}

TEST_F(Popup, APopupShownWhileThePageIsClosingEndsWithoutLoadingItsData)
{
    popuptest::EndPageLifetime();
    CTestPopup popup(PopupTimers::LoadAndClosingWatch);
    ModalScript script(parent, [](HWND) { return false; }, 3000);
    EXPECT_EQ(kPopupResultModuleClosing, popup.DoModal(parent));
    EXPECT_FALSE(script.WatchdogFired());
    EXPECT_EQ(0, popup.loads);
}

// A popup without timers (as the message box) ignores the closing event: it
// has no timer that could see it. When it is shown it becomes activatable.
// (Where the foreground and the focus end up is not checked: tests of other
// programs running at the same time take them.)
TEST_F(Popup, APopupWithoutTimersStartsNoneAndBecomesActivatable)
{
    popuptest::EndPageLifetime();
    CTestPopup popup(PopupTimers::None);
    popup.noActivate = true;
    ModalScript script(parent, [&](HWND dlg) {
        EXPECT_FALSE(KillTimer(dlg, kPopupLoadTimer));
        EXPECT_FALSE(KillTimer(dlg, kPopupClosingTimer));
        EXPECT_FALSE(GetWindowLongW(dlg, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
        SendMessageW(dlg, WM_CLOSE, 0, 0);
        return true;
    });
    EXPECT_EQ(kPopupResultClosed, popup.DoModal(parent));
    EXPECT_EQ(0, popup.loads);
}

// The modal run activates the module's manifest, so the controls of the
// popup's template are those of common controls 6 (a version 6 button
// answers BCM_GETIDEALSIZE, an older one does not know it).
TEST_F(Popup, ItsControlsAreThoseOfCommonControlsSix)
{
    CTestPopup popup;
    ModalScript script(parent, [](HWND dlg) {
        SIZE ideal = {0, 0};
        EXPECT_TRUE(SendMessageW(GetDlgItem(dlg, IDC_RADIO_AUTO), BCM_GETIDEALSIZE, 0,
                                 reinterpret_cast<LPARAM>(&ideal)));
        SendMessageW(dlg, WM_CLOSE, 0, 0);
        return true;
    });
    EXPECT_EQ(kPopupResultClosed, popup.DoModal(parent));
}

TEST_F(Popup, AModalRunThatCannotBindItsObjectReturnsMinusOne)
{
    CTestPopup popup;
    toolkit::testing::FailNextWindowBinding();
    SetLastError(0);
    EXPECT_EQ(-1, popup.DoModal(parent));
    EXPECT_EQ(static_cast<DWORD>(ERROR_OUTOFMEMORY), GetLastError());
}

}  // namespace
