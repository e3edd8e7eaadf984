// The feature switch on real button controls, of the system's class and of
// common controls 6: its size, the picture of each state in the on and the
// off set (painted and on the screen), the click that only tells the parent,
// the picture set that changes only through SetChecked, and painting without
// leaking.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <iterator>
#include <memory>

#include "ButtonTestSupport.h"
#include "ResourceCounts.h"
#include "Staging.h"
#include "UiTest.h"
#include "controls/SkinRes.h"
#include "controls/SwitchButton.h"
#include "toolkit/Gdi.h"

namespace {

using namespace buttontest;
using uitest::Capture;

// The tests put the switch on real button controls, send them mouse, key and state messages, and
// compare the resulting pixels and the parent's recorded commands with what is expected.
// SwitchTest uses flat strips with one colour per frame, so a single colour identifies both the
// set and the look; SwitchSkinTest compares with the frames of the skin's own pills. Both fixtures
// create the control first and attach the switch afterwards, and both run once for each kind of
// button. Clicks must reach the parent without changing the picture set, which SetChecked alone
// selects.
constexpr int kSwitchId = 1505;
constexpr int kPillWidth = 76;
constexpr int kPillHeight = 22;
// The middle of the 76 x 22 pill.
constexpr int kInsideX = 38, kInsideY = 11;
// To the right of the attached pill, though it would still be inside the 100 pixel wide control
// that SetUp creates.
constexpr int kOutsideX = 90, kOutsideY = 11;

// The pills of the test: three flat frames each (normal, hover, pressed),
// other colours for on and off.
constexpr COLORREF kOnNormal = RGB(0x10, 0x90, 0x40);
// The six colours all differ and none is black, which the test of the disabled switch takes to
// mean that nothing was drawn.
constexpr COLORREF kOnHover = RGB(0x40, 0xC0, 0x70);
constexpr COLORREF kOnPressed = RGB(0x00, 0x60, 0x20);
constexpr COLORREF kOffNormal = RGB(0x90, 0x90, 0x90);
constexpr COLORREF kOffHover = RGB(0xB0, 0xB0, 0xB0);
constexpr COLORREF kOffPressed = RGB(0x60, 0x60, 0x60);

class SwitchTest : public testing::TestWithParam<ButtonKind> {
protected:
    void SetUp() override
    {
        // The activation context in force when a control is created decides which button class it
        // gets, so this scope must still be alive at CreateButtonControl.
        ButtonKindScope kind(GetParam());
        ASSERT_TRUE(kind.ok()) << "no activation context for common controls 6";
        // A dialog's switch control is bigger than the pill until attached.
        m_hwnd = CreateButtonControl(m_parent, kSwitchId, L"", 200, 40, 100, 40);
        ASSERT_TRUE(m_hwnd);
        // Makes sure the parameter had its effect; otherwise both runs could test the same class
        // unnoticed.
        ASSERT_EQ(GetParam() == ButtonKind::CommonControls6, IsCommonControls6Button(m_hwnd));
        ASSERT_TRUE(m_switch.SubclassWindow(m_hwnd));
        // Lets the waiting paint messages run, so that the tests start with the normal pill on the
        // screen.
        uitest::PumpPending();
    }

