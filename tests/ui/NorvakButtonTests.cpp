// The skinned push button on real button controls, of the system's class
// and of common controls 6: the frame each state shows (painted and on the
// screen), the caption in its font and colours, the click as a system push
// button reports it, a disabled button, and painting without leaking.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <iterator>
#include <memory>
#include <string>

#include "ButtonTestSupport.h"
#include "ResourceCounts.h"
#include "Staging.h"
#include "UiTest.h"
#include "controls/NorvakButton.h"
#include "controls/SkinRes.h"
#include "toolkit/Gdi.h"

namespace {

using namespace buttontest;
using uitest::Capture;

// The id the parent must see in the click's command. It has the value of IDC_PROBE_OK, and differs
// from the 1000 that MakeButton gives its extra buttons.
constexpr int kButtonId = 1503;
constexpr int kFrameWidth = 60;
constexpr int kFrameHeight = 24;
// Client coordinates: 30, 12 is the middle of a 60 by 24 frame, and -10, -10 lies above and to the
// left of the button.
constexpr int kInsideX = 30, kInsideY = 12;
constexpr int kOutsideX = -10, kOutsideY = -10;

// The button as the popups set it up, over a strip of flat frames.
class NorvakButtonTest : public testing::TestWithParam<ButtonKind> {
protected:
    // Leaves a subclassed button at rest, sized to its frame, with no caption and its first paint
    // done. Each test starts from that state.
    void SetUp() override
    {
        // The scope has to live across the creation below, because the active activation context
        // decides which button class the window gets.
        ButtonKindScope kind(GetParam());
        ASSERT_TRUE(kind.ok()) << "no activation context for common controls 6";
        // Made at 100 by 30, unlike the 60 by 24 frame, so that a SizeToImage that did nothing
        // would show in the client size.
        m_hwnd = CreateButtonControl(m_parent, kButtonId, L"", 10, 10, 100, 30);
        ASSERT_TRUE(m_hwnd);
        // Without this check both parameters could end up with the same class, and half of the
        // runs would prove nothing new.
        ASSERT_EQ(GetParam() == ButtonKind::CommonControls6, IsCommonControls6Button(m_hwnd));
        ASSERT_TRUE(m_button.SubclassWindow(m_hwnd));
        m_button.SetImageList(m_strip);
        // The arguments go normal, pushed, hover, disabled, while the strip holds hover at 1 and
        // pressed at 2; hence 0, 2, 1, 3.
        m_button.SetImages(0, 2, 1, 3);
        m_button.SizeToImage();
        uitest::PumpPending();
    }

    // Another button control of the test's kind, taken over by `button`.
    HWND MakeButton(CNorvakButton& button, const wchar_t* text)
    {
        // Returns null when the subclassing fails, so callers assert on the result. The button
        // sits at y 50, below the fixture's own, which ends at 10 + 24 = 34 once sized. Callers
        // destroy the window themselves, before their `button` goes out of scope.
        ButtonKindScope kind(GetParam());
        HWND hwnd = CreateButtonControl(m_parent, 1000, text, 10, 50, 60, 24);
        if (!button.SubclassWindow(hwnd)) return nullptr;
        return hwnd;
    }

