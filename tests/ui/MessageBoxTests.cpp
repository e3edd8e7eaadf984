// The page's message box as the page shows it (ShowMessageBox over dialog
// 1002 of the built module): which buttons every flag combination shows,
// where, and what pressing them returns; the icon and headline colour by
// pixels; the lines of the headline and the detail; the owner it gets; and
// that showing it many times leaks nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "ResourceCounts.h"
#include "UiTest.h"
#include "controls/SkinRes.h"
#include "controls/TextMeasure.h"
#include "dialogs/MessageBox.h"
#include "res/resource.h"
#include "toolkit/Gdi.h"

namespace {

using popuptest::ModalScript;
using uitest::Describe;
using uitest::TestParent;

constexpr int kWidth = CDlgShowMsgCommon::kWidth;
constexpr int kHeight = CDlgShowMsgCommon::kHeight;
constexpr int kButtonTop = kHeight - 38;
constexpr int kRightSlot = kWidth - 11 - 60;   // left edge of the right-hand button
constexpr int kLeftSlot = kRightSlot - 10 - 60;
constexpr wchar_t kTitle[] = L"Norvak局域网防护";

RECT RectInParent(HWND control)
{
    RECT rc = {};
    GetWindowRect(control, &rc);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// How many pixels of the rectangle have exactly the colour.
int CountColour(const uitest::Capture& cap, const RECT& rc, uint32_t colour)
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom && y < cap.height; ++y)
        for (int x = rc.left; x < rc.right && x < cap.width; ++x)
            if (cap.At(x, y) == colour) ++n;
    return n;
}

class MessageBoxDialog : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(popuptest::BeginPageLifetime()) << "the staged page module does not start";
        SetWindowPos(parent, nullptr, 40, 30, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    TestParent parent{640, 480};
};

enum class Press { First, Second, CloseButton, WmClose };

struct FlagCase {
    UINT flags;
    const wchar_t* first;   // caption of control 1503, null: hidden
    const wchar_t* second;  // caption of control 1502, null: hidden
    Press press;
    int result;
};

const FlagCase kFlagCases[] = {
    {MSGF_OK, L"确定", nullptr, Press::First, 1},
    {MSGF_OK | MSGF_CANCEL, L"确定", L"取消", Press::First, 1},
    {MSGF_OK | MSGF_CANCEL, L"确定", L"取消", Press::Second, 2},
    {MSGF_CANCEL, nullptr, L"取消", Press::Second, 2},
    {MSGF_RESTART_NOW, L"立即重启", nullptr, Press::First, 1},
    {MSGF_RESTART_NOW | MSGF_CANCEL, L"立即重启", L"暂不重启", Press::Second, 2},
    {MSGF_RESTART_NOW | MSGF_OK, L"确定", nullptr, Press::First, 1},  // 0x1 is tested first
    {MSGF_YES, L"是", nullptr, Press::First, 6},
    {MSGF_YES | MSGF_NO, L"是", L"否", Press::Second, 7},
    {MSGF_YES | MSGF_CANCEL, L"是", nullptr, Press::First, 6},  // 否 is YES's only partner
    {MSGF_CONTINUE_ENABLE | MSGF_CANCEL, L"继续开启", L"暂不开启", Press::Second, 2},
    {MSGF_CONTINUE_ENABLE | MSGF_CANCEL | MSGF_ICON_INFO, L"继续开启", L"暂不开启", Press::First, 1},
    {MSGF_CONTINUE_BIND | MSGF_CANCEL | MSGF_ICON_QUESTION, L"继续绑定", L"暂不绑定", Press::First, 1},
    {MSGF_RESTART_NOW | MSGF_CANCEL | MSGF_ICON_WARNING, L"立即重启", L"暂不重启", Press::CloseButton, 8},
    {0, nullptr, nullptr, Press::CloseButton, 8},
    {MSGF_OK | MSGF_CANCEL | MSGF_ICON_QUESTION, L"确定", L"取消", Press::WmClose, 8},
};

std::string Describe(const FlagCase& c)
{
    char text[40];
    snprintf(text, sizeof text, "flags 0x%X, press %d", c.flags, static_cast<int>(c.press));
    return text;
}

