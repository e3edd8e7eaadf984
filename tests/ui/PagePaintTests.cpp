// The painting of the main page's views, checked on the pixels that the
// painter draws of a page's picture at the places its views give them.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "PagePaintSupport.h"
#include "FakePlatform.h"
#include "ProcessServices.h"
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
        LayOut(kWidth);
    }

    // The page laid out for `width`, and its picture of that layout.
    void LayOut(int width)
    {
        page.UpdatePageLayout(width);
        const PagePicture laidOut = page.Picture();
        picture.panel = laidOut.panel;
        picture.progressBar = laidOut.progressBar;
        std::copy(std::begin(laidOut.dots), std::end(laidOut.dots), std::begin(picture.dots));
    }

    Capture Paint(int width = kWidth, const CNorvakSkinRes& skin = GetSkinRes())
    {
        return PaintPicture(picture, page.PaintMemory(), width, kHeight, skin);
    }

    // Before the page: its controls take the skin set at construction.
    HMODULE resources = PageResources();
    CMainDlg page{DirectPageServices()};
    PagePicture picture = page.Picture();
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
    ASSERT_EQ(RECT({172, 198, 580, 198 + track.cy}).bottom, picture.progressBar.bottom);
    EXPECT_EQ(408, picture.progressBar.right - picture.progressBar.left);
    EXPECT_EQ(kProgressSteps, picture.progressMax);

    picture.pageState = kPageEnabling;
    picture.driverState = kDriverOff;
    picture.progress = 0;
    const Capture trackOnly = Paint();
    for (const BarCase& c : cases) {
        picture.progress = c.done;
        const Capture shot = Paint();
        bool filledToTheEnd = false;
        for (int row = 0; row < fill.cy; ++row) {
            const int y = picture.progressBar.top + row;
            EXPECT_EQ(BitmapPixel(skin.bmpBarFill, 0, row), shot.At(172, y)) << c.done;
            EXPECT_EQ(BitmapPixel(skin.bmpBarFill, fill.cx - 1, row), shot.At(c.fillRight - 1, y))
                << c.done << " row " << row;
            filledToTheEnd = filledToTheEnd || shot.At(c.fillRight - 1, y) != trackOnly.At(c.fillRight - 1, y);
            for (int x = c.fillRight; x < picture.progressBar.right; ++x)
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
                DrawPngFrame(skin.pngDigits.get(), dc, x, top, kDigitFrames, frame);
                x -= 10;
            }
        });
        EXPECT_EQ(expected.pixels, drawn.pixels) << c.number;
    }

    // Without the digit strip the number is still written.
    CNorvakSkinRes plain(PageResources());
    plain.pngDigits.reset();
    const Capture text = Render(160, 20, [&](HDC dc) { DrawCounter(dc, plain, right, top, 1234); });
    EXPECT_GT(1.0, text.Share({0, 0, 160, 20}, 0));
}