    CommandRecorder m_parent{400, 120};
    FlatStrip m_on{kPillWidth, kPillHeight, {kOnNormal, kOnHover, kOnPressed}};
    FlatStrip m_off{kPillWidth, kPillHeight, {kOffNormal, kOffHover, kOffPressed}};
    // Declared after the strips whose lists it uses, so it is destroyed before them; the parent
    // window goes last.
    CMySwitchBitmapButton m_switch{m_on, m_off};
    HWND m_hwnd = nullptr;
};

TEST_P(SwitchTest, AttachingSizesTheSwitchToOnePillAndMakesItOwnerDrawn)
{
    RECT client, window;
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    GetClientRect(m_hwnd, &client);
    EXPECT_EQ(kPillWidth, client.right);
    EXPECT_EQ(kPillHeight, client.bottom);
    GetWindowRect(m_hwnd, &window);
    // Turns both corners from screen into parent coordinates, to compare them with the 200, 40
    // given at creation.
    MapWindowPoints(nullptr, m_parent, reinterpret_cast<POINT*>(&window), 2);
    EXPECT_EQ(200, window.left) << "not moved";
    EXPECT_EQ(40, window.top) << "not moved";
    // The button type is a value within the masked bits, not a flag of its own, so it has to be
    // compared as a whole.
    EXPECT_EQ(static_cast<LONG>(BS_OWNERDRAW), GetWindowLongW(m_hwnd, GWL_STYLE) & BS_TYPEMASK);
    ASSERT_TRUE(IsWindow(m_switch.GetToolTip()));
    // The tooltip window exists from the start but has no tool registered, so there is nothing for
    // it to show.
    EXPECT_EQ(0, SendMessageW(m_switch.GetToolTip(), TTM_GETTOOLCOUNT, 0, 0));
    EXPECT_EQ(0x19u, m_switch.GetBitmapButtonExtendedStyle());
    EXPECT_TRUE(m_switch.IsChecked()) << "a switch starts on";
}

TEST_P(SwitchTest, StartsWithThePicturesOfTheTable)
{
    for (bool on : {true, false}) {
        const BitmapButtonImages& pictures = m_switch.GetPictures(on);
        EXPECT_EQ(on ? m_on.get() : m_off.get(), pictures.list);
        EXPECT_EQ(0, pictures.frame[kLookNormal]);
        EXPECT_EQ(2, pictures.frame[kLookPushed]);
        EXPECT_EQ(1, pictures.frame[kLookHover]);
        // The strips have only frames 0 to 2, so the disabled look points past their end; the test
        // of the disabled switch relies on that.
        EXPECT_EQ(3, pictures.frame[kLookDisabled]);
    }
}

// MoveOut is a mouse move with a point outside the pill, which a control gets only while it holds
// the capture; Leave is the notice that the mouse has gone. DoubleDown is separate because Windows
// sends the second press of a double click as a message of its own.
enum class Action { None, MoveIn, MoveOut, Leave, Down, Up, UpOutside, DoubleDown };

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
    case Action::DoubleDown: DoubleClickDown(hwnd, kInsideX, kInsideY); break;
    }
}

// The values index the colours array in the test below and follow the frame order of the strips,
// so they must not be reordered.
enum Frame { kNormal, kHover, kPressed };

// The count of commands adds up over a sequence and starts again at 0 with the next one: in the
// double click it goes 0, 0, 1, 1, 2.
struct SwitchStep {
    const char* what;
    Action action;
    Frame frame;      // shown afterwards, in the set the switch is on
    size_t commands;  // clicks the page has had so far
};

struct Sequence {
    const char* name;
    std::vector<SwitchStep> steps;
};

// Moving out while pressed shows the hover pill, not the normal one, because the switch still
// holds the capture. After a release outside, hover stays until the mouse leave arrives. Moving
// back in before the release brings back the pressed look, and the release then counts as a click.
const Sequence kSequences[] = {
    {"a click",
     {{"at rest", Action::None, kNormal, 0},
      {"mouse over", Action::MoveIn, kHover, 0},
      {"pressed", Action::Down, kPressed, 0},
      {"released", Action::Up, kHover, 1},
      {"mouse gone", Action::Leave, kNormal, 1}}},
    {"pressed, moved out and released outside",
     {{"mouse over", Action::MoveIn, kHover, 0},
      {"pressed", Action::Down, kPressed, 0},
      {"moved out", Action::MoveOut, kHover, 0},
      {"released outside", Action::UpOutside, kHover, 0},
      {"mouse gone", Action::Leave, kNormal, 0}}},
    {"pressed, moved out and back, released",
     {{"mouse over", Action::MoveIn, kHover, 0},
      {"pressed", Action::Down, kPressed, 0},
      {"moved out", Action::MoveOut, kHover, 0},
      {"moved back", Action::MoveIn, kPressed, 0},
      {"released", Action::Up, kHover, 1}}},
    {"a double click",
     {{"mouse over", Action::MoveIn, kHover, 0},
      {"first press", Action::Down, kPressed, 0},
      {"first release", Action::Up, kHover, 1},
      {"second press", Action::DoubleDown, kPressed, 1},
      {"second release", Action::Up, kHover, 2}}},
};

