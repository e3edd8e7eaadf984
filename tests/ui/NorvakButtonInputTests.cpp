// The skinned buttons, the switch and the close bar under the real mouse:
// the cursor is moved and the left button pressed through the system's
// input queue, so the controls get the messages, the mouse capture and the
// WM_MOUSELEAVE of TrackMouseEvent exactly as from a user.
//
// The mouse, the display and the desktop are this run's alone (the test
// launcher gives every case a world of its own), so nothing else can take
// the foreground, and with it the mouse (the system sends every mouse
// message to the window of the foreground thread that holds the capture).
// Each scenario still makes its window the foreground first and checks
// after every step that it still is: a scenario that lost it fails and
// says so.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>

#include "ButtonTestSupport.h"
#include "UiTest.h"
#include "controls/BitmapButtons.h"
#include "controls/NorvakButton.h"
#include "controls/SwitchButton.h"

namespace {

using namespace buttontest;
using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

// Where the tests put their parent window, and where the cursor waits
// between the steps: off every control.
constexpr POINT kParentAt = {880, 700};
constexpr POINT kParked = {1270, 1010};
constexpr DWORD kWaitMs = 5000;
// A key that none of the controls or their parent reacts to, sent after
// the input of a step as its end mark.
constexpr WORD kEndMarkKey = VK_F24;
bool g_endMarkSeen = false;

LRESULT CALLBACK WatchForTheEndMark(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code >= 0 && message->message == WM_KEYUP && message->wParam == kEndMarkKey)
        g_endMarkSeen = true;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// One run of a scenario: a parent window at its place and the real mouse.
class MouseRun {
public:
    MouseRun() : m_parent(300, 120, kParentAt) { Move(kParked); }
    ~MouseRun()
    {
        Button(false);
        Move(kParked);
        uitest::PumpPending();
    }

    CommandRecorder& parent() { return m_parent; }
    bool Disturbed() const { return m_disturbed; }

    // The cursor to a point of the screen or of a control's client area.
    void Move(POINT screen)
    {
        TakeForeground();
        SetCursorPos(screen.x, screen.y);
        // A move of nothing, so that the window under the cursor hears of it.
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = MOUSEEVENTF_MOVE;
        SendInput(1, &input, sizeof(input));
    }
    void MoveOnto(HWND control, int x, int y)
    {
        POINT point = {x, y};
        ClientToScreen(control, &point);
        Move(point);
    }
    void Button(bool down)
    {
        TakeForeground();
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        SendInput(1, &input, sizeof(input));
    }

    // Pumps until the condition holds; notes whether the foreground was
    // lost meanwhile.
    bool Soon(const std::function<bool()>& condition)
    {
        const bool held = uitest::PumpUntil(condition, kWaitMs);
        CheckForeground();
        return held;
    }
    AssertionResult Shows(HWND control, COLORREF colour)
    {
        if (Soon([&] { return AllOf(OnScreen(control), colour); })) return AssertionSuccess();
        return AllOf(OnScreen(control), colour);
    }
    // Pumps until the parent has had `count` commands, and then until all
    // the input sent so far has been handled, to see that no more come.
    AssertionResult Commands(size_t count)
    {
        Soon([&] { return m_parent.commands().size() >= count; });
        if (!AllInputHandled()) return AssertionFailure() << "the input was not handled";
        CheckForeground();
        if (m_parent.commands().size() == count) return AssertionSuccess();
        return AssertionFailure() << m_parent.commands().size() << " commands, not " << count;
    }

private:
    // Input comes to the window in the order it was sent: once the end
    // mark has come through the queue, every earlier press and move has
    // been handled, with the commands it gave.
    bool AllInputHandled()
    {
        TakeForeground();
        g_endMarkSeen = false;
        HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, WatchForTheEndMark, nullptr,
                                       GetCurrentThreadId());
        if (!hook) return false;
        INPUT key[2] = {};
        key[0].type = key[1].type = INPUT_KEYBOARD;
        key[0].ki.wVk = key[1].ki.wVk = kEndMarkKey;
        key[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, key, sizeof(INPUT));
        const bool seen = uitest::PumpUntil([] { return g_endMarkSeen; }, kWaitMs);
        UnhookWindowsHookEx(hook);
        return seen;
    }
    void TakeForeground()
    {
        CheckForeground();
        if (GetForegroundWindow() != m_parent) SetForegroundWindow(m_parent);
        uitest::PumpUntil([&] { return GetForegroundWindow() == m_parent.hwnd(); }, 1000);
    }
    void CheckForeground()
    {
        if (GetForegroundWindow() != m_parent.hwnd()) m_disturbed = true;
    }

