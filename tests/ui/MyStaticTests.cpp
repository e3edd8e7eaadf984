// The link label on a real static control: the hand cursor over it, the
// arrow beside it, clicks reported to the parent, and the static's own
// painting and colouring left as they are.
#include <gtest/gtest.h>

#include <vector>

#include "UiTest.h"
#include "controls/MyStatic.h"
#include "toolkit/Gdi.h"
#include "toolkit/MessageMap.h"
#include "toolkit/WindowImpl.h"

namespace {

constexpr int kLinkId = 1080;
constexpr COLORREF kLinkBackground = RGB(0x12, 0x9A, 0xE4);

// Takes over the test parent to record the commands its children send and
// to colour their backgrounds, as the page does for its links.
class RecordingParent : public CWindowImpl<RecordingParent> {
public:
    struct Command {
        WPARAM wParam;
        HWND control;
    };
    std::vector<Command> commands;
    GdiObject<HBRUSH> brush{::CreateSolidBrush(kLinkBackground)};

    BEGIN_MSG_MAP(RecordingParent)
        MESSAGE_HANDLER(WM_COMMAND, OnCommand)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
    END_MSG_MAP()

private:
    LRESULT OnCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        commands.push_back({wParam, reinterpret_cast<HWND>(lParam)});
        return 0;
    }
    LRESULT OnCtlColorStatic(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        ::SetBkColor(reinterpret_cast<HDC>(wParam), kLinkBackground);
        return reinterpret_cast<LRESULT>(brush.get());
    }
};

HWND MakeStatic(HWND parent, int id, int x)
{
    return ::CreateWindowExW(0, L"STATIC", L"查看详细日志", WS_CHILD | WS_VISIBLE | SS_NOTIFY,
                             x, 20, 100, 20, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

POINT ScreenCentre(HWND hwnd)
{
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    POINT pt = {rc.right / 2, rc.bottom / 2};
    ::ClientToScreen(hwnd, &pt);
    return pt;
}

// Moves the real mouse pointer, as the user would.
void MoveMouseTo(POINT pt)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = (pt.x * 65535) / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = (pt.y * 65535) / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof(input));
}

void PressLeftButton(DWORD flag)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    ::SendInput(1, &input, sizeof(input));
}

class MyStatic : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pointer is the display's: keep the parent clear of the test
        // windows of other programs, which start at the screen's origin.
        ::SetWindowPos(parent, HWND_TOPMOST, 700, 600, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        ASSERT_TRUE(recorder.SubclassWindow(parent));
        ASSERT_TRUE(::IsWindow(linkWindow));
        ASSERT_TRUE(link.SubclassWindow(linkWindow));
        ASSERT_TRUE(hand && arrow);
    }

    uitest::TestParent parent{300, 100};
    RecordingParent recorder;
    HWND linkWindow = MakeStatic(parent, kLinkId, 20);
    CMyStaticImpl link;
    HCURSOR hand = ::LoadCursorW(nullptr, IDC_HAND);
    HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
};

TEST_F(MyStatic, AnswersSetCursorWithTheHand)
{
    HWND plain = MakeStatic(parent, kLinkId + 1, 150);
    const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);

    EXPECT_EQ(TRUE, ::SendMessageW(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(linkWindow),
                                   overClient));
    EXPECT_EQ(hand, ::GetCursor());

    // The same static without the link shows its class cursor, the arrow.
    ::SendMessageW(plain, WM_SETCURSOR, reinterpret_cast<WPARAM>(plain), overClient);
    EXPECT_EQ(arrow, ::GetCursor());
}

TEST_F(MyStatic, ShowsTheHandWhileTheMouseIsOverTheLink)
{
    MoveMouseTo(ScreenCentre(link));
    EXPECT_TRUE(uitest::PumpUntil([&] { return ::GetCursor() == hand; }))
        << "no hand cursor over the link";

    POINT beside = {250, 80};
    ::ClientToScreen(parent, &beside);
    MoveMouseTo(beside);
    EXPECT_TRUE(uitest::PumpUntil([&] { return ::GetCursor() == arrow; }))
        << "no arrow beside the link";
}

TEST_F(MyStatic, ReportsAClickToTheParent)
{
    const RecordingParent::Command want = {MAKEWPARAM(kLinkId, STN_CLICKED), linkWindow};

    uitest::Click(link);
    ASSERT_EQ(1u, recorder.commands.size());
    EXPECT_EQ(want.wParam, recorder.commands[0].wParam);
    EXPECT_EQ(want.control, recorder.commands[0].control);

    // A real click, through the system's input.
    recorder.commands.clear();
    MoveMouseTo(ScreenCentre(link));
    PressLeftButton(MOUSEEVENTF_LEFTDOWN);
    PressLeftButton(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(uitest::PumpUntil([&] { return !recorder.commands.empty(); }))
        << "the click did not reach the parent";
    uitest::PumpPending();
    ASSERT_EQ(1u, recorder.commands.size());
    EXPECT_EQ(want.wParam, recorder.commands[0].wParam);
    EXPECT_EQ(want.control, recorder.commands[0].control);
}

// Text, painting and the parent's colouring are the static control's own.
TEST_F(MyStatic, LeavesTheStaticItsTextAndColours)
{
    EXPECT_TRUE(::SetWindowTextW(link, L"设置白名单"));
    EXPECT_EQ(L"设置白名单", uitest::GetText(link));
    EXPECT_NE(0, ::GetWindowLongW(link, GWL_STYLE) & SS_NOTIFY);

    const uitest::Capture shot = uitest::CaptureWindow(link);
    ASSERT_GT(shot.width, 0);
    const uint32_t background = (GetRValue(kLinkBackground) << 16) |
                                (GetGValue(kLinkBackground) << 8) | GetBValue(kLinkBackground);
    const RECT all = {0, 0, shot.width, shot.height};
    EXPECT_GT(shot.Share(all, background), 0.5) << "the parent's background is not used";
    EXPECT_LT(shot.Share(all, background), 1.0) << "no text drawn";
}

}  // namespace