    // The frame colour with the caption drawn over it, as the button must
    // paint it.
    Capture Expected(COLORREF frame, const std::wstring& caption, HFONT font, COLORREF text)
    {
        // Builds the picture with plain GDI calls and none of the button's code, so a mistake in
        // the button's painting can't hide in the expectation too.
        FlatStrip flat(kFrameWidth, kFrameHeight, {frame});
        Capture expected;
        expected.width = kFrameWidth;
        expected.height = kFrameHeight;
        // With top-down rows the first pixel in memory is the top left one, so the bits can be
        // copied straight into the capture.
        BITMAPINFO bmi = uitest::TopDownBitmapInfo(kFrameWidth, kFrameHeight);
        void* bits = nullptr;
        GdiObject<HBITMAP> dib(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
        HDC dc = CreateCompatibleDC(nullptr);
        {
            // The inner block ends both selections before the context is deleted, and the bitmap
            // is freed only on return: GDI doesn't delete a bitmap that is still selected into a
            // context.
            SelectObjectScope selected(dc, dib);
            ImageList_Draw(flat, 0, dc, 0, 0, ILD_NORMAL);
            SelectObjectScope selectedFont(dc, font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, text);
            // The text box stops two pixels short of the bottom, so the caption is centred in 22
            // rows instead of 24 and sits one pixel higher than the frame's middle. The button has
            // to use the same box to match.
            RECT rc = {0, 0, kFrameWidth, kFrameHeight - 2};
            DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rc,
                      DT_SINGLELINE | DT_VCENTER | DT_CENTER);
            // GDI may batch its drawing; the flush makes sure the text is in the bits before they
            // are read directly.
            GdiFlush();
            const uint32_t* pixels = static_cast<const uint32_t*>(bits);
            expected.pixels.assign(pixels, pixels + kFrameWidth * kFrameHeight);
            // Drops the unused top byte, which GDI drawing may leave at differing values, so that
            // only the colours are compared.
            for (uint32_t& p : expected.pixels) p &= 0x00FFFFFF;
        }
        DeleteDC(dc);
        return expected;
    }

    // Members are destroyed in reverse order: the button object first, then the strip it draws
    // from, then the parent.
    CommandRecorder m_parent{300, 120};
    // Frame order in the strip: 0 normal, 1 hover, 2 pressed, 3 disabled.
    FlatStrip m_strip{kFrameWidth, kFrameHeight,
                      {kNormalColour, kHoverColour, kPressedColour, kDisabledColour}};
    CNorvakButton m_button;
    HWND m_hwnd = nullptr;
};

// Checks what subclassing alone sets up, before any text, font or colour is given: the tooltip
// window already exists but has no tool yet.
TEST_P(NorvakButtonTest, AttachingMakesAnOwnerDrawnButtonOfOneFrameWithAnEmptyTooltip)
{
    EXPECT_EQ(static_cast<LONG>(BS_OWNERDRAW), GetWindowLongW(m_hwnd, GWL_STYLE) & BS_TYPEMASK);
    RECT client;
    GetClientRect(m_hwnd, &client);
    EXPECT_EQ(kFrameWidth, client.right);
    EXPECT_EQ(kFrameHeight, client.bottom);

    HWND tip = m_button.GetToolTip();
    ASSERT_TRUE(IsWindow(tip));
    wchar_t className[64] = {};
    GetClassNameW(tip, className, 64);
    EXPECT_STREQ(L"tooltips_class32", className);
    EXPECT_EQ(0, SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));

    EXPECT_EQ(CNorvakButton::kDefaultStyle, m_button.GetBitmapButtonExtendedStyle());
    // Pins the number itself, since the line above would still pass if the constant changed.
    EXPECT_EQ(0x19u, CNorvakButton::kDefaultStyle);
    EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), m_button.GetTextFont());
    EXPECT_EQ(0x000000u, m_button.GetTextColor());
    EXPECT_EQ(0x787878u, m_button.GetDisabledTextColor());
}

// Leave is apart from MoveOut because a button holding the capture still gets moves from outside
// its area; only the leave message brings the normal frame back.
enum class Action { None, MoveIn, MoveOut, Leave, Down, Up, UpOutside };

// One row of a mouse script: the action, then what must hold after it. The rows build on each
// other, and `commands` is a running total, not the clicks of that step.
struct LookStep {
    const char* what;
    Action action;
    COLORREF frame;   // the frame shown afterwards
    bool captured;    // the button holds the mouse capture afterwards
    size_t commands;  // clicks the parent has had so far
};

void Do(HWND hwnd, Action action)
{
    switch (action) {
    case Action::None: break;
    case Action::MoveIn: MouseMove(hwnd, kInsideX, kInsideY); break;
    case Action::MoveOut: MouseMove(hwnd, kOutsideX, kOutsideY); break;
    case Action::Leave: MouseLeave(hwnd); break;
    case Action::Down: ButtonDown(hwnd, kInsideX, kInsideY); break;
    case Action::Up: ButtonUp(hwnd, kInsideX, kInsideY); break;
    case Action::UpOutside: ButtonUp(hwnd, kOutsideX, kOutsideY); break;
    }
}