TEST_P(SwitchTest, EachStateShowsItsPillAndOnlyAReleaseInsideClicks)
{
    for (bool on : {true, false}) {
        const COLORREF colours[] = {on ? kOnNormal : kOffNormal, on ? kOnHover : kOffHover,
                                    on ? kOnPressed : kOffPressed};
        m_switch.SetChecked(on);
        for (const Sequence& sequence : kSequences) {
            // Some sequences end with the mouse still over the switch, so the hover look is taken
            // away before the next one starts.
            MouseLeave(m_hwnd);
            // Drops the clicks of the sequence before, since the expected counts start at 0.
            m_parent.clear();
            for (const SwitchStep& step : sequence.steps) {
                Do(m_hwnd, step.action);
                const char* set = on ? "on" : "off";
                EXPECT_TRUE(AllOf(Painted(m_hwnd), colours[step.frame]))
                    << sequence.name << ", " << step.what << " (" << set << ", painted)";
                // The screen can lag behind the state, as the SetChecked test shows, so this is
                // checked apart from the painted picture: a new look also has to reach the screen.
                EXPECT_TRUE(AllOf(OnScreen(m_hwnd), colours[step.frame]))
                    << sequence.name << ", " << step.what << " (" << set << ", on the screen)";
                EXPECT_EQ(step.commands, m_parent.commands().size())
                    << sequence.name << ", " << step.what;
            }
            EXPECT_EQ(nullptr, GetCapture()) << sequence.name;
            // Checked after each sequence, as two flips in the double click would cancel out while
            // the one in a single click would show.
            EXPECT_EQ(on, m_switch.IsChecked()) << "the switch never flips itself";
        }
    }
}

TEST_P(SwitchTest, AClickTellsTheParentWhileTheSwitchHoldsTheCaptureAndFlipsNothing)
{
    bool pressedMeanwhile = false;
    // Runs while the parent is handling the command, the only moment at which the pressed state
    // during a click can be seen.
    m_parent.onCommand = [&](const CommandRecorder::Command&) {
        pressedMeanwhile = m_switch.IsPressed();
    };
    uitest::Click(m_hwnd);
    ASSERT_EQ(1u, m_parent.commands().size());
    const CommandRecorder::Command& command = m_parent.commands()[0];
    EXPECT_EQ(kSwitchId, command.id);
    EXPECT_EQ(BN_CLICKED, command.code);
    EXPECT_EQ(m_hwnd, command.from);
    // The capture recorded with the command must still be the switch's. A page that opens a dialog
    // from its handler therefore does so before the switch has let go of the mouse.
    EXPECT_EQ(m_hwnd, command.capture);
    EXPECT_TRUE(pressedMeanwhile) << "the pressed look lasts while the page handles the click";
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_FALSE(m_switch.IsPressed()) << "the capture change clears the pressed look";
    // The mouse is still over the switch, hence hover; the colour from the on set shows that the
    // click changed no picture.
    EXPECT_TRUE(AllOf(OnScreen(m_hwnd), kOnHover)) << "still the on pill";
}