// The status line above the feature rows.
TEST_F(PagePaint, TheStatusLineTellsWhatIsMissing)
{
    struct StatusCase {
        const char* what;
        StatusLine status;
        const wchar_t* text;
        COLORREF colour;
    };
    const StatusCase cases[] = {
        {"automatic binding failed", StatusLine::kAutoBindFailed, kTextAutoBindFailed, 0x0066FF},
        {"all on", StatusLine::kAllProtected, kTextAllProtected, 0x418D45},
        {"a feature off", StatusLine::kSomeFeaturesOff, kTextSomeFeaturesOff, 0x0066FF},
    };
    const RECT line = {23, 190, kWidth - 220, 212};
    picture.pageState = kPageProtected;
    for (const StatusCase& c : cases) {
        picture.status = c.status;
        const Capture shot = Paint();
        const Capture alone = TextAlone(kWidth, kHeight, GetSkinRes().font16Bold, c.colour, c.text,
                                        {23, 190, kWidth - 220, kHeight},
                                        DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        const std::vector<bool> ink = Ink(shot, line, c.colour);
        EXPECT_EQ(Ink(alone, line, c.colour), ink) << c.what;
        EXPECT_NE(std::vector<bool>(ink.size(), false), ink) << c.what;
    }

    // Before the rows are loaded the line says nothing, in either colour.
    picture.status = StatusLine::kNone;
    const Capture unloaded = Paint();
    for (COLORREF colour : {COLORREF(0x418D45), COLORREF(0x0066FF)}) {
        const std::vector<bool> ink = Ink(unloaded, line, colour);
        EXPECT_EQ(std::vector<bool>(ink.size(), false), ink) << std::hex << colour;
    }
}


// Every layout of view 1: 32-bit Windows offers the outgoing row and its
// counter, a version after 6.0 (or 32 bits) the stealth row; the rows share
// nearly the same height (5 x 50, 4 x 65, 3 x 85).
struct PlatformCase {
    const char* what;
    bool is64Bit;
    uint32_t major, minor;
    int rowHeight;
    std::vector<int> switches;  // the feature switches, top to bottom
};
const std::vector<int> kAllRows = {IDC_SW_AUTO_BIND, IDC_SW_DEFENCE, IDC_SW_IP_CONFLICT,
                                   IDC_SW_OUTGOING, IDC_SW_STEALTH};
const PlatformCase kPlatformCases[] = {
    {"32-bit 6.0", false, 6, 0, 50, kAllRows},
    {"32-bit 6.1", false, 6, 1, 50, kAllRows},
    {"32-bit 10.0", false, 10, 0, 50, kAllRows},
    {"64-bit 6.0", true, 6, 0, 85, {IDC_SW_AUTO_BIND, IDC_SW_DEFENCE, IDC_SW_IP_CONFLICT}},
    {"64-bit 6.1", true, 6, 1, 65,
     {IDC_SW_AUTO_BIND, IDC_SW_DEFENCE, IDC_SW_IP_CONFLICT, IDC_SW_STEALTH}},
    {"64-bit 10.0", true, 10, 0, 65,
     {IDC_SW_AUTO_BIND, IDC_SW_DEFENCE, IDC_SW_IP_CONFLICT, IDC_SW_STEALTH}},
};

const wchar_t* RowLabel(int id)
{
    switch (id) {
    case IDC_SW_AUTO_BIND: return kTextRowAutoBind;
    case IDC_SW_DEFENCE: return kTextRowDefence;
    case IDC_SW_IP_CONFLICT: return kTextRowIpConflict;
    case IDC_SW_OUTGOING: return kTextRowOutgoing;
    default: return kTextRowStealth;
    }
}

// Where a text of the page's painting is, compared by its ink with the text
// drawn alone at that place.
void ExpectText(const Capture& shot, const wchar_t* text, HFONT font, COLORREF colour, int x, int y,
                int right, const std::string& what)
{
    const RECT place = {x, y, right, y + 14};
    const Capture alone = TextAlone(kWidth, kHeight, font, colour, text, {x, y, right, kHeight},
                                    DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(Ink(alone, place, colour), Ink(shot, place, colour)) << what;
    EXPECT_NE(std::vector<bool>(Ink(shot, place, colour).size(), false), Ink(shot, place, colour))
        << what;
}

bool Differ(const Capture& a, const Capture& b, const RECT& rc)
{
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (a.At(x, y) != b.At(x, y)) return true;
    return false;
}

// Each page takes the layout of the platform it was made on, on whichever
// Windows the test runs: its rows with their icons, labels and separating
// lines, the side panel's counters, and the places of its switches.
TEST(PagePlatforms, EachPlatformHasItsRowsCountersAndSwitches)
{
    ASSERT_TRUE(PageResources());
    const CNorvakSkinRes& skin = GetSkinRes();
    const uint32_t line = Rgb(kLineColour);
    const int R = kWidth;
    const int L = R - 220;
    for (const PlatformCase& c : kPlatformCases) {
        FakePlatform platform(c.major, c.minor, c.is64Bit);
        PageServices services = DirectPageServices();
        services.platform = &platform;
        CMainDlg page(services);
        const int h = c.rowHeight;
        EXPECT_EQ(!c.is64Bit, page.IsOutgoingOffered()) << c.what;
        page.UpdatePageLayout(kWidth);
        PagePicture picture = page.Picture();
        EXPECT_EQ(h, picture.rowHeight) << c.what;
        picture.pageState = kPageProtected;
        const Capture shot = PaintPicture(picture, page.PaintMemory(), kWidth, kHeight);

        // The rows, and a line above each but the first.
        const RECT panel = ToRect(picture.panel);
        const int rows = static_cast<int>(c.switches.size());
        for (int k = 0; k < rows; ++k) {
            const std::string what = std::string(c.what) + ", row " + std::to_string(k);
            ExpectText(shot, RowLabel(c.switches[k]), skin.font12, 0x333333, 60, 236 + k * h,
                       R - 220, what);
            if (k == 0) continue;
            const int y = 268 + (h - 50) / 2 + (k - 1) * h;
            EXPECT_EQ(1.0, shot.Share({panel.left, y, panel.right, y + 1}, line)) << what;
            EXPECT_NE(line, shot.At(panel.right, y)) << what;
            EXPECT_NE(line, shot.At(panel.left - 1, y)) << what;
            EXPECT_EQ(0.0, shot.Share({panel.left, y - 1, panel.right, y}, line)) << what;
        }
        const int belowLast = 268 + (h - 50) / 2 + (rows - 1) * h + 1;
        EXPECT_EQ(0.0, shot.Share({panel.left, belowLast, panel.right, 480}, line))
            << c.what << ": a line below the last row";

        // The counters: the outgoing one 29 pixels below the first, on
        // 32-bit Windows only; the IP conflicts below it.
        std::vector<const wchar_t*> counters = {kTextArpCount};
        if (!c.is64Bit) counters.push_back(kTextOutgoingCount);
        counters.push_back(kTextIpConflictCount);
        for (size_t i = 0; i < counters.size(); ++i)
            ExpectText(shot, counters[i], skin.font12, 0x777777, L + 13, 66 + 29 * static_cast<int>(i),
                       R, std::string(c.what) + ", counter " + std::to_string(i));
        picture.outgoingCount = 222;
        const Capture counted = PaintPicture(picture, page.PaintMemory(), kWidth, kHeight);
        const RECT outgoingCount = {L, 95 + 3, R - 20, 95 + 3 + 20};
        EXPECT_EQ(!c.is64Bit, Differ(shot, counted, outgoingCount))
            << c.what << ": the outgoing count is drawn exactly where the row is offered";

        // The switches of view 1, each at the top of its row.
        TestParent parent(kWidth, kHeight);
        ASSERT_TRUE(page.Create(parent)) << c.what;
        page.SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        page.ApplyDriverState(kDriverOn);
        ASSERT_EQ(kPageProtected, page.PageState()) << c.what;
        page.LoadFeatureRows();  // the switches come with the rows
        std::vector<int> shown;
        for (int id : kAllRows) {
            HWND sw = GetDlgItem(page, id);
            if (!(GetWindowLongW(sw, GWL_STYLE) & WS_VISIBLE)) continue;
            RECT rc = {};
            GetWindowRect(sw, &rc);
            MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rc), 2);
            EXPECT_EQ(234 + static_cast<int>(shown.size()) * h, rc.top) << c.what << ", switch " << id;
            shown.push_back(id);
        }
        EXPECT_EQ(c.switches, shown) << c.what;
        page.DestroyWindow();
        EXPECT_EQ(2, platform.questions) << c.what << ": asked once each, when the page was made";
    }
}