TEST_F(MessageBoxDialog, EachFlagCombinationShowsItsButtonsInTheirSlotsAndReturnsTheirResults)
{
    for (const FlagCase& c : kFlagCases) {
        ModalScript script(parent, [&](HWND dlg) {
            HWND first = GetDlgItem(dlg, IDC_BTN_OK);
            HWND second = GetDlgItem(dlg, IDC_BTN_CANCEL);
            EXPECT_EQ(c.first != nullptr, uitest::IsShown(first)) << Describe(c);
            EXPECT_EQ(c.second != nullptr, uitest::IsShown(second)) << Describe(c);
            EXPECT_EQ(c.first ? c.first : L"", uitest::GetText(first)) << Describe(c);
            EXPECT_EQ(c.second ? c.second : L"", uitest::GetText(second)) << Describe(c);
            // The right-hand slot is the second button's when it is shown.
            if (c.second) {
                EXPECT_EQ(Describe({kRightSlot, kButtonTop, kRightSlot + 60, kButtonTop + 24}),
                          Describe(RectInParent(second))) << Describe(c);
            }
            if (c.first) {
                const int left = c.second ? kLeftSlot : kRightSlot;
                EXPECT_EQ(Describe({left, kButtonTop, left + 60, kButtonTop + 24}),
                          Describe(RectInParent(first))) << Describe(c);
            }
            switch (c.press) {
            case Press::First: uitest::Click(first); break;
            case Press::Second: uitest::Click(second); break;
            case Press::CloseButton: uitest::Click(GetDlgItem(dlg, IDC_BTN_CLOSE)); break;
            case Press::WmClose: SendMessageW(dlg, WM_CLOSE, 0, 0); break;
            }
            return true;
        });
        EXPECT_EQ(c.result,
                  ShowMessageBox(PageModuleContext(), parent, kTitle, L"标题", L"详细说明", c.flags))
            << Describe(c);
        EXPECT_TRUE(script.Finished()) << Describe(c);
    }
}

