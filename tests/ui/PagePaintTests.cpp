// The painting of the main page's views, checked on the pixels that a page
// object paints at the places its views give them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "PagePaintSupport.h"
#include "controls/PngBitmap.h"
#include "controls/SkinDraw.h"
#include "page/NetworkAnimation.h"
#include "page/PageLayout.h"
#include "page/PagePainter.h"
#include "page/PaintTexts.h"
#include "system/SystemServices.h"

using namespace uitest;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr COLORREF kLineColour = 0xECEAEA;

class PagePaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(resources);
        ForgetPagePaintState();
        page.UpdatePageLayout(kWidth);
    }

    // Before the page: its controls take the skin set at construction.
    HMODULE resources = PageResources();
    CMainDlg page;
};

// The bar is 408 pixels long; its filled part ends at the share done, and
// the track shows after it.
TEST_F(PagePaint, TheProgressBarFillsTheShareDone)
{
    struct BarCase {
        int done;
        int fillRight;
    };
    const BarCase cases[] = {{15, 376}, {1, 185}, {30, 580}};
    const CNorvakSkinRes& skin = GetSkinRes();
    const SIZE fill = BitmapSize(skin.bmpBarFill);
    const SIZE track = BitmapSize(skin.bmpBarTrack);
    ASSERT_EQ(RECT({172, 198, 580, 198 + track.cy}).bottom, page.m_rcProgress.bottom);
    EXPECT_EQ(408, page.m_rcProgress.right - page.m_rcProgress.left);

    page.m_nPageState = kPageEnabling;
    page.m_nDriverState = kDriverOff;
    page.m_nProgress = 0;
    const Capture trackOnly = PaintPage(page, kWidth, kHeight);
    for (const BarCase& c : cases) {
        page.m_nProgress = c.done;
        const Capture shot = PaintPage(page, kWidth, kHeight);
        bool filledToTheEnd = false;
        for (int row = 0; row < fill.cy; ++row) {
            const int y = page.m_rcProgress.top + row;
            EXPECT_EQ(BitmapPixel(skin.bmpBarFill, 0, row), shot.At(172, y)) << c.done;
            EXPECT_EQ(BitmapPixel(skin.bmpBarFill, fill.cx - 1, row), shot.At(c.fillRight - 1, y))
                << c.done << " row " << row;
            filledToTheEnd = filledToTheEnd || shot.At(c.fillRight - 1, y) != trackOnly.At(c.fillRight - 1, y);
            for (int x = c.fillRight; x < page.m_rcProgress.right; ++x)
                ASSERT_EQ(trackOnly.At(x, y), shot.At(x, y)) << c.done << " at " << x << ", " << y;
        }
        EXPECT_TRUE(filledToTheEnd) << c.done;
    }
}

// Digits are drawn right to left from the digit strip, 10 pixels each,
// with a separator after every third digit when more follow.
TEST_F(PagePaint, CountersSeparateGroupsOfThreeDigits)
{
    struct CounterCase {
        uint32_t number;
        std::vector<int> frames;  // from the right; 10 is the separator
    };
    const CounterCase cases[] = {
        {999999, {9, 9, 9, 10, 9, 9, 9}},
        {100, {0, 0, 1}},
        {1000, {0, 0, 0, 10, 1}},
        {0, {0}},
    };
    const CNorvakSkinRes& skin = GetSkinRes();
    ASSERT_TRUE(skin.pngDigits);
    ASSERT_EQ(10, skin.pngDigits->GetWidth() / kDigitFrames);
    const int right = 150;
    const int top = 4;
    for (const CounterCase& c : cases) {
        const Capture drawn =
            Render(160, 20, [&](HDC dc) { DrawCounter(dc, skin, right, top, c.number); });
        const Capture expected = Render(160, 20, [&](HDC dc) {
            int x = right - 10;
            for (int frame : c.frames) {
                DrawPngFrame(skin.pngDigits, dc, x, top, kDigitFrames, frame);
                x -= 10;
            }
        });
        EXPECT_EQ(expected.pixels, drawn.pixels) << c.number;
    }

    // Without the digit strip the number is still written.
    CNorvakSkinRes plain(PageResources());
    delete plain.pngDigits;
    plain.pngDigits = nullptr;
    const Capture text = Render(160, 20, [&](HDC dc) { DrawCounter(dc, plain, right, top, 1234); });
    EXPECT_GT(1.0, text.Share({0, 0, 160, 20}, 0));
}