// Without one of the pictures of the computer, the gateway or the link,
// the network picture shows only its frame and the line under it.
TEST_F(PagePaint, AMissingNetworkPictureLeavesOnlyTheFrameAndItsLine)
{
    picture.pageState = kPageProtected;
    picture.routerText = L"保护中的上网路由器：192.168.1.1";
    const RECT panel = ToRect(picture.panel);
    // The white inside of the card, above the line.
    const RECT card = {panel.left + 20, panel.top + 20, panel.right - 20, panel.top + 130};
    const RECT textLine = {panel.left + 22, panel.top + 150, panel.left + 260, panel.top + 166};

    const Capture full = Paint();
    EXPECT_GT(0.9, full.Share(card, 0xFFFFFF)) << "the full picture draws on the card";
    const std::vector<bool> text = Ink(full, textLine, 0x333333);
    EXPECT_NE(std::vector<bool>(text.size(), false), text);

    using Picture = std::unique_ptr<CPngBitmap> CNorvakSkinRes::*;
    const Picture pictures[] = {&CNorvakSkinRes::pngComputer, &CNorvakSkinRes::pngRouter,
                                &CNorvakSkinRes::pngLinkGlyphs};
    for (Picture missing : pictures) {
        CNorvakSkinRes skin(PageResources());
        (skin.*missing).reset();
        const Capture shot = Paint(kWidth, skin);
        EXPECT_EQ(1.0, shot.Share(card, 0xFFFFFF));
        EXPECT_EQ(text, Ink(shot, textLine, 0x333333));
    }
}

// Line breaks are made at the first paint and kept: a wider page shows the
// same lines, where a new page breaks them for the new width.
TEST_F(PagePaint, WideningAfterTheFirstPaintKeepsTheLineBreaks)
{
    const int narrow = 760;
    const int wide = 1200;
    // The lines of the two explanations, below their titles.
    const RECT bodies[] = {{418, 172, wide, 232}, {418, 258, wide, 320}};
    const COLORREF bodyColour = 0x555555;
    picture.pageState = kPageIntroduction;
    LayOut(narrow);
    const Capture first = Paint(narrow);
    LayOut(wide);
    const Capture widened = Paint(wide);
    CMainDlg newPage{DirectPageServices()};
    const Capture fresh = PaintPicture(picture, newPage.PaintMemory(), wide, kHeight);
    for (const RECT& body : bodies) {
        const RECT kept = {body.left, body.top, narrow - 55, body.bottom};
        const RECT beyond = {narrow - 55, body.top, body.right, body.bottom};
        EXPECT_EQ(Ink(first, kept, bodyColour), Ink(widened, kept, bodyColour));
        const std::vector<bool> none(static_cast<size_t>((wide - narrow + 55) * (body.bottom - body.top)), false);
        EXPECT_EQ(none, Ink(widened, beyond, bodyColour));
        EXPECT_NE(none, Ink(fresh, beyond, bodyColour)) << "a new page breaks for the width";
    }
}