TEST_P(SwitchTest, SetCheckedShowsTheOtherPillAtTheNextPaint)
{
    ASSERT_TRUE(AllOf(OnScreen(m_hwnd), kOnNormal));
    m_switch.SetChecked(false);
    EXPECT_FALSE(m_switch.IsChecked());
    RECT update = {};
    // Asked before any message is pumped, since handling the paint would empty the update region.
    // Together with the next check it shows that SetChecked marks the switch for painting but
    // leaves the old pill on the screen until then.
    EXPECT_TRUE(GetUpdateRect(m_hwnd, &update, FALSE)) << "invalidated";
    EXPECT_TRUE(AllOf(OnScreen(m_hwnd), kOnNormal)) << "no forced update";
    // Delivers the waiting paint, which brings up the off pill.
    uitest::PumpPending();
    EXPECT_TRUE(AllOf(OnScreen(m_hwnd), kOffNormal));
    m_switch.SetChecked(true);
    uitest::PumpPending();
    EXPECT_TRUE(AllOf(OnScreen(m_hwnd), kOnNormal));
}

TEST_P(SwitchTest, SpaceOnAFocusedSwitchDoesNothing)
{
    SetFocus(m_hwnd);
    // Without the focus the key check would prove nothing.
    ASSERT_EQ(m_hwnd, GetFocus());
    KeyDownUp(m_hwnd, VK_SPACE);
    uitest::PumpPending();
    EXPECT_TRUE(m_parent.commands().empty());
    // A standard button takes the capture while space is held down, so this too shows that the key
    // was ignored.
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_TRUE(AllOf(OnScreen(m_hwnd), kOnNormal)) << "focus has no look in hover mode";
}