// The status line above the feature rows.
TEST_F(PagePaint, TheStatusLineTellsWhatIsMissing)
{
    struct StatusCase {
        const char* what;
        bool manualBind;
        int autoBindStatus;
        bool loaded;
        bool defenceOn;
        const wchar_t* text;
        COLORREF colour;
    };
    const StatusCase cases[] = {
        {"automatic binding failed, all on", false, kAutoBindFailed, true, true, kTextAutoBindFailed,
         0x0066FF},
        {"bound, all on", false, kAutoBindBound, true, true, kTextAllProtected, 0x418D45},
        {"defence off", false, kAutoBindBound, true, false, kTextSomeFeaturesOff, 0x0066FF},
        {"manual binding, status 3", true, kAutoBindFailed, true, true, kTextAllProtected, 0x418D45},
    };
    const RECT line = {23, 190, kWidth - 220, 212};
    page.m_nPageState = kPageProtected;
    page.m_bIpConflictOn = true;
    page.m_bOutgoingSatisfied = true;
    for (const StatusCase& c : cases) {
        page.m_bManualBind = c.manualBind;
        page.m_nAutoBindStatus = c.autoBindStatus;
        page.m_bSwitchesLoaded = c.loaded;
        page.m_bDefenceOn = c.defenceOn;
        const Capture shot = PaintPage(page, kWidth, kHeight);
        const Capture alone = TextAlone(kWidth, kHeight, GetSkinRes().font16Bold, c.colour, c.text,
                                        {23, 190, kWidth - 220, kHeight},
                                        DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        const std::vector<bool> ink = Ink(shot, line, c.colour);
        EXPECT_EQ(Ink(alone, line, c.colour), ink) << c.what;
        EXPECT_NE(std::vector<bool>(ink.size(), false), ink) << c.what;
    }

    // Before the rows are loaded the line says nothing, in either colour.
    page.m_bSwitchesLoaded = false;
    page.m_nAutoBindStatus = kAutoBindBound;
    page.m_bManualBind = false;
    const Capture unloaded = PaintPage(page, kWidth, kHeight);
    for (COLORREF colour : {COLORREF(0x418D45), COLORREF(0x0066FF)}) {
        const std::vector<bool> ink = Ink(unloaded, line, colour);
        EXPECT_EQ(std::vector<bool>(ink.size(), false), ink) << std::hex << colour;
    }
}

BOOL WINAPI Windows7(OSVERSIONINFOW* info)
{
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    return TRUE;
}

// With rows 65 pixels high (64-bit Windows 7 offers stealth but not the
// outgoing row), the stealth row is the fourth and the line above it runs
// along y 405 from the picture's left edge up to, not including, its right.
TEST(PagePaintRows, Windows7SixtyFourBitHasFourRowsOf65Pixels)
{
    if (!Is64BitWindows()) GTEST_SKIP() << "64-bit Windows only";
    SystemCalls().getVersionEx = Windows7;
    ForgetWindowsVersion();
    ASSERT_TRUE(PageResources());
    ASSERT_TRUE(CMainDlg::IsStealthOffered()) << "decided before the version was set";
    ASSERT_FALSE(CMainDlg::IsOutgoingOffered());
    CMainDlg page;
    EXPECT_EQ(65, page.m_nRowHeight);
    page.UpdatePageLayout(kWidth);
    page.m_nPageState = kPageProtected;
    const Capture shot = PaintPage(page, kWidth, kHeight);
    SystemCalls() = SystemCallsOfWindows();
    ForgetWindowsVersion();

    const uint32_t line = Rgb(kLineColour);
    const RECT& panel = page.m_rcPanel;
    for (int y : {268 + 7, 268 + 7 + 65, 405}) {
        EXPECT_EQ(1.0, shot.Share({panel.left, y, panel.right, y + 1}, line)) << y;
        EXPECT_NE(line, shot.At(panel.right, y)) << y;
        EXPECT_NE(line, shot.At(panel.left - 1, y)) << y;
    }
    EXPECT_EQ(0.0, shot.Share({panel.left, 404, panel.right, 405}, line));
    EXPECT_EQ(0.0, shot.Share({panel.left, 406, panel.right, 470}, line)) << "a fifth row";
    // The stealth label on the fourth row.
    const RECT label = {60, 236 + 3 * 65, 157, 236 + 3 * 65 + 14};
    const Capture alone = TextAlone(kWidth, kHeight, GetSkinRes().font12, 0x333333, kTextRowStealth,
                                    {60, label.top, kWidth - 220, kHeight},
                                    DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(Ink(alone, label, 0x333333), Ink(shot, label, 0x333333));
}

// Without one of the pictures of the computer, the gateway or the link,
// the network picture shows only its frame and the line under it.
TEST_F(PagePaint, AMissingNetworkPictureLeavesOnlyTheFrameAndItsLine)
{
    page.m_nPageState = kPageProtected;
    page.m_strRouterText = L"保护中的上网路由器：192.168.1.1";
    const RECT& panel = page.m_rcPanel;
    // The white inside of the card, above the line.
    const RECT picture = {panel.left + 20, panel.top + 20, panel.right - 20, panel.top + 130};
    const RECT textLine = {panel.left + 22, panel.top + 150, panel.left + 260, panel.top + 166};

    const Capture full = PaintPage(page, kWidth, kHeight);
    EXPECT_GT(0.9, full.Share(picture, 0xFFFFFF)) << "the full picture draws on the card";
    const std::vector<bool> text = Ink(full, textLine, 0x333333);
    EXPECT_NE(std::vector<bool>(text.size(), false), text);

    CPngBitmap* CNorvakSkinRes::*const pictures[] = {&CNorvakSkinRes::pngComputer,
                                                     &CNorvakSkinRes::pngRouter,
                                                     &CNorvakSkinRes::pngLinkGlyphs};
    for (CPngBitmap* CNorvakSkinRes::*missing : pictures) {
        CNorvakSkinRes skin(PageResources());
        delete (skin.*missing);
        skin.*missing = nullptr;
        const Capture shot = PaintPage(page, kWidth, kHeight, skin);
        EXPECT_EQ(1.0, shot.Share(picture, 0xFFFFFF));
        EXPECT_EQ(text, Ink(shot, textLine, 0x333333));
    }
}

// Line breaks are made at the first paint and kept: a wider page shows the
// same lines, where a fresh module would break them for the new width.
TEST_F(PagePaint, WideningAfterTheFirstPaintKeepsTheLineBreaks)
{
    const int narrow = 760;
    const int wide = 1200;
    // The lines of the two explanations, below their titles.
    const RECT bodies[] = {{418, 172, wide, 232}, {418, 258, wide, 320}};
    const COLORREF bodyColour = 0x555555;
    page.m_nPageState = kPageIntroduction;
    page.UpdatePageLayout(narrow);
    const Capture first = PaintPage(page, narrow, kHeight);
    page.UpdatePageLayout(wide);
    const Capture widened = PaintPage(page, wide, kHeight);
    ForgetPagePaintState();
    const Capture fresh = PaintPage(page, wide, kHeight);
    for (const RECT& body : bodies) {
        const RECT kept = {body.left, body.top, narrow - 55, body.bottom};
        const RECT beyond = {narrow - 55, body.top, body.right, body.bottom};
        EXPECT_EQ(Ink(first, kept, bodyColour), Ink(widened, kept, bodyColour));
        const std::vector<bool> none(static_cast<size_t>((wide - narrow + 55) * (body.bottom - body.top)), false);
        EXPECT_EQ(none, Ink(widened, beyond, bodyColour));
        EXPECT_NE(none, Ink(fresh, beyond, bodyColour)) << "a fresh module breaks for the width";
    }
}

// The texts of the introduction follow the upgrade flag, also after the
// other texts were painted once.
TEST_F(PagePaint, UpgradeTextsGetLinesOfTheirOwn)
{
    const RECT body = {376, 170, kWidth, 360};
    const COLORREF bodyColour = 0x555555;
    page.m_nPageState = kPageIntroduction;
    const Capture normal = PaintPage(page, kWidth, kHeight);
    page.m_nNeedUpdate = kUpgradeNeeded;
    const Capture upgradeAfterNormal = PaintPage(page, kWidth, kHeight);
    ForgetPagePaintState();
    const Capture upgradeAlone = PaintPage(page, kWidth, kHeight);
    EXPECT_EQ(Ink(upgradeAlone, body, bodyColour), Ink(upgradeAfterNormal, body, bodyColour));
    EXPECT_NE(Ink(normal, body, bodyColour), Ink(upgradeAfterNormal, body, bodyColour));
}

// The lit glyph of the link: an ARP attack on this computer runs the light
// from the gateway side, so after the first step the glyph next to the
// last is the one that differs from the other five.
TEST_F(PagePaint, TheLitGlyphOfTheLinkFollowsTheStep)
{
    static DWORD now = 100000;
    SetPageTickSource([]() -> DWORD { return now; });
    page.m_nPageState = kPageProtected;
    page.m_nEventKind = kInterceptArpAttack;
    auto cells = [&](const Capture& shot) {
        std::vector<std::vector<uint32_t>> all;
        for (const POINT& at : page.m_ptDots) {
            std::vector<uint32_t> cell;
            for (int y = at.y; y < at.y + 12; ++y)
                for (int x = at.x; x < at.x + 12; ++x) cell.push_back(shot.At(x, y));
            all.push_back(cell);
        }
        return all;
    };
    for (int step = 1; step <= 6; ++step) {
        const auto shot = cells(PaintPage(page, kWidth, kHeight));
        const int lit = kLinkGlyphCount - 1 - step % kLinkGlyphCount;
        for (int i = 0; i < kLinkGlyphCount; ++i) {
            if (i == lit) continue;
            EXPECT_NE(shot[lit], shot[i]) << "step " << step << " glyph " << i;
            const int reference = lit == 0 ? 1 : 0;
            if (i != reference) {
                EXPECT_EQ(shot[reference], shot[i]) << "step " << step;
            }
        }
        now += 800;
    }
    SetPageTickSource(nullptr);
}

// The module's skin set has its stretched backgrounds kept ready; every
// view must look exactly as drawn afresh from a skin set of its own, also
// after the page was resized.
TEST_F(PagePaint, KeptStretchesPaintWhatTheSkinDraws)
{
    SetPageTickSource([]() -> DWORD { return 5000; });  // the light stays put
    CNorvakSkinRes fresh(resources);
    page.m_nProgress = 15;
    page.m_nDriverState = kDriverOff;
    page.m_strRouterText = L"上网IP：10.0.0.2";
    for (int width : {kWidth, 1000, kWidth}) {
        page.UpdatePageLayout(width);
        for (int state = kPageIntroduction; state <= kPageSystemUpgraded; ++state) {
            page.m_nPageState = state;
            const Capture kept = PaintPage(page, width, kHeight);
            const Capture direct = PaintPage(page, width, kHeight, fresh);
            EXPECT_TRUE(kept.pixels == direct.pixels) << "view " << state << " at " << width;
        }
    }
    SetPageTickSource(nullptr);
}

// The pill of the network picture and its label tell the kind of the last
// interception; view 5 names the kind of connection instead.
TEST_F(PagePaint, ThePillTellsTheLastInterception)
{
    struct LookCase {
        int view;
        int eventKind;
        int connectionKind;
        HBITMAP pill;
        const wchar_t* label;
    };
    const CNorvakSkinRes& skin = GetSkinRes();
    const LookCase cases[] = {
        {kPageProtected, kInterceptNone, 0, skin.bmpGreenPill, kTextNetworkNormal},
        {kPageProtected, kInterceptArpAttack, 0, skin.bmpOrangePill, kTextArpAttackBlocked},
        {kPageProtected, kInterceptOutgoingAttack, 0, skin.bmpOrangePill, kTextOutgoingAttackBlocked},
        {kPageProtected, kInterceptIpConflict, 0, skin.bmpOrangePill, kTextIpConflictBlocked},
        {kPageNetworkSafe, kInterceptNone, 1, skin.bmpGreenPill, kTextDialUp},
        {kPageNetworkSafe, kInterceptNone, 2, skin.bmpGreenPill, kText3G},
    };
    const RECT& panel = page.m_rcPanel;
    const int left = panel.left + (panel.right - panel.left - 150) / 2;
    const int height = BitmapSize(skin.bmpGreenPill).cy;
    const RECT pill = {left, panel.top + 66, left + 150, panel.top + 66 + height};
    const RECT label = {left, pill.top, left + 150, pill.bottom - 2};
    for (const LookCase& c : cases) {
        page.m_nPageState = c.view;
        page.m_nEventKind = c.eventKind;
        page.m_nConnectionKind = c.connectionKind;
        const Capture shot = PaintPage(page, kWidth, kHeight);
        EXPECT_EQ(BitmapPixel(c.pill, 4, height / 2), shot.At(pill.left + 4, pill.top + height / 2))
            << c.view << " " << c.eventKind;
        const Capture alone = TextAlone(kWidth, kHeight, skin.font12Bold, 0xFFFFFF, c.label, label,
                                        DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        EXPECT_EQ(Ink(alone, pill, 0xFFFFFF), Ink(shot, pill, 0xFFFFFF)) << c.view << " " << c.eventKind;
    }
}

}  // namespace