// The texts of the introduction follow the upgrade flag, also after the
// other texts were painted once.
TEST_F(PagePaint, UpgradeTextsGetLinesOfTheirOwn)
{
    const RECT body = {376, 170, kWidth, 360};
    const COLORREF bodyColour = 0x555555;
    picture.pageState = kPageIntroduction;
    const Capture normal = Paint();
    picture.upgrading = true;
    const Capture upgradeAfterNormal = Paint();
    CMainDlg newPage{DirectPageServices()};
    const Capture upgradeAlone = PaintPicture(picture, newPage.PaintMemory(), kWidth, kHeight);
    EXPECT_EQ(Ink(upgradeAlone, body, bodyColour), Ink(upgradeAfterNormal, body, bodyColour));
    EXPECT_NE(Ink(normal, body, bodyColour), Ink(upgradeAfterNormal, body, bodyColour));
}

// The lit glyph of the link: an ARP attack on this computer runs the light
// from the gateway side, so after the first step the glyph next to the
// last is the one that differs from the other five.
TEST_F(PagePaint, TheLitGlyphOfTheLinkFollowsTheStep)
{
    picture.nowMs = 1000000;
    picture.pageState = kPageProtected;
    picture.eventKind = kInterceptArpAttack;
    auto cells = [&](const Capture& shot) {
        std::vector<std::vector<uint32_t>> all;
        for (const PagePoint& at : picture.dots) {
            std::vector<uint32_t> cell;
            for (int y = at.y; y < at.y + 12; ++y)
                for (int x = at.x; x < at.x + 12; ++x) cell.push_back(shot.At(x, y));
            all.push_back(cell);
        }
        return all;
    };
    for (int step = 1; step <= 6; ++step) {
        const auto shot = cells(Paint());
        const int lit = kLinkGlyphCount - 1 - step % kLinkGlyphCount;
        for (int i = 0; i < kLinkGlyphCount; ++i) {
            if (i == lit) continue;
            EXPECT_NE(shot[lit], shot[i]) << "step " << step << " glyph " << i;
            const int reference = lit == 0 ? 1 : 0;
            if (i != reference) {
                EXPECT_EQ(shot[reference], shot[i]) << "step " << step;
            }
        }
        picture.nowMs += 800;
    }
}

// The module's skin set has its stretched backgrounds kept ready; every
// view must look exactly as drawn afresh from a skin set of its own, also
// after the page was resized.
TEST_F(PagePaint, KeptStretchesPaintWhatTheSkinDraws)
{
    // The picture's time stays as it is, and so does the light of the
    // network picture.
    CNorvakSkinRes fresh(resources);
    picture.progress = 15;
    picture.driverState = kDriverOff;
    picture.routerText = L"上网IP：10.0.0.2";
    for (int width : {kWidth, 1000, kWidth}) {
        LayOut(width);
        for (int state = kPageIntroduction; state <= kPageSystemUpgraded; ++state) {
            picture.pageState = state;
            const Capture kept = Paint(width);
            const Capture direct = Paint(width, fresh);
            EXPECT_TRUE(kept.pixels == direct.pixels) << "view " << state << " at " << width;
        }
    }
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
    const RECT panel = ToRect(picture.panel);
    const int left = panel.left + (panel.right - panel.left - 150) / 2;
    const int height = BitmapSize(skin.bmpGreenPill).cy;
    const RECT pill = {left, panel.top + 66, left + 150, panel.top + 66 + height};
    const RECT label = {left, pill.top, left + 150, pill.bottom - 2};
    for (const LookCase& c : cases) {
        picture.pageState = c.view;
        picture.eventKind = c.eventKind;
        picture.connectionKind = c.connectionKind;
        const Capture shot = Paint();
        EXPECT_EQ(BitmapPixel(c.pill, 4, height / 2), shot.At(pill.left + 4, pill.top + height / 2))
            << c.view << " " << c.eventKind;
        const Capture alone = TextAlone(kWidth, kHeight, skin.font12Bold, 0xFFFFFF, c.label, label,
                                        DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        EXPECT_EQ(Ink(alone, pill, 0xFFFFFF), Ink(shot, pill, 0xFFFFFF)) << c.view << " " << c.eventKind;
    }
}

}  // namespace
