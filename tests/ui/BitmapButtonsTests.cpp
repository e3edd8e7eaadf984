// The bar of image buttons on real button controls, of the system's class
// and of common controls 6: the layout of its items and its own size, the
// frame every item shows as the mouse moves, presses and leaves (painted
// and on the screen), stretched frames, the click reported with the item
// remembered, the tooltip that follows the hot item, disabled items, the
// popups' close button, and painting without leaking.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ButtonTestSupport.h"
#include "ResourceCounts.h"
#include "Staging.h"
#include "UiTest.h"
#include "controls/BitmapButtons.h"
#include "controls/SkinRes.h"
#include "toolkit/Gdi.h"

namespace {

using namespace buttontest;
using uitest::Capture;
using uitest::Describe;

// The click tests expect this id back in the command the parent records. Bars that a test creates
// for itself use 1000 instead.
constexpr int kBarId = 1501;
// The size of one frame in the test strip and of one item that is sized to its image. Mouse
// positions build on it: with no gaps the second item starts at x = 47 and the third at x = 94.
constexpr int kCloseWidth = 47;
constexpr int kCloseHeight = 22;

RECT Rect(int left, int top, int right, int bottom)
{
    return {left, top, right, bottom};
}

// A client rectangle starts at 0, 0, so its right and bottom are the width and the height.
SIZE ClientSize(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    return {rc.right, rc.bottom};
}

// The bar as the popups set up their close button: hover mode, horizontal,
// sized to the images, white, over a strip of flat frames.
class BitmapButtonsTest : public testing::TestWithParam<ButtonKind> {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on a live,
    // subclassed control of the requested kind.
    void SetUp() override
    {
        // Which button class a window gets is decided when it is created, so the scope has to be
        // alive before CreateButtonControl runs.
        ButtonKindScope kind(GetParam());
        ASSERT_TRUE(kind.ok()) << "no activation context for common controls 6";
        // The control starts at 100 by 40, unlike a frame's 47 by 22, so a test that finds the
        // frame's size knows that the layout set it.
        m_hwnd = CreateButtonControl(m_parent, kBarId, L"", 20, 10, 100, 40);
        ASSERT_TRUE(m_hwnd);
        // Without this check both parameters could end up testing the same button class unnoticed.
        ASSERT_EQ(GetParam() == ButtonKind::CommonControls6, IsCommonControls6Button(m_hwnd));
        ASSERT_TRUE(m_bar.SubclassWindow(m_hwnd));
        // List, style and colour are set before a test adds its first item, because an item takes
        // its missing values from the bar when it is added.
        m_bar.SetDefaultImageList(m_strip);
        m_bar.SetBarStyle(kBarHover | kBarHorizontal | kBarSizeToImage);
        m_bar.SetBackgroundColor(0xFFFFFF);
    }

    // An item with the close button's frames: normal 0, pressed 2, hover 1.
    static BitmapButtonsItem CloseItem()
    {
        BitmapButtonsItem item;
        item.toolTip = L"关闭";
        item.images[kLookNormal] = 0;
        item.images[kLookPushed] = 2;
        item.images[kLookHover] = 1;
        return item;
    }

    // Asks the tooltip control itself for its first tool. The result is empty when no tool is
    // registered and "?" when the enumeration fails, so a failure cannot pass for a missing
    // tooltip.
    std::wstring ToolTipText()
    {
        HWND tip = m_bar.GetToolTip();
        if (SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0) == 0) return L"";
        wchar_t text[80] = {};
        TOOLINFOW ti = {};
        // The shorter version 2 size is accepted by the tooltips of common controls 5 and 6 alike;
        // the full structure is longer and version 5 rejects it.
        ti.cbSize = TTTOOLINFOW_V2_SIZE;
        // The message copies the text into this buffer and is told no length, so the buffer must
        // be larger than any tooltip used here; these have two characters.
        ti.lpszText = text;
        if (!SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&ti))) return L"?";
        // Runs at each lookup that finds a tool: it must belong to the bar's window and carry the
        // id 1000.
        EXPECT_EQ(m_hwnd, ti.hwnd);
        EXPECT_EQ(1000u, ti.uId);
        return text;
    }

    // Members are destroyed in reverse order: the bar goes first, then the strip it draws from,
    // then the parent.
    CommandRecorder m_parent{300, 160};
    // The position of a colour is its frame index: 0 normal, 1 hover, 2 pressed, 3 disabled.
    // CloseItem refers to these numbers, and tests that need a disabled frame set 3 themselves.
    FlatStrip m_strip{kCloseWidth, kCloseHeight,
                      {kNormalColour, kHoverColour, kPressedColour, kDisabledColour}};
    CBitmapButtons m_bar;
    HWND m_hwnd = nullptr;
};

