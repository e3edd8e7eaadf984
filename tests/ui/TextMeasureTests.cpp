// The line breaking and the text measurement in a real font: the page's
// Tahoma with the GB2312 character set, which draws Chinese through the
// rig's CJK font.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ResourceCounts.h"
#include "UiTest.h"
#include "controls/TextMeasure.h"
#include "toolkit/Gdi.h"

namespace {

using Lines = std::vector<std::wstring>;

// A side-panel text of the page, with fullwidth punctuation.
const wchar_t kPanelText[] =
    L"可以将电脑中的程序添加入白名单中，局域网防护将不再拦截，让您在局域网内上网更安心。";

HFONT MakeFont(int pixels)
{
    return ::CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

// What the page's painting gets for a text drawn on one line.
SIZE DrawnSize(HDC dc, const std::wstring& text)
{
    RECT rc = {0, 0, 0, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc,
                DT_NOPREFIX | DT_CALCRECT | DT_SINGLELINE);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

class TextMeasure : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(font12.get());
        ASSERT_TRUE(font24.get());
        ASSERT_TRUE(dc);
    }
    void TearDown() override { ::DeleteDC(dc); }

    uitest::TestParent parent{300, 100};
    GdiObject<HFONT> font12{MakeFont(12)};
    GdiObject<HFONT> font24{MakeFont(24)};
    HDC dc = ::CreateCompatibleDC(nullptr);
};

TEST_F(TextMeasure, MeasuresWhatDrawTextDrawsOnOneLine)
{
    const wchar_t* const texts[] = {L"a", L"Norvak", L"局域网防护", L"ARP攻击 192.168.1.1",
                                    L"A&B", L"，"};
    SelectObjectScope select(dc, font12);
    const CDCTextMeasurer measure(dc);
    for (const wchar_t* text : texts) {
        EXPECT_EQ(DrawnSize(dc, text).cx, measure.TextWidth(text)) << text;
        EXPECT_GT(measure.TextWidth(text), 0) << text;
    }
    EXPECT_EQ(0, measure.TextWidth(L""));
}

// Both ways of breaking give lines that fit in the current font of the
// context, that could not take the next character, and that hold the whole
// text in order. The text is all CJK, whose widths add up without kerning.
TEST_F(TextMeasure, BreaksIntoLinesThatFitTheCurrentFont)
{
    struct Case {
        HFONT font;
        int width;
    };
    const Case cases[] = {{font12, 195}, {font24, 195}, {font12, 100}};
    for (const Case& c : cases) {
        SelectObjectScope select(dc, c.font);
        Lines byPieces, byCharacters;
        WrapTextPieces(kPanelText, L"\n", dc, c.width, byPieces);
        WrapTextLines(kPanelText, dc, c.width, byCharacters);
        for (const Lines* lines : {&byPieces, &byCharacters}) {
            ASSERT_GT(lines->size(), 1u) << c.width;
            std::wstring joined;
            for (size_t i = 0; i < lines->size(); ++i) {
                const std::wstring& line = (*lines)[i];
                joined += line;
                EXPECT_LE(DrawnSize(dc, line).cx, c.width) << line;
                if (i + 1 < lines->size()) {
                    EXPECT_GT(DrawnSize(dc, line + (*lines)[i + 1][0]).cx, c.width) << line;
                }
            }
            EXPECT_EQ(std::wstring(kPanelText), joined) << c.width;
        }
    }
}

TEST_F(TextMeasure, MeasuresTheWidestAndTallestText)
{
    const Lines texts = {L"a", L"", L"局域网防护日志", L"ARP"};
    HDC windowDC = ::GetDC(parent);
    SIZE want12 = {0, 0}, want24 = {0, 0}, wantOwn = {0, 0};
    for (const std::wstring& text : texts) {
        if (text.empty()) continue;
        {
            SelectObjectScope select(windowDC, font12);
            want12.cx = std::max(want12.cx, DrawnSize(windowDC, text).cx);
            want12.cy = std::max(want12.cy, DrawnSize(windowDC, text).cy);
        }
        {
            SelectObjectScope select(windowDC, font24);
            want24.cx = std::max(want24.cx, DrawnSize(windowDC, text).cx);
            want24.cy = std::max(want24.cy, DrawnSize(windowDC, text).cy);
        }
        wantOwn.cx = std::max(wantOwn.cx, DrawnSize(windowDC, text).cx);
        wantOwn.cy = std::max(wantOwn.cy, DrawnSize(windowDC, text).cy);
    }
    ::ReleaseDC(parent, windowDC);
    ASSERT_GT(want24.cx, want12.cx);

    const struct {
        HFONT font;
        SIZE want;
    } cases[] = {{font12, want12}, {font24, want24}, {nullptr, wantOwn}};
    for (const auto& c : cases) {
        const RECT rc = MeasureTexts(parent, texts, c.font);
        EXPECT_EQ(0, rc.left);
        EXPECT_EQ(0, rc.top);
        EXPECT_EQ(c.want.cx, rc.right) << c.font;
        EXPECT_EQ(c.want.cy, rc.bottom) << c.font;
    }
}

TEST_F(TextMeasure, MeasuresNothingAsAnEmptyRectangle)
{
    HWND gone = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                                  nullptr, nullptr);
    ::DestroyWindow(gone);
    const struct {
        HWND window;
        Lines texts;
        const char* what;
    } cases[] = {
        {parent, {}, "empty list"},
        {parent, {L"", L""}, "empty texts only"},
        {nullptr, {L"局域网"}, "no window"},
        {gone, {L"局域网"}, "destroyed window"},
    };
    for (const auto& c : cases) {
        const RECT rc = MeasureTexts(c.window, c.texts, font12);
        EXPECT_EQ(0, rc.left) << c.what;
        EXPECT_EQ(0, rc.top) << c.what;
        EXPECT_EQ(0, rc.right) << c.what;
        EXPECT_EQ(0, rc.bottom) << c.what;
    }
}

// The window's device context is given back every time, so measuring a
// column over and over holds on to nothing.
TEST_F(TextMeasure, MeasuringTextsKeepsNoResources)
{
    const Lines texts = {L"192.168.1.1", L"局域网防护日志"};
    MeasureTexts(parent, texts, font12);
    const uitest::ResourceCounts before = uitest::CountResources();
    for (int i = 0; i < 500; ++i) MeasureTexts(parent, texts, font12);
    EXPECT_TRUE(before == uitest::CountResources());
}

}  // namespace