    CommandRecorder m_parent;
    bool m_disturbed = false;
};

// Runs a scenario once; a run that lost the foreground says so.
AssertionResult Undisturbed(const std::function<AssertionResult(MouseRun&)>& scenario)
{
    MouseRun run;
    AssertionResult result = scenario(run);
    if (!result && run.Disturbed())
        return AssertionFailure() << "the window lost the foreground: " << result.message();
    return result;
}

#define STEP(expression, what)                                                              \
    do {                                                                                    \
        AssertionResult step_ = (expression);                                               \
        if (!step_) return AssertionFailure() << what << ": " << step_.message();           \
    } while (0)
#define STEP_TRUE(condition, what)                                                          \
    do {                                                                                    \
        if (!(condition)) return AssertionFailure() << what;                                \
    } while (0)

FlatStrip& ButtonStrip()
{
    static FlatStrip strip(60, 24, {kNormalColour, kHoverColour, kPressedColour, kDisabledColour});
    return strip;
}

// A skinned push button over the flat strip, on the run's parent.
struct PushButton {
    explicit PushButton(MouseRun& run)
    {
        hwnd = CreateButtonControl(run.parent(), 1503, L"", 20, 20, 60, 24);
        button.SubclassWindow(hwnd);
        button.SetImageList(ButtonStrip());
        button.SetImages(0, 2, 1, 3);
        uitest::PumpPending();
    }
    CNorvakButton button;
    HWND hwnd = nullptr;
};

TEST(RealMouse, TheHoverFrameFollowsTheCursorInAndOut)
{
    EXPECT_TRUE(Undisturbed([](MouseRun& run) -> AssertionResult {
        PushButton b(run);
        STEP(run.Shows(b.hwnd, kNormalColour), "at rest");
        run.MoveOnto(b.hwnd, 30, 12);
        STEP(run.Shows(b.hwnd, kHoverColour), "cursor over the button");
        run.Move(kParked);
        STEP(run.Shows(b.hwnd, kNormalColour), "cursor gone: WM_MOUSELEAVE came");
        STEP_TRUE(!b.button.IsMouseOver(), "still under the mouse");
        return AssertionSuccess();
    }));
}

TEST(RealMouse, AClickSendsOneCommand)
{
    EXPECT_TRUE(Undisturbed([](MouseRun& run) -> AssertionResult {
        PushButton b(run);
        run.MoveOnto(b.hwnd, 30, 12);
        STEP(run.Shows(b.hwnd, kHoverColour), "cursor over the button");
        run.Button(true);
        STEP(run.Shows(b.hwnd, kPressedColour), "pressed");
        STEP_TRUE(GetCapture() == b.hwnd, "the button has not got the capture");
        run.Button(false);
        STEP(run.Commands(1), "released");
        const CommandRecorder::Command& command = run.parent().commands()[0];
        STEP_TRUE(command.id == 1503 && command.code == BN_CLICKED && command.from == b.hwnd,
                  "not the button's click");
        STEP(run.Shows(b.hwnd, kHoverColour), "released under the cursor");
        STEP_TRUE(GetCapture() == nullptr, "the capture is still held");
        return AssertionSuccess();
    }));
}

TEST(RealMouse, APressReleasedOutsideSendsNothingAndTheNormalFrameComesBack)
{
    EXPECT_TRUE(Undisturbed([](MouseRun& run) -> AssertionResult {
        PushButton b(run);
        run.MoveOnto(b.hwnd, 30, 12);
        STEP(run.Shows(b.hwnd, kHoverColour), "cursor over the button");
        run.Button(true);
        STEP(run.Shows(b.hwnd, kPressedColour), "pressed");
        run.MoveOnto(b.hwnd, 200, 12);
        STEP_TRUE(run.Soon([&] { return !b.button.IsPressed(); }), "still pressed outside");
        run.Button(false);
        STEP(run.Shows(b.hwnd, kNormalColour), "released outside");
        STEP(run.Commands(0), "released outside");
        return AssertionSuccess();
    }));
}