// Checks what subclassing and the first AddItem do to a plain button: it becomes owner-drawn, gets
// a tooltip window, shrinks to one frame, and the stored item has its missing values filled in.
TEST_P(BitmapButtonsTest, TheCloseButtonIsOneItemOfItsFrameSize)
{
    // The mask leaves just the button type, because the style also holds window bits that do not
    // matter here.
    EXPECT_EQ(static_cast<LONG>(BS_OWNERDRAW), GetWindowLongW(m_hwnd, GWL_STYLE) & BS_TYPEMASK);
    ASSERT_TRUE(IsWindow(m_bar.GetToolTip()));
    EXPECT_EQ(0, m_bar.AddItem(CloseItem()));
    const SIZE size = ClientSize(m_hwnd);
    EXPECT_EQ(kCloseWidth, size.cx);
    EXPECT_EQ(kCloseHeight, size.cy);
    EXPECT_EQ(Describe(Rect(0, 0, kCloseWidth, kCloseHeight)), Describe(m_bar.GetItem(0).rect));
    const BitmapButtonsItem& item = m_bar.GetItem(0);
    EXPECT_EQ(-1, item.images[kLookDisabled]) << "the bar's default disabled frame";
    EXPECT_EQ(m_strip.get(), item.imageList) << "the bar's default list";
}

enum class Action { None, MoveTo, Leave, Down, Up };

// One line of a mouse script: an action and the state the bar must be in afterwards. Steps build
// on the ones before, so their order matters; commands is the running total of clicks, and
// lastClicked keeps its value after the mouse has left.
struct BarStep {
    const char* what;
    Action action;
    // Client coordinates of the bar, which Do ignores for None and Leave.
    int x, y;
    std::vector<COLORREF> frames;  // of each item afterwards
    int hot;
    size_t commands;
    int lastClicked;
    const wchar_t* toolTip;  // the tooltip's one tool, empty when there is none
};

void Do(HWND hwnd, const BarStep& step)
{
    switch (step.action) {
    case Action::None: break;
    case Action::MoveTo: MouseMove(hwnd, step.x, step.y); break;
    case Action::Leave: MouseLeave(hwnd); break;
    case Action::Down: ButtonDown(hwnd, step.x, step.y); break;
    case Action::Up: ButtonUp(hwnd, step.x, step.y); break;
    }
}