TEST_P(SwitchTest, ADisabledSwitchDrawsNothingAndIgnoresClicks)
{
    EnableWindow(m_hwnd, FALSE);
    // Painted into a fresh (black) picture: the disabled frame 3 is not in
    // a three-frame strip.
    EXPECT_TRUE(AllOf(Painted(m_hwnd), RGB(0, 0, 0)));
    uitest::Click(m_hwnd);
    // Sent as well because this message asks for a click without any mouse input.
    SendMessageW(m_hwnd, BM_CLICK, 0, 0);
    EXPECT_TRUE(m_parent.commands().empty());
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_P(SwitchTest, UiStateChangesAreSwallowed)
{
    // The low word says to set the state, the high word which one: hidden focus marks. The switch
    // must answer 0 and keep its picture.
    EXPECT_EQ(0, SendMessageW(m_hwnd, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0));
    EXPECT_TRUE(AllOf(OnScreen(m_hwnd), kOnNormal));
}

TEST_P(SwitchTest, SettingAPictureListResizesTheSwitchToIt)
{
    FlatStrip wide(90, 30, {kOffNormal, kOffHover, kOffPressed});
    // Returns the list that was in use before. The switch is on at this point, so the size follows
    // the new list even though its set is not the one shown.
    EXPECT_EQ(m_off.get(), m_switch.SetPictureList(false, wide));
    RECT client;
    GetClientRect(m_hwnd, &client);
    EXPECT_EQ(90, client.right);
    EXPECT_EQ(30, client.bottom);
    // The local strip is destroyed at the end of the test, before the switch, so the switch must
    // not be left holding its list.
    m_switch.SetPictureList(false, m_off);
}

TEST_P(SwitchTest, PaintingAThousandTimesCreatesNoGdiObject)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    GdiObject<HBITMAP> target(CreateCompatibleBitmap(screen, kPillWidth, kPillHeight));
    SelectObjectScope selected(dc, target);
    // Paints once before counting, so that anything made at the first paint and then kept is
    // already in the first figures.
    Painted(m_hwnd);

    const uitest::ResourceCounts before = uitest::CountResources();
    for (int i = 0; i < 1000; ++i) {
        // Off in every third pass, on in the others. With the mouse moving in and out in alternate
        // passes, six passes cover both sets in both looks: 0 is off and normal, 1 on and hover, 2
        // on and normal, 3 off and hover.
        m_switch.SetChecked(i % 3 != 0);
        if (i % 2) MouseMove(m_hwnd, kInsideX, kInsideY); else MouseLeave(m_hwnd);
        // Paints at once whatever is invalid, through WM_PAINT; the message below draws into a
        // context supplied by the caller, so both ways of painting are covered.
        UpdateWindow(m_hwnd);
        SendMessageW(m_hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    }
    const uitest::ResourceCounts after = uitest::CountResources();
    // The figures must match exactly: one object kept per pass would add 1000.
    EXPECT_EQ(before.gdiObjects, after.gdiObjects);
    EXPECT_EQ(before.userObjects, after.userObjects);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// The skin's pills 5004 and 5005: each look shows exactly its frame.
class SwitchSkinTest : public testing::TestWithParam<ButtonKind> {
protected:
    void SetUp() override
    {
        // Loaded as a data file, the module only supplies its resources; its start-up code does
        // not run.
        m_module = LoadLibraryExW(uitest::Artifact(L"Norvakarpfw.dll").c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(m_module);
        m_skin = std::make_unique<CNorvakSkinRes>(m_module);
        ASSERT_TRUE(m_skin->ilSwitchOn && m_skin->ilSwitchOff);
        // The switch works with the skin's own image lists, so the skin has to outlive it.
        m_switch = std::make_unique<CMySwitchBitmapButton>(m_skin->ilSwitchOn,
                                                           m_skin->ilSwitchOff);
        ButtonKindScope kind(GetParam());
        ASSERT_TRUE(kind.ok());
        m_hwnd = CreateButtonControl(m_parent, kSwitchId, L"", 10, 10, 80, 30);
        ASSERT_TRUE(m_switch->SubclassWindow(m_hwnd));
    }
    void TearDown() override
    {
        // The order matters: the window goes while the switch is still attached to it, then the
        // switch, then the skin that owns the pills, and last the module. IsWindow and the null
        // check let this run after a SetUp that stopped half way.
        if (IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
        m_switch.reset();
        m_skin.reset();
        if (m_module) FreeLibrary(m_module);
    }
    CommandRecorder m_parent{300, 100};
    HMODULE m_module = nullptr;
    std::unique_ptr<CNorvakSkinRes> m_skin;
    std::unique_ptr<CMySwitchBitmapButton> m_switch;
    HWND m_hwnd = nullptr;
};

TEST_P(SwitchSkinTest, EachLookShowsItsFrameOfTheSkinPill)
{
    struct Case { const char* what; Action action; int frame; };
    // The steps run in this order on one control, each starting from the look the last one left.
    // The final leave brings back normal, so the pass for the off pill starts like the first.
    const Case cases[] = {
        {"normal", Action::None, 0}, {"hover", Action::MoveIn, 1},
        {"pressed", Action::Down, 2}, {"released", Action::Up, 1},
        {"left", Action::Leave, 0},
    };
    for (bool on : {true, false}) {
        m_switch->SetChecked(on);
        uitest::PumpPending();
        HIMAGELIST pill = on ? m_skin->ilSwitchOn : m_skin->ilSwitchOff;
        for (const Case& c : cases) {
            Do(m_hwnd, c.action);
            // The expected picture is drawn straight from the image list, so the check compares
            // whole pixels of the real artwork and not just one colour.
            const Capture frame = DrawnFrame(pill, c.frame);
            EXPECT_TRUE(SamePixels(Painted(m_hwnd), frame)) << c.what << (on ? " on" : " off");
            EXPECT_TRUE(SamePixels(OnScreen(m_hwnd), frame))
                << c.what << (on ? " on" : " off") << ", on the screen";
        }
    }
    // The control was created at 80 x 30, so this shows that the skin's pills set the size.
    RECT client;
    GetClientRect(m_hwnd, &client);
    EXPECT_EQ(kPillWidth, client.right);
    EXPECT_EQ(kPillHeight, client.bottom);
}

// Runs each test of the fixture on the system's own button class and on the one of common controls
// 6, whose behaviour can differ.
INSTANTIATE_TEST_SUITE_P(Switches, SwitchTest,
                         testing::Values(ButtonKind::User32, ButtonKind::CommonControls6),
                         ButtonKindName);
INSTANTIATE_TEST_SUITE_P(Switches, SwitchSkinTest,
                         testing::Values(ButtonKind::User32, ButtonKind::CommonControls6),
                         ButtonKindName);

}  // namespace