// Checks each step twice, since a button can paint the right frame when asked and still have
// failed to refresh its window after the state changed.
void Play(HWND hwnd, const CommandRecorder& parent, const LookStep* steps, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const LookStep& step = steps[i];
        Do(hwnd, step.action);
        EXPECT_TRUE(AllOf(Painted(hwnd), step.frame)) << step.what << " (painted)";
        EXPECT_TRUE(AllOf(OnScreen(hwnd), step.frame)) << step.what << " (on the screen)";
        EXPECT_EQ(step.captured, GetCapture() == hwnd) << step.what;
        EXPECT_EQ(step.commands, parent.commands().size()) << step.what;
    }
}

// Dragging out with the button held shows the hover frame, not the normal one, and keeps the
// capture; coming back shows pressed again. The count goes from 0 to 1 only at the release over
// the button.
const LookStep kClick[] = {
    {"at rest", Action::None, kNormalColour, false, 0},
    {"mouse over", Action::MoveIn, kHoverColour, false, 0},
    {"pressed", Action::Down, kPressedColour, true, 0},
    {"dragged out", Action::MoveOut, kHoverColour, true, 0},
    {"dragged back", Action::MoveIn, kPressedColour, true, 0},
    {"released over it", Action::Up, kHoverColour, false, 1},
    {"mouse gone", Action::Leave, kNormalColour, false, 1},
};

// The release outside ends the capture without a command, and the hover frame stays until the
// leave message arrives.
const LookStep kReleaseOutside[] = {
    {"mouse over", Action::MoveIn, kHoverColour, false, 0},
    {"pressed", Action::Down, kPressedColour, true, 0},
    {"dragged out", Action::MoveOut, kHoverColour, true, 0},
    {"released outside", Action::UpOutside, kHoverColour, false, 0},
    {"mouse gone", Action::Leave, kNormalColour, false, 0},
};

TEST_P(NorvakButtonTest, MouseMovesPressesAndReleasesChangeTheFrame)
{
    Play(m_hwnd, m_parent, kClick, std::size(kClick));
}

TEST_P(NorvakButtonTest, AReleaseOutsideSendsNoClickAndTheNormalFrameComesBack)
{
    Play(m_hwnd, m_parent, kReleaseOutside, std::size(kReleaseOutside));
}

// The recorder notes who held the capture when the command came in, which can't be seen
// afterwards: by the time Click returns, the capture is gone.
TEST_P(NorvakButtonTest, AClickReachesTheParentAsASystemButtonsWhileTheButtonHoldsTheCapture)
{
    uitest::Click(m_hwnd);
    ASSERT_EQ(1u, m_parent.commands().size());
    const CommandRecorder::Command& command = m_parent.commands()[0];
    EXPECT_EQ(kButtonId, command.id);
    EXPECT_EQ(BN_CLICKED, command.code);
    EXPECT_EQ(m_hwnd, command.from);
    EXPECT_EQ(m_hwnd, command.capture) << "the click is sent before the capture is released";
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_FALSE(m_button.IsPressed());
}

// The system's BM_CLICK handling simulates a press and a release, so handling those by hand as
// well could report the click twice or leave the capture set.
TEST_P(NorvakButtonTest, BmClickClicksOnce)
{
    SendMessageW(m_hwnd, BM_CLICK, 0, 0);
    ASSERT_EQ(1u, m_parent.commands().size());
    EXPECT_EQ(kButtonId, m_parent.commands()[0].id);
    EXPECT_EQ(nullptr, GetCapture());
}

// The second press of a double click arrives as a double-click message instead of a button-down,
// so the button must treat that as a press too, or the second click is lost.
TEST_P(NorvakButtonTest, ADoubleClickIsTwoClicks)
{
    ButtonDown(m_hwnd, kInsideX, kInsideY);
    ButtonUp(m_hwnd, kInsideX, kInsideY);
    DoubleClickDown(m_hwnd, kInsideX, kInsideY);
    EXPECT_TRUE(AllOf(Painted(m_hwnd), kPressedColour));
    ButtonUp(m_hwnd, kInsideX, kInsideY);
    EXPECT_EQ(2u, m_parent.commands().size());
}