TEST_F(MessageBoxDialog, ItIsCentredOverItsOwnerWithTheTitleAsItsTextAndATaskbarButton)
{
    ModalScript script(parent, [&](HWND dlg) {
        RECT rc = {};
        GetWindowRect(dlg, &rc);
        EXPECT_EQ(Describe({40 + (640 - kWidth) / 2, 30 + (480 - kHeight) / 2,
                            40 + (640 - kWidth) / 2 + kWidth, 30 + (480 - kHeight) / 2 + kHeight}),
                  Describe(rc));
        EXPECT_EQ(kTitle, uitest::GetText(dlg));
        EXPECT_FALSE(GetWindowLongW(dlg, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
        uitest::Click(GetDlgItem(dlg, IDC_BTN_OK));
        return true;
    });
    EXPECT_EQ(1, ShowMessageBox(PageModuleContext(), parent, kTitle, L"标题", L"", MSGF_OK));
}

// The message box runs no timers: the page's closing event leaves it open
// until a button ends it.
TEST_F(MessageBoxDialog, StaysOpenWhileThePageIsClosingUntilAButtonEndsIt)
{
    popuptest::EndPageLifetime();
    ModalScript script(parent, [](HWND dlg) {
        EXPECT_FALSE(KillTimer(dlg, kPopupLoadTimer));
        EXPECT_FALSE(KillTimer(dlg, kPopupClosingTimer));
        uitest::Click(GetDlgItem(dlg, IDC_BTN_CANCEL));
        return true;
    });
    EXPECT_EQ(2, ShowMessageBox(PageModuleContext(), parent, kTitle, L"标题", L"",
                                MSGF_OK | MSGF_CANCEL));
}

// The icon and the headline colour, seen in the painted pixels. The sample
// point lies inside the icon's disc, clear of its white sign.
enum class Hue { None, Blue, Orange, Red, Green };

Hue HueOf(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    if (rgb == 0xFFFFFF) return Hue::None;
    if (b > r + 60) return Hue::Blue;
    if (g > r + 40 && g > b + 40) return Hue::Green;
    if (r > 180 && g < 110 && b < 120) return Hue::Red;
    if (r > 200 && g >= 100 && b < 100) return Hue::Orange;
    return Hue::None;
}

struct IconCase {
    UINT flags;
    Hue icon;
    COLORREF headline;
};

const IconCase kIconCases[] = {
    {MSGF_ICON_INFO | MSGF_ICON_WARNING, Hue::Blue, 0xC26E18},  // info is tested first
    {MSGF_ICON_WARNING | MSGF_ICON_QUESTION, Hue::Orange, 0x0079F4},
    {MSGF_ICON_QUESTION | MSGF_ICON_ERROR, Hue::Blue, 0xC26E18},
    {MSGF_ICON_ERROR | MSGF_ICON_SUCCESS, Hue::Red, 0x0079F4},
    {MSGF_ICON_SUCCESS, Hue::Green, 0xC26E18},
    {0, Hue::None, 0x000000},
};

TEST_F(MessageBoxDialog, TheFirstIconFlagSetChoosesTheIconAndTheHeadlineColour)
{
    const RECT headlineBand = {76, 50, kWidth - 22, 73};
    for (const IconCase& c : kIconCases) {
        uitest::Capture cap;
        ModalScript script(parent, [&](HWND dlg) {
            cap = uitest::CaptureWindow(dlg);
            SendMessageW(dlg, WM_CLOSE, 0, 0);
            return true;
        });
        ShowMessageBox(PageModuleContext(), parent, kTitle, L"警告标题文字", L"", MSGF_OK | c.flags);
        ASSERT_EQ(kWidth, cap.width) << std::hex << c.flags;
        EXPECT_EQ(c.icon, HueOf(cap.At(25 + 8, 49 + 20))) << std::hex << c.flags;
        EXPECT_GT(CountColour(cap, headlineBand, uitest::Rgb(c.headline)), 10) << std::hex << c.flags;
        for (const IconCase& other : kIconCases) {
            if (other.headline == c.headline) continue;
            EXPECT_EQ(0, CountColour(cap, headlineBand, uitest::Rgb(other.headline)))
                << std::hex << c.flags << " shows " << other.headline;
        }
    }
}

// The detail is grey 0x555555 and starts at y = 50 when there is no
// headline; below a one-line headline it starts at 50 + 23 + 8 = 81.
TEST_F(MessageBoxDialog, TheDetailStartsAtTheTopOfTheTextColumnWithoutAHeadline)
{
    const uint32_t grey = uitest::Rgb(0x555555);
    struct Case {
        const wchar_t* headline;
        int detailTop;
    };
    for (const Case& c : {Case{L"", 50}, Case{L"标题", 81}}) {
        uitest::Capture cap;
        ModalScript script(parent, [&](HWND dlg) {
            cap = uitest::CaptureWindow(dlg);
            SendMessageW(dlg, WM_CLOSE, 0, 0);
            return true;
        });
        ShowMessageBox(PageModuleContext(), parent, kTitle, c.headline, L"详细说明文字", MSGF_OK);
        ASSERT_EQ(kWidth, cap.width);
        // The grey letters lie in the 12-pixel line below the detail's top.
        EXPECT_GT(CountColour(cap, {76, c.detailTop, kWidth - 22, c.detailTop + 14}, grey), 5)
            << c.detailTop;
        EXPECT_EQ(0, CountColour(cap, {76, 40, kWidth - 22, c.detailTop}, grey)) << c.detailTop;
        EXPECT_EQ(0, CountColour(cap, {76, c.detailTop + 14, kWidth - 22, 160}, grey))
            << c.detailTop;
    }
}

// The lines the box keeps after its run, broken in the skin's fonts: a line
// feed in the detail gives an empty line of its own; a headline whose last
// line would hold one character is broken 11 pixels wider, so that the
// character joins the line before.
TEST_F(MessageBoxDialog, BreaksTheHeadlineAndTheDetailIntoLinesInTheSkinFonts)
{
    const int column = (kWidth - 22) - 76;
    // Enough of one character to fill the column, and one more.
    HDC screen = GetDC(nullptr);
    int charWidth = 0;
    {
        SaveDCScope saved(screen);
        SelectObject(screen, GetSkinRes().font16Bold);
        charWidth = CDCTextMeasurer(screen).TextWidth(L"测");
    }
    ReleaseDC(nullptr, screen);
    ASSERT_GT(charWidth, 0);
    const size_t fit = static_cast<size_t>(column / charWidth);
    const size_t fitWider = static_cast<size_t>((column + 11) / charWidth);
    ASSERT_GT(fitWider, fit) << "the font gives no case for the widening";
    const std::wstring widened(fit + 1, L'测');
    const std::wstring tooLong(2 * fit + 1, L'测');

    const auto Chunks = [](const std::wstring& text, size_t size) {
        std::vector<std::wstring> lines;
        for (size_t at = 0; at < text.size(); at += size) lines.push_back(text.substr(at, size));
        return lines;
    };
    struct Case {
        std::wstring headline;
        std::wstring detail;
        std::vector<std::wstring> headlineLines;
        std::vector<std::wstring> detailLines;
    };
    const Case cases[] = {
        {L"", L"a\nb", {}, {L"a", L"", L"b"}},
        {widened, L"", {widened}, {}},
        // Two full lines and one character: the wider column takes one more
        // character a line, so the last character is no longer alone.
        {tooLong, L"", Chunks(tooLong, fitWider), {}},
    };
    for (const Case& c : cases) {
        CDlgShowMsgCommon box(PageModuleContext(), kTitle, c.headline, c.detail, MSGF_OK);
        ModalScript script(parent, [](HWND dlg) {
            uitest::CaptureWindow(dlg);  // one paint breaks the lines
            SendMessageW(dlg, WM_CLOSE, 0, 0);
            return true;
        });
        EXPECT_EQ(8, box.DoModal(parent));
        EXPECT_EQ(c.headlineLines, box.HeadlineLines()) << c.headline.size();
        EXPECT_EQ(c.detailLines, box.DetailLines()) << c.headline.size();
    }
}

// Fifty runs of the message box, a warm-up of eleven and three batches of
// thirteen: the skin set, the window classes and what the system makes on
// first use exist after the warm-up.
TEST_F(MessageBoxDialog, ShowingItFiftyTimesLeaksNothing)
{
    const auto showOnce = [&] {
        ModalScript script(parent, [](HWND dlg) {
            uitest::CaptureWindow(dlg);  // painted once, the lines broken
            uitest::Click(GetDlgItem(dlg, IDC_BTN_OK));
            return true;
        });
        const int result = ShowMessageBox(PageModuleContext(), parent, kTitle, L"标题", L"详细说明",
                                          MSGF_OK | MSGF_CANCEL | MSGF_ICON_QUESTION);
        EXPECT_EQ(1, result);
        return result == 1 && script.Finished();
    };
    EXPECT_EQ("", uitest::LeakAcrossBatches({11, 13}, [&](int runs) {
        int done = 0;
        for (int i = 0; i < runs && !HasFailure(); ++i) done += showOnce() ? 1 : 0;
        return done;
    }));
}

}  // namespace