TEST(RealMouse, ADisabledButtonIgnoresTheMouse)
{
    EXPECT_TRUE(Undisturbed([](MouseRun& run) -> AssertionResult {
        PushButton b(run);
        EnableWindow(b.hwnd, FALSE);
        STEP(run.Shows(b.hwnd, kDisabledColour), "disabled");
        run.MoveOnto(b.hwnd, 30, 12);
        run.Button(true);
        run.Button(false);
        STEP(run.Commands(0), "clicked while disabled");
        STEP(run.Shows(b.hwnd, kDisabledColour), "after the click");
        return AssertionSuccess();
    }));
}

TEST(RealMouse, ASwitchClickTellsTheParentAndKeepsItsPicture)
{
    FlatStrip on(76, 22, {kNormalColour, kHoverColour, kPressedColour});
    FlatStrip off(76, 22, {RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)});
    EXPECT_TRUE(Undisturbed([&](MouseRun& run) -> AssertionResult {
        CMySwitchBitmapButton sw(on, off);
        HWND hwnd = CreateButtonControl(run.parent(), 1509, L"", 20, 60, 100, 30);
        sw.SubclassWindow(hwnd);
        run.MoveOnto(hwnd, 38, 11);
        STEP(run.Shows(hwnd, kHoverColour), "cursor over the switch");
        run.Button(true);
        STEP(run.Shows(hwnd, kPressedColour), "pressed");
        // Out and back in before the release still clicks.
        run.MoveOnto(hwnd, 150, 11);
        STEP_TRUE(run.Soon([&] { return !sw.IsPressed(); }), "still pressed outside");
        run.MoveOnto(hwnd, 38, 11);
        STEP(run.Shows(hwnd, kPressedColour), "back over the switch");
        run.Button(false);
        STEP(run.Commands(1), "released");
        STEP_TRUE(run.parent().commands()[0].id == 1509, "not the switch's click");
        STEP_TRUE(sw.IsChecked(), "the switch flipped itself");
        run.Move(kParked);
        STEP(run.Shows(hwnd, kNormalColour), "the on pill at rest");
        return AssertionSuccess();
    }));
}

TEST(RealMouse, TheCloseBarShowsItsTooltipToolUnderTheCursorAndClicks)
{
    FlatStrip close(47, 22, {kNormalColour, kHoverColour, kPressedColour, kDisabledColour});
    EXPECT_TRUE(Undisturbed([&](MouseRun& run) -> AssertionResult {
        CBitmapButtons bar;
        HWND hwnd = CreateButtonControl(run.parent(), 1501, L"", 200, 0, 80, 30);
        bar.SubclassWindow(hwnd);
        bar.SetDefaultImageList(close);
        bar.SetBarStyle(kBarHover | kBarHorizontal | kBarSizeToImage);
        BitmapButtonsItem item;
        item.toolTip = L"关闭";
        item.images[kLookNormal] = 0;
        item.images[kLookPushed] = 2;
        item.images[kLookHover] = 1;
        bar.AddItem(item);
        uitest::PumpPending();

        run.MoveOnto(hwnd, 20, 10);
        STEP(run.Shows(hwnd, kHoverColour), "cursor over the close button");
        STEP_TRUE(SendMessageW(bar.GetToolTip(), TTM_GETTOOLCOUNT, 0, 0) == 1, "no tooltip tool");
        run.Button(true);
        STEP(run.Shows(hwnd, kPressedColour), "pressed");
        run.Button(false);
        STEP(run.Commands(1), "released");
        STEP_TRUE(run.parent().commands()[0].id == 1501, "not the bar's click");
        STEP_TRUE(bar.GetLastClickedItem() == 0, "no item clicked");
        run.Move(kParked);
        STEP(run.Shows(hwnd, kNormalColour), "cursor gone");
        STEP_TRUE(SendMessageW(bar.GetToolTip(), TTM_GETTOOLCOUNT, 0, 0) == 0,
                  "the tooltip tool stayed");
        return AssertionSuccess();
    }));
}

}  // namespace