// A system push button clicks on the space key; this one must neither click, take the capture nor
// stay pressed.
TEST_P(NorvakButtonTest, TheSpaceKeyDoesNothing)
{
    SetFocus(m_hwnd);
    ASSERT_EQ(m_hwnd, GetFocus());
    KeyDownUp(m_hwnd, VK_SPACE);
    uitest::PumpPending();
    EXPECT_TRUE(m_parent.commands().empty());
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_FALSE(m_button.IsPressed());
}

// The screen is read both with the focus and after it has gone back to the parent, as either
// change could make the system draw a focus mark over the frame.
TEST_P(NorvakButtonTest, TheFocusHasNoLookOfItsOwnAndTheSystemDrawsNothingOverTheFrame)
{
    SetFocus(m_hwnd);
    ASSERT_EQ(m_hwnd, GetFocus());
    uitest::PumpPending();
    EXPECT_TRUE(m_button.HasFocus());
    EXPECT_TRUE(AllOf(OnScreen(m_hwnd), kNormalColour));
    SetFocus(m_parent);
    uitest::PumpPending();
    EXPECT_TRUE(AllOf(OnScreen(m_hwnd), kNormalColour));
}

TEST_P(NorvakButtonTest, TheCaptionIsCentredOnTheFrameInItsFontAndColour)
{
    GdiObject<HFONT> font(CreateCaptionFont(12));
    const COLORREF text = RGB(0xFF, 0xFF, 0xFF);
    m_button.SetTextStyle(font, text, RGB(0xCC, 0xCC, 0xCC));
    m_button.SetWindowText(L"确定");
    const Capture expected = Expected(kNormalColour, L"确定", font, text);
    // Makes sure the expected picture really holds a caption; otherwise two blank frames would
    // compare equal and the test would pass without text.
    EXPECT_GT(CountOf(expected, text, {0, 0, kFrameWidth, kFrameHeight}), 20) << "no caption ink";
    EXPECT_TRUE(SamePixels(Painted(m_hwnd), expected));
    // The test invalidates nothing after SetWindowText, so the button itself has to bring the new
    // caption to the screen.
    EXPECT_TRUE(SamePixels(OnScreen(m_hwnd), expected)) << "shown at once, nothing cleared";

    MouseMove(m_hwnd, kInsideX, kInsideY);
    EXPECT_TRUE(SamePixels(OnScreen(m_hwnd), Expected(kHoverColour, L"确定", font, text)));
}

TEST_P(NorvakButtonTest, ADisabledButtonShowsItsDisabledFrameAndTextColourAndIgnoresClicks)
{
    GdiObject<HFONT> font(CreateCaptionFont(12));
    const COLORREF text = RGB(0xFF, 0xFF, 0xFF), disabledText = RGB(0x66, 0x66, 0x66);
    m_button.SetTextStyle(font, text, disabledText);
    m_button.SetWindowText(L"取消");
    EnableWindow(m_hwnd, FALSE);

    const Capture expected = Expected(kDisabledColour, L"取消", font, disabledText);
    EXPECT_GT(CountOf(expected, disabledText, {0, 0, kFrameWidth, kFrameHeight}), 20);
    EXPECT_TRUE(SamePixels(Painted(m_hwnd), expected));
    EXPECT_TRUE(SamePixels(OnScreen(m_hwnd), expected));

    // The system sends no real mouse input to a disabled window, but messages sent straight to it
    // still reach its procedure, so the button has to refuse them itself.
    uitest::Click(m_hwnd);
    SendMessageW(m_hwnd, BM_CLICK, 0, 0);
    DoubleClickDown(m_hwnd, kInsideX, kInsideY);
    ButtonUp(m_hwnd, kInsideX, kInsideY);
    EXPECT_TRUE(m_parent.commands().empty());
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_TRUE(SamePixels(OnScreen(m_hwnd), expected));

    EnableWindow(m_hwnd, TRUE);
    // The last mouse messages, sent while it was disabled, were at the inside point. The button
    // must still count the mouse as over it, and so shows hover, not normal.
    EXPECT_TRUE(SamePixels(OnScreen(m_hwnd), Expected(kHoverColour, L"取消", font, text)))
        << "enabled again under the mouse";
}