// Runs one full click on a single item. Pressing reports nothing; the command count goes from 0 to
// 1 on the release, and the last clicked item stays 0 after the mouse has gone while the hot item
// returns to -1.
TEST_P(BitmapButtonsTest, TheCloseButtonLightsUpUnderTheMouseAndShowsItsTooltip)
{
    m_bar.AddItem(CloseItem());
    const BarStep steps[] = {
        {"at rest", Action::None, 0, 0, {kNormalColour}, -1, 0, -1, L""},
        {"mouse over", Action::MoveTo, 20, 10, {kHoverColour}, 0, 0, -1, L"关闭"},
        {"pressed", Action::Down, 20, 10, {kPressedColour}, 0, 0, -1, L"关闭"},
        {"released", Action::Up, 20, 10, {kHoverColour}, 0, 1, 0, L"关闭"},
        {"mouse gone", Action::Leave, 0, 0, {kNormalColour}, -1, 1, 0, L""},
    };
    for (const BarStep& step : steps) {
        Do(m_hwnd, step);
        // Repaints that the action merely queued are carried out here, before the screen is
        // compared.
        uitest::PumpPending();
        EXPECT_TRUE(AllOf(Painted(m_hwnd), step.frames[0])) << step.what << " (painted)";
        EXPECT_TRUE(AllOf(OnScreen(m_hwnd), step.frames[0])) << step.what << " (on the screen)";
        EXPECT_EQ(step.hot, m_bar.GetHotItem()) << step.what;
        EXPECT_EQ(step.commands, m_parent.commands().size()) << step.what;
        EXPECT_EQ(step.lastClicked, m_bar.GetLastClickedItem()) << step.what;
        EXPECT_EQ(std::wstring(step.toolTip), ToolTipText()) << step.what;
    }
    ASSERT_EQ(1u, m_parent.commands().size());
    const CommandRecorder::Command& command = m_parent.commands()[0];
    EXPECT_EQ(kBarId, command.id);
    EXPECT_EQ(BN_CLICKED, command.code);
    EXPECT_EQ(m_hwnd, command.from);
    // The recorded capture window is the bar, yet no window has the capture after the script: the
    // bar lets go of the mouse after it has reported the click, not before.
    EXPECT_EQ(m_hwnd, command.capture);
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_P(BitmapButtonsTest, ItemsFollowTheMouseAndAClickNamesTheItemUnderIt)
{
    m_bar.AddItem(CloseItem());
    m_bar.AddItem(CloseItem());
    // The third item is disabled and needs its own frame 3, because the bar's default for the
    // disabled look is -1.
    BitmapButtonsItem off = CloseItem();
    off.enabled = false;
    off.images[kLookDisabled] = 3;
    m_bar.AddItem(off);
    ASSERT_EQ(3 * kCloseWidth, ClientSize(m_hwnd).cx);
    // Each position lies ten pixels inside its item: a = 10, b = 57, c = 104. The bar is 141 wide,
    // so x = 500 in the script is well off it.
    const int a = 10, b = kCloseWidth + 10, c = 2 * kCloseWidth + 10, y = 10;
    const COLORREF N = kNormalColour, H = kHoverColour, P = kPressedColour, D = kDisabledColour;
    // While the button is held, the pressed look moves with the mouse: pressed on the first and
    // dragged to the second gives N, P, D. Releasing off the bar ends the press without a click,
    // which shows when the mouse comes back and the second item is H and not P. A press on the
    // disabled item changes nothing. The one command comes from the press and release on the
    // second item, so the last clicked item becomes 1.
    const BarStep steps[] = {
        {"at rest", Action::None, 0, 0, {N, N, D}, -1, 0, -1, L""},
        {"over the first", Action::MoveTo, a, y, {H, N, D}, 0, 0, -1, L"关闭"},
        {"over the second", Action::MoveTo, b, y, {N, H, D}, 1, 0, -1, L"关闭"},
        {"over the disabled", Action::MoveTo, c, y, {N, N, D}, -1, 0, -1, L""},
        {"pressed on the disabled", Action::Down, c, y, {N, N, D}, -1, 0, -1, L""},
        {"released on the disabled", Action::Up, c, y, {N, N, D}, -1, 0, -1, L""},
        {"over the first", Action::MoveTo, a, y, {H, N, D}, 0, 0, -1, L"关闭"},
        {"pressed on the first", Action::Down, a, y, {P, N, D}, 0, 0, -1, L"关闭"},
        {"dragged to the second", Action::MoveTo, b, y, {N, P, D}, 1, 0, -1, L"关闭"},
        {"dragged off the bar", Action::MoveTo, 500, y, {N, N, D}, -1, 0, -1, L""},
        {"released off the bar", Action::Up, 500, y, {N, N, D}, -1, 0, -1, L""},
        {"back on the second", Action::MoveTo, b, y, {N, H, D}, 1, 0, -1, L"关闭"},
        {"pressed on the second", Action::Down, b, y, {N, P, D}, 1, 0, -1, L"关闭"},
        {"released on the second", Action::Up, b, y, {N, H, D}, 1, 1, 1, L"关闭"},
        {"mouse gone", Action::Leave, 0, 0, {N, N, D}, -1, 1, 1, L""},
    };
    for (const BarStep& step : steps) {
        Do(m_hwnd, step);
        uitest::PumpPending();
        const Capture painted = Painted(m_hwnd);
        const Capture screen = OnScreen(m_hwnd);
        for (int i = 0; i < 3; ++i) {
            // Comparing the whole rectangle of an item also catches a neighbour's frame that
            // spills into it.
            const RECT& rc = m_bar.GetItem(i).rect;
            EXPECT_TRUE(AllOf(painted, step.frames[i], &rc)) << step.what << ", item " << i;
            EXPECT_TRUE(AllOf(screen, step.frames[i], &rc))
                << step.what << ", item " << i << " on the screen";
        }
        EXPECT_EQ(step.hot, m_bar.GetHotItem()) << step.what;
        EXPECT_EQ(step.commands, m_parent.commands().size()) << step.what;
        EXPECT_EQ(step.lastClicked, m_bar.GetLastClickedItem()) << step.what;
        EXPECT_EQ(std::wstring(step.toolTip), ToolTipText()) << step.what;
    }
}

TEST_P(BitmapButtonsTest, TheLastClickedItemKeepsItsPressedFrameAndABoldCaption)
{
    // The style is replaced as a whole, so the flags from SetUp are repeated next to the added
    // one.
    m_bar.SetBarStyle(kBarHover | kBarHorizontal | kBarSizeToImage | kBarKeepLastClicked);
    m_bar.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
    // Both items get the same caption, so a difference in their ink can only come from the way it
    // is drawn.
    for (int i = 0; i < 2; ++i) {
        BitmapButtonsItem item = CloseItem();
        item.caption = L"日志";
        m_bar.AddItem(item);
    }
    // Read after both items are added, since adding an item lays out the bar again.
    const RECT first = m_bar.GetItem(0).rect, second = m_bar.GetItem(1).rect;
    MouseMove(m_hwnd, second.left + 5, 5);
    ButtonDown(m_hwnd, second.left + 5, 5);
    ButtonUp(m_hwnd, second.left + 5, 5);
    // Without the mouse over it, the second item would show its normal frame if the bar did not
    // keep the last clicked one pressed.
    MouseLeave(m_hwnd);
    ASSERT_EQ(1, m_bar.GetLastClickedItem());
    const Capture painted = Painted(m_hwnd);
    // The caption covers part of each item; its corners show the frame.
    EXPECT_EQ(kNormalColour, ColourAt(painted, first.left + 1, 1));
    EXPECT_EQ(kPressedColour, ColourAt(painted, second.left + 1, 1));
    // Captions are smoothed: the ink is every pixel that is not the frame.
    const int normalInk = first.right * first.bottom - CountOf(painted, kNormalColour, first);
    // The first item starts at x = 0, so right times bottom is its area; the second starts further
    // right and needs its left edge subtracted.
    const int boldInk = (second.right - second.left) * second.bottom -
                        CountOf(painted, kPressedColour, second);
    // Makes sure that a caption was drawn at all; with no ink in the first item the comparison
    // below would prove little.
    EXPECT_GT(normalInk, 10);
    EXPECT_GT(boldInk, normalInk) << "the last clicked caption is bold";
}

TEST_P(BitmapButtonsTest, ADisabledBarShowsDisabledFramesAndTakesNoClick)
{
    BitmapButtonsItem item = CloseItem();
    item.images[kLookDisabled] = 3;
    m_bar.AddItem(item);
    // The item itself stays enabled. Disabling the window must be enough to show the disabled
    // frame and to refuse both a mouse click and BM_CLICK.
    EnableWindow(m_hwnd, FALSE);
    uitest::PumpPending();
    EXPECT_TRUE(AllOf(OnScreen(m_hwnd), kDisabledColour));
    uitest::Click(m_hwnd);
    SendMessageW(m_hwnd, BM_CLICK, 0, 0);
    EXPECT_TRUE(m_parent.commands().empty());
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_P(BitmapButtonsTest, DisablingTheHotItemMakesItColdAndDisabled)
{
    BitmapButtonsItem item = CloseItem();
    item.images[kLookDisabled] = 3;
    m_bar.AddItem(item);
    MouseMove(m_hwnd, 20, 10);
    ASSERT_EQ(0, m_bar.GetHotItem());
    // No mouse message follows, so EnableItem itself has to clear the hot item, remove the tooltip
    // and repaint.
    m_bar.EnableItem(0, false);
    uitest::PumpPending();
    EXPECT_EQ(-1, m_bar.GetHotItem());
    EXPECT_EQ(L"", ToolTipText());
    EXPECT_TRUE(AllOf(OnScreen(m_hwnd), kDisabledColour));
    // The last mouse message was over this item, yet it comes back with the normal frame: enabling
    // does not make an item hot again.
    m_bar.EnableItem(0, true);
    uitest::PumpPending();
    EXPECT_TRUE(AllOf(OnScreen(m_hwnd), kNormalColour));
}

// BM_CLICK carries no position, so the bar has to choose an item: it reports item 0 as clicked,
// leaves the hot item at -1 and does not keep the capture.
TEST_P(BitmapButtonsTest, BmClickClicksTheFirstItem)
{
    m_bar.AddItem(CloseItem());
    m_bar.AddItem(CloseItem());
    SendMessageW(m_hwnd, BM_CLICK, 0, 0);
    ASSERT_EQ(1u, m_parent.commands().size());
    EXPECT_EQ(kBarId, m_parent.commands()[0].id);
    EXPECT_EQ(0, m_bar.GetLastClickedItem());
    EXPECT_EQ(-1, m_bar.GetHotItem()) << "the mouse is not over the bar";
    EXPECT_EQ(nullptr, GetCapture());
}

// A standard push button turns the space key into a click. In hover mode the bar must swallow it:
// no command, no pressed state left behind, and the normal frame on the screen.
TEST_P(BitmapButtonsTest, TheSpaceKeyDoesNothingInHoverMode)
{
    m_bar.AddItem(CloseItem());
    SetFocus(m_hwnd);
    ASSERT_EQ(m_hwnd, GetFocus());
    KeyDownUp(m_hwnd, VK_SPACE);
    uitest::PumpPending();
    EXPECT_TRUE(m_parent.commands().empty());
    EXPECT_FALSE(m_bar.IsPressed());
    EXPECT_TRUE(AllOf(OnScreen(m_hwnd), kNormalColour));
}

TEST_P(BitmapButtonsTest, AWideItemStretchesItsFrameInThreeColumns)
{
    const COLORREF left = RGB(0xC0, 0, 0), middle = RGB(0, 0xC0, 0), right = RGB(0, 0, 0xC0);
    // A 30 by 20 frame with three bands of 10 pixels side by side, so the colours show which
    // source column ended up where.
    BandedStrip banded(30, 20, true, left, middle, right);
    BitmapButtonsItem item;
    item.imageList = banded;
    item.images[kLookNormal] = 0;
    // A given rectangle wins over the size of the image although kBarSizeToImage is set, so the
    // bar becomes 100 by 26.
    item.rect = Rect(0, 0, 100, 26);
    m_bar.AddItem(item);
    ASSERT_EQ(100, ClientSize(m_hwnd).cx);
    ASSERT_EQ(26, ClientSize(m_hwnd).cy);
    const Capture painted = Painted(m_hwnd);
    // The outer columns keep their 10 pixels of width and the middle one grows from 10 to 80; in
    // height all three go from 20 to 26.
    const RECT leftPart = Rect(0, 0, 10, 26), middlePart = Rect(10, 0, 90, 26),
               rightPart = Rect(90, 0, 100, 26);
    EXPECT_TRUE(AllOf(painted, left, &leftPart));
    EXPECT_TRUE(AllOf(painted, middle, &middlePart));
    EXPECT_TRUE(AllOf(painted, right, &rightPart));
}

TEST_P(BitmapButtonsTest, ATallItemOfAVerticalBarStretchesItsFrameInThreeRows)
{
    // Leaving out kBarHorizontal makes the bar vertical, and frames are then split into rows
    // instead of columns.
    m_bar.SetBarStyle(kBarHover);
    const COLORREF top = RGB(0xC0, 0, 0), middle = RGB(0, 0xC0, 0), bottom = RGB(0, 0, 0xC0);
    BandedStrip banded(40, 30, false, top, middle, bottom);
    BitmapButtonsItem item;
    item.imageList = banded;
    item.images[kLookNormal] = 0;
    item.rect = Rect(0, 0, 40, 100);
    m_bar.AddItem(item);
    const Capture painted = Painted(m_hwnd);
    // The 30 rows of the frame become 100: top and bottom keep 10 each, the middle takes the other
    // 80.
    const RECT topPart = Rect(0, 0, 40, 10), middlePart = Rect(0, 10, 40, 90),
               bottomPart = Rect(0, 90, 40, 100);
    EXPECT_TRUE(AllOf(painted, top, &topPart));
    EXPECT_TRUE(AllOf(painted, middle, &middlePart));
    EXPECT_TRUE(AllOf(painted, bottom, &bottomPart));
}

// The rectangle of the pixels in a colour.
RECT InkBounds(const Capture& capture, COLORREF colour)
{
    // Starts inside out, so the first matching pixel sets all four sides. If no pixel matches, the
    // width comes out negative: a capture 40 wide gives 0 - 40 = -40, which the caller's check for
    // a width above 0 catches.
    RECT bounds = {capture.width, capture.height, 0, 0};
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x)
            if (capture.At(x, y) == uitest::Rgb(colour)) {
                bounds.left = std::min<LONG>(bounds.left, x);
                bounds.top = std::min<LONG>(bounds.top, y);
                // Right and bottom are exclusive, hence the + 1: a single pixel at x = 5 gives 5
                // to 6, a width of 1.
                bounds.right = std::max<LONG>(bounds.right, x + 1);
                bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
            }
    return bounds;
}

TEST_P(BitmapButtonsTest, AVerticalBarWritesItsCaptionsOneCharacterALine)
{
    const COLORREF white = RGB(0xFF, 0xFF, 0xFF);
    m_bar.SetTextColor(white);
    m_bar.SetBackgroundColor(0x000000);
    BitmapButtonsItem item;
    item.caption = L"防护日志";
    item.rect = Rect(0, 0, 40, 120);
    // The same four characters are drawn by a horizontal and a vertical bar; the shape of the
    // white area tells a line from a column.
    for (bool horizontal : {true, false}) {
        CBitmapButtons bar;
        HWND hwnd = nullptr;
        {
            // The inner block ends the scope right after the creation, so the chosen button kind
            // affects this one window.
            ButtonKindScope kind(GetParam());
            hwnd = CreateButtonControl(m_parent, 1000, L"", 150, 10, 40, 120);
        }
        ASSERT_TRUE(bar.SubclassWindow(hwnd));
        bar.SetBarStyle(horizontal ? static_cast<DWORD>(kBarHorizontal) : 0);
        bar.SetBackgroundColor(0x000000);
        bar.SetTextColor(white);
        BitmapButtonsItem captioned = item;
        // The sides are swapped for the horizontal bar, so the text has the long side to run along
        // in both passes.
        if (horizontal) captioned.rect = Rect(0, 0, 120, 40);
        bar.AddItem(captioned);
        const RECT ink = InkBounds(Painted(hwnd), white);
        const int width = ink.right - ink.left, height = ink.bottom - ink.top;
        ASSERT_GT(width, 0);
        // Four characters in a row are roughly four times as long as they are thick. Asking for
        // more than twice leaves room for fonts and for smoothed edges, which are not pure white
        // and do not count.
        if (horizontal)
            EXPECT_GT(width, 2 * height) << "one line across";
        else
            EXPECT_GT(height, 2 * width) << "one character a line";
        // The parent outlives the pass, so without this the window would still be there when the
        // next bar is created in the same place.
        DestroyWindow(hwnd);
    }
}

TEST_P(BitmapButtonsTest, DestroyingTheBarDestroysItsTooltip)
{
    m_bar.AddItem(CloseItem());
    // The handle is fetched while the bar exists, so that it can still be checked after the bar is
    // gone.
    HWND tip = m_bar.GetToolTip();
    ASSERT_TRUE(IsWindow(tip));
    DestroyWindow(m_hwnd);
    EXPECT_FALSE(IsWindow(tip));
}

TEST_P(BitmapButtonsTest, PaintingAThousandTimesCreatesNoGdiObject)
{
    // Every path of the painting: frames drawn as they are, stretched ones
    // (a scratch bitmap each), the bold caption of the last clicked item.
    m_bar.SetBarStyle(kBarHover | kBarHorizontal | kBarSizeToImage | kBarKeepLastClicked);
    BitmapButtonsItem item = CloseItem();
    item.caption = L"关闭";
    m_bar.AddItem(item);
    // The second item is 90 wide over a 47 wide frame, which forces the stretched path; the first
    // is drawn at its own size.
    item.rect = Rect(0, 0, 90, kCloseHeight);
    m_bar.AddItem(item);
    // Clicking the first item makes it the last clicked one, so its caption is bold in the
    // paintings that follow.
    MouseMove(m_hwnd, 5, 5);
    ButtonDown(m_hwnd, 5, 5);
    ButtonUp(m_hwnd, 5, 5);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Wide enough for both items, 47 + 90 = 137, and created before the first count, so it appears
    // in both.
    GdiObject<HBITMAP> target(CreateCompatibleBitmap(screen, 200, kCloseHeight));
    SelectObjectScope selected(dc, target);
    // One painting before the count, so that objects created once at first use are not taken for
    // leaks.
    Painted(m_hwnd);

    const uitest::ResourceCounts before = uitest::CountResources();
    for (int i = 0; i < 1000; ++i) {
        // Even passes go to x = 60 in the second item, odd ones to x = 5 in the first, so the hot
        // item changes on every pass and hover frames are painted too.
        MouseMove(m_hwnd, i % 2 ? 5 : 60, 5);
        InvalidateRect(m_hwnd, nullptr, FALSE);
        UpdateWindow(m_hwnd);
        // Paints a second time, into the memory DC, so each pass covers WM_PAINT and
        // WM_PRINTCLIENT.
        SendMessageW(m_hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    }
    MouseLeave(m_hwnd);
    const uitest::ResourceCounts after = uitest::CountResources();
    // The counts must match exactly: a single object left behind by each pass would add a
    // thousand.
    EXPECT_EQ(before.gdiObjects, after.gdiObjects);
    EXPECT_EQ(before.userObjects, after.userObjects);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// The layout of AddItem, one case a line: items given by size and gap.
struct LayoutItem {
    int width, height, gap;
};
// The rectangles are listed in the order of the items, and client is the size the bar must have
// after the last one was added.
struct LayoutCase {
    const char* what;
    DWORD style;
    int defaultGap;
    std::vector<LayoutItem> items;
    std::vector<RECT> rects;
    SIZE client;
};

// In the second case the gap of 5 moves the next item from 30 to 35, the 0 puts the third directly
// at 75, and the last item's 7 is not added: the bar is 85 wide, not 92. In the vertical case the
// default gap of 2 leads from 30 to 32 and the item's own 6 from 42 to 48.
const LayoutCase kLayouts[] = {
    {"one item", kBarHorizontal, 0, {{47, 22, -1}}, {{0, 0, 47, 22}}, {47, 22}},
    {"left to right with gaps",
     kBarHorizontal, 0,
     {{30, 20, 5}, {40, 20, 0}, {10, 20, 7}},
     {{0, 0, 30, 20}, {35, 0, 75, 20}, {75, 0, 85, 20}},
     {85, 20}},
    {"the default gap",
     kBarHorizontal, 4,
     {{30, 20, -1}, {30, 20, -1}},
     {{0, 0, 30, 20}, {34, 0, 64, 20}},
     {64, 20}},
    {"top to bottom",
     0, 2,
     {{40, 30, -1}, {40, 10, 6}, {40, 20, -1}},
     {{0, 0, 40, 30}, {0, 32, 40, 42}, {0, 48, 40, 68}},
     {40, 68}},
};

TEST_P(BitmapButtonsTest, AddingAnItemLaysOutAllItemsAndSizesTheBarToTheLast)
{
    for (const LayoutCase& c : kLayouts) {
        CBitmapButtons bar;
        HWND hwnd = nullptr;
        {
            ButtonKindScope kind(GetParam());
            // Created at 10 by 10, a size that none of the cases expects, so the client size has
            // to come from the layout.
            hwnd = CreateButtonControl(m_parent, 1000, L"", 150, 10, 10, 10);
        }
        ASSERT_TRUE(bar.SubclassWindow(hwnd));
        bar.SetBarStyle(c.style);
        bar.SetDefaultGap(c.defaultGap);
        for (const LayoutItem& given : c.items) {
            BitmapButtonsItem item;
            item.rect = Rect(0, 0, given.width, given.height);
            item.gap = given.gap;
            bar.AddItem(item);
        }
        // Fatal on purpose: the loop below asks for one item per expected rectangle, and those
        // indexes must exist.
        ASSERT_EQ(static_cast<int>(c.rects.size()), bar.GetItemCount()) << c.what;
        for (size_t i = 0; i < c.rects.size(); ++i)
            EXPECT_EQ(Describe(c.rects[i]), Describe(bar.GetItem(static_cast<int>(i)).rect))
                << c.what << ", item " << i;
        const SIZE size = ClientSize(hwnd);
        EXPECT_EQ(c.client.cx, size.cx) << c.what;
        EXPECT_EQ(c.client.cy, size.cy) << c.what;
        DestroyWindow(hwnd);
    }
}

TEST_P(BitmapButtonsTest, AnItemWithoutARectangleGetsItsImageSizeOrTheDefaultSize)
{
    m_bar.SetBarStyle(kBarHorizontal);
    m_bar.SetDefaultItemSize(33, 18);
    // The order is normal, pushed, hover, disabled, as the checks below show. The 1 must not be
    // used, because the item names its own normal frame.
    m_bar.SetDefaultImages(1, 2, 3, 0);
    BitmapButtonsItem item;
    // Frame 0 is a valid choice and must not be mistaken for an unset one.
    item.images[kLookNormal] = 0;
    m_bar.AddItem(item);
    EXPECT_EQ(Describe(Rect(0, 0, 33, 18)), Describe(m_bar.GetItem(0).rect));
    const BitmapButtonsItem& added = m_bar.GetItem(0);
    EXPECT_EQ(0, added.images[kLookNormal]) << "given";
    EXPECT_EQ(2, added.images[kLookPushed]) << "the default";
    EXPECT_EQ(3, added.images[kLookHover]) << "the default";
    EXPECT_EQ(0, added.images[kLookDisabled]) << "the default";
    EXPECT_EQ(0, added.gap) << "the default gap";

    // A new style affects items added from now on. The first keeps its 33 by 18; the second takes
    // the image size and, with a gap of 0, runs from 33 to 80.
    m_bar.SetBarStyle(kBarHorizontal | kBarSizeToImage);
    m_bar.AddItem(item);
    EXPECT_EQ(Describe(Rect(33, 0, 33 + kCloseWidth, kCloseHeight)),
              Describe(m_bar.GetItem(1).rect));
}

// The popups' close button from the skin's strip 5023.
TEST_P(BitmapButtonsTest, TheSkinsCloseButtonShowsItsFramesAndReadsClose)
{
    // Loading as a data file gives access to the resources without running any code of the module,
    // which is enough for the strip and the string.
    HMODULE module = LoadLibraryExW(uitest::Artifact(L"Norvakarpfw.dll").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    {
        // The inner block destroys the skin before FreeLibrary lets go of the module it was loaded
        // from.
        CNorvakSkinRes skin(module);
        ASSERT_TRUE(skin.ilCloseButton);
        wchar_t closeText[16] = {};
        LoadStringW(module, 50010, closeText, 16);
        EXPECT_STREQ(L"关闭", closeText);

        // Replaces the list from SetUp before the item is added, because the item takes over the
        // default list at that moment.
        m_bar.SetDefaultImageList(skin.ilCloseButton);
        BitmapButtonsItem item = CloseItem();
        item.toolTip = closeText;
        m_bar.AddItem(item);
        EXPECT_EQ(kCloseWidth, ClientSize(m_hwnd).cx);
        EXPECT_EQ(kCloseHeight, ClientSize(m_hwnd).cy);

        struct Case { const char* what; Action action; int frame; const wchar_t* tip; };
        const Case cases[] = {
            {"normal", Action::None, 0, L""},
            {"mouse over", Action::MoveTo, 1, L"关闭"},
            {"pressed", Action::Down, 2, L"关闭"},
            {"released", Action::Up, 1, L"关闭"},
            {"left", Action::Leave, 0, L""},
        };
        for (const Case& c : cases) {
            // Do reads just the action and the position; the expected values in this step are
            // fillers, and the real ones stand in Case.
            const BarStep step = {c.what, c.action, 20, 10, {}, 0, 0, 0, L""};
            Do(m_hwnd, step);
            uitest::PumpPending();
            // The expected picture is drawn from the same list, so the test compares the choice of
            // frame and its exact pixels without knowing the colours of the skin.
            const Capture frame = DrawnFrame(skin.ilCloseButton, c.frame);
            EXPECT_TRUE(SamePixels(Painted(m_hwnd), frame)) << c.what;
            EXPECT_TRUE(SamePixels(OnScreen(m_hwnd), frame)) << c.what << " on the screen";
            EXPECT_EQ(std::wstring(c.tip), ToolTipText()) << c.what;
        }
        EXPECT_EQ(1u, m_parent.commands().size());
        // The bar is a member and outlives this block, so its window goes now, while the skin's
        // image list still exists.
        DestroyWindow(m_hwnd);
    }
    FreeLibrary(module);
}

// Runs each test above once per button kind; GetParam tells SetUp, and the tests that create their
// own bars, which one to use.
INSTANTIATE_TEST_SUITE_P(Bars, BitmapButtonsTest,
                         testing::Values(ButtonKind::User32, ButtonKind::CommonControls6),
                         ButtonKindName);

}  // namespace