// An index of -1 means the frame is unset.
struct FrameCase {
    const char* what;
    int normal, pushed, hover, disabled;  // as given to SetImages on a fresh button
    bool enabled;
    COLORREF shown;
};

// An unset disabled frame falls back to frame 0. Index 7 is set but lies beyond the strip's four
// frames, so nothing is drawn and the picture stays black; there is no fallback to another frame.
const FrameCase kFrameChoices[] = {
    {"disabled frame unset: normal", 0, 2, 1, -1, false, kNormalColour},
    {"disabled frame set", 0, 2, 1, 3, false, kDisabledColour},
    {"only a normal frame", 0, -1, -1, -1, true, kNormalColour},
    {"frame outside the strip", 7, -1, -1, -1, true, RGB(0, 0, 0)},
};

TEST_P(NorvakButtonTest, EachStateDrawsItsFrameOrTheNormalOneWhenUnset)
{
    for (const FrameCase& c : kFrameChoices) {
        // A new button for each case keeps frames and enabled state from carrying over.
        CNorvakButton button;
        HWND hwnd = MakeButton(button, L"");
        ASSERT_TRUE(hwnd);
        button.SetImageList(m_strip);
        button.SetImages(c.normal, c.pushed, c.hover, c.disabled);
        EnableWindow(hwnd, c.enabled);
        // Painted into a fresh picture: a frame that is not drawn leaves it black.
        EXPECT_TRUE(AllOf(Painted(hwnd), c.shown)) << c.what;
        DestroyWindow(hwnd);
    }
}

TEST_P(NorvakButtonTest, WithoutAnImageListTheCaptionIsStillDrawn)
{
    CNorvakButton button;
    HWND hwnd = MakeButton(button, L"确定");
    ASSERT_TRUE(hwnd);
    GdiObject<HFONT> font(CreateCaptionFont(12));
    button.SetTextStyle(font, RGB(0xFF, 0xFF, 0xFF), RGB(0x66, 0x66, 0x66));
    const Capture painted = Painted(hwnd);
    // Only the text's ink is counted; what lies behind it without a strip is left open.
    EXPECT_GT(CountOf(painted, RGB(0xFF, 0xFF, 0xFF), {0, 0, 60, 24}), 20);
    DestroyWindow(hwnd);
}

TEST_P(NorvakButtonTest, ATooltipTextGivesTheTooltipItsTool)
{
    HWND tip = m_button.GetToolTip();
    ASSERT_TRUE(m_button.SetToolTipText(L"立即开启"));
    ASSERT_EQ(1, SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
    wchar_t text[32] = {};
    TOOLINFOW ti = {};
    // The shorter size is accepted by both versions of the common controls, while older ones
    // reject the full structure.
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.lpszText = text;
    ASSERT_TRUE(SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_STREQ(L"立即开启", text);
    // The tool is identified by the button's window handle, so a second text finds and changes the
    // same tool.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(m_hwnd), ti.uId);
    ASSERT_TRUE(m_button.SetToolTipText(L"立即升级"));
    EXPECT_EQ(1, SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0)) << "one tool, not two";
}

// The strip belongs to whoever made it. After the button is gone it must still hold its four
// images, since other buttons may share it.
TEST_P(NorvakButtonTest, DestroyingTheButtonDestroysItsTooltipButNotTheSkinsStrip)
{
    HWND tip = m_button.GetToolTip();
    ASSERT_TRUE(IsWindow(tip));
    DestroyWindow(m_hwnd);
    EXPECT_FALSE(IsWindow(tip));
    EXPECT_EQ(4, ImageList_GetImageCount(m_strip));
}

TEST_P(NorvakButtonTest, PaintingAThousandTimesCreatesNoGdiObject)
{
    GdiObject<HFONT> font(CreateCaptionFont(12));
    m_button.SetTextStyle(font, RGB(0xFF, 0xFF, 0xFF), RGB(0x66, 0x66, 0x66));
    m_button.SetWindowText(L"确定");
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    GdiObject<HBITMAP> target(CreateCompatibleBitmap(screen, kFrameWidth, kFrameHeight));
    SelectObjectScope selected(dc, target);
    Painted(m_hwnd);  // anything made once, at the first paint, is made now

    const uitest::ResourceCounts before = uitest::CountResources();
    for (int i = 0; i < 1000; ++i) {
        // Odd rounds show the hover frame and even ones the normal frame, so both paths run 500
        // times, each painted to the window and printed into the memory context.
        if (i % 2) MouseMove(m_hwnd, kInsideX, kInsideY); else MouseLeave(m_hwnd);
        InvalidateRect(m_hwnd, nullptr, TRUE);
        UpdateWindow(m_hwnd);
        SendMessageW(m_hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    }
    const uitest::ResourceCounts after = uitest::CountResources();
    EXPECT_EQ(before.gdiObjects, after.gdiObjects);
    EXPECT_EQ(before.userObjects, after.userObjects);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// The skin's own strip: each look shows exactly its frame of bitmap 5009.
class NorvakButtonSkinTest : public NorvakButtonTest {
protected:
    void SetUp() override
    {
        // The base class first attaches the button with the flat strip; only the image list is
        // replaced afterwards, so the frame numbers 0, 2, 1, 3 stay in force.
        NorvakButtonTest::SetUp();
        // Loaded as a data file, the module only supplies resources and none of its code runs.
        m_module = LoadLibraryExW(uitest::Artifact(L"Norvakarpfw.dll").c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(m_module);
        m_skin = std::make_unique<CNorvakSkinRes>(m_module);
        ASSERT_TRUE(m_skin->ilButton60);
        m_button.SetImageList(m_skin->ilButton60);
        uitest::PumpPending();
    }
    void TearDown() override
    {
        // The order matters: the window goes first because it draws from the skin's strip, then
        // the skin, then the module it was made from. The checks let this run after a SetUp that
        // stopped early.
        if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
        m_skin.reset();
        if (m_module) FreeLibrary(m_module);
    }
    HMODULE m_module = nullptr;
    std::unique_ptr<CNorvakSkinRes> m_skin;
};

TEST_P(NorvakButtonSkinTest, EachLookShowsItsFrameOfTheSkinStrip)
{
    struct Case { const char* what; Action action; bool enabled; int frame; };
    // The rows run on one button and depend on their order: "released" needs the press before it,
    // and "left" clears the hover before the button is disabled.
    const Case cases[] = {
        {"normal", Action::None, true, 0},
        {"hover", Action::MoveIn, true, 1},
        {"pressed", Action::Down, true, 2},
        {"released", Action::Up, true, 1},
        {"left", Action::Leave, true, 0},
        {"disabled", Action::None, false, 3},
    };
    for (const Case& c : cases) {
        EnableWindow(m_hwnd, c.enabled);
        Do(m_hwnd, c.action);
        const Capture frame = DrawnFrame(m_skin->ilButton60, c.frame);
        EXPECT_TRUE(SamePixels(Painted(m_hwnd), frame)) << c.what;
        EXPECT_TRUE(SamePixels(OnScreen(m_hwnd), frame)) << c.what << " on the screen";
    }
}

// Runs each test of the fixture once per button class. The derived fixture needs its own line and
// runs only its own test, not the base fixture's again.
INSTANTIATE_TEST_SUITE_P(Buttons, NorvakButtonTest,
                         testing::Values(ButtonKind::User32, ButtonKind::CommonControls6),
                         ButtonKindName);
INSTANTIATE_TEST_SUITE_P(Buttons, NorvakButtonSkinTest,
                         testing::Values(ButtonKind::User32, ButtonKind::CommonControls6),
                         ButtonKindName);

}  // namespace
