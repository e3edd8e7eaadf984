// The skinned column header of the owner-drawn lists: background and
// dividers from the header image, column texts placed by inset and
// alignment and left out of narrow columns, the sort arrow (image or drawn
// triangle) only where the text leaves room, and the divider rules that the
// list applies to its header. Every test runs on the version 5 and the
// version 6 controls.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "DVListViewTestSupport.h"
#include "UiTest.h"
#include "toolkit/Gdi.h"

namespace {

using listtest::BitmapPixel;
using listtest::Column;
using listtest::ListFixture;

class ListHeader : public testing::TestWithParam<bool> {
protected:
    bool V6() const { return GetParam(); }
};

HBITMAP HeaderImage()
{
    return listtest::Skin().bmpListHeader;
}

int ImageHeight(HBITMAP bitmap)
{
    BITMAP info = {};
    GetObjectW(bitmap, sizeof info, &info);
    return info.bmHeight;
}

// What the header shows where it has no text and no arrow: image column 0,
// and image columns 1 to 3 on the three pixels around each column edge.
uint32_t Expected(const std::vector<int>& edges, int x, int y)
{
    for (int edge : edges)
        if (x >= edge - 1 && x <= edge + 1) return BitmapPixel(HeaderImage(), x - edge + 2, y);
    return BitmapPixel(HeaderImage(), 0, y);
}

// The box of the pixels in [x0, x1) that differ from the plain background.
RECT InkBox(const uitest::Capture& cap, int x0, int x1)
{
    return cap.InkBox({x0, 0, x1, cap.height}, [](int y) { return BitmapPixel(HeaderImage(), 0, y); });
}

int TextWidth(const wchar_t* text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, listtest::Skin().font12);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

int ColumnWidth(HWND list, int column)
{
    return static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
}

TEST_P(ListHeader, PaintsTheImageBackgroundAndADividerOnEachColumnEdgeInside)
{
    const int h = ImageHeight(HeaderImage());
    ASSERT_EQ(21, h);
    bool distinct = false;
    for (int y = 0; y < h; ++y)
        distinct = distinct || BitmapPixel(HeaderImage(), 0, y) != BitmapPixel(HeaderImage(), 2, y);
    ASSERT_TRUE(distinct) << "the divider looks like the background; the test would see nothing";

    struct LayoutCase {
        std::vector<int> widths;
        std::vector<int> edgesShown;
    };
    const LayoutCase cases[] = {
        {{100, 80, 120}, {100, 180, 300}},
        {{300, 150}, {300}},  // the second edge lies outside the header
    };
    for (const LayoutCase& c : cases) {
        ListFixture f(V6(), 400, 200, LVS_SINGLESEL, false);
        f.list->columns.clear();
        for (int w : c.widths) f.list->columns.push_back({L"", w, LVCFMT_LEFT});
        f.SetUp(HeaderImage(), listtest::Skin().bmpSortArrows);
        const uitest::Capture cap = uitest::CaptureWindow(f.Header());
        ASSERT_EQ(400, cap.width);
        ASSERT_EQ(h, cap.height);
        int wrong = 0;
        for (int y = 0; y < cap.height; ++y)
            for (int x = 0; x < cap.width; ++x)
                if (cap.At(x, y) != Expected(c.edgesShown, x, y) && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") with columns of "
                                  << testing::PrintToString(c.widths);
        EXPECT_EQ(0, wrong);
    }
}

TEST_P(ListHeader, PlacesTextByInsetAndAlignmentAndLeavesItOutOfNarrowColumns)
{
    struct TextCase {
        const char* name;
        int position;  // 0: the first column, 1: the second (the first is 100 wide)
        int width;
        int format;
        bool shown;
    };
    const TextCase cases[] = {
        {"first, left", 0, 100, LVCFMT_LEFT, true},
        {"first, 16 wide", 0, 16, LVCFMT_LEFT, false},
        {"second, left", 1, 90, LVCFMT_LEFT, true},
        {"second, right", 1, 90, LVCFMT_RIGHT, true},
        {"second, centred", 1, 90, LVCFMT_CENTER, true},
        {"second, 16 wide", 1, 16, LVCFMT_LEFT, false},
        {"second, centred, 16 wide", 1, 16, LVCFMT_CENTER, false},
        {"second, 10 wide", 1, 10, LVCFMT_LEFT, false},
    };
    const wchar_t* title = L"WW";
    const int textWidth = TextWidth(title);
    for (const TextCase& c : cases) {
        ListFixture f(V6(), 400, 200, LVS_SINGLESEL, false);
        f.list->columns.clear();
        if (c.position == 1) f.list->columns.push_back({L"", 100, LVCFMT_LEFT});
        f.list->columns.push_back({title, c.width, c.format});
        f.SetUp(HeaderImage(), listtest::Skin().bmpSortArrows);
        const int x = c.position == 1 ? 100 : 0;
        const uitest::Capture cap = uitest::CaptureWindow(f.Header());
        // Between the dividers.
        const RECT ink = InkBox(cap, x + 2, x + c.width - 2);
        if (!c.shown) {
            EXPECT_TRUE(IsRectEmpty(&ink)) << c.name << ": text in a narrow column";
            continue;
        }
        ASSERT_FALSE(IsRectEmpty(&ink)) << c.name << ": no text";
        const int inset = c.position == 0 ? 12 : 8;
        const int left = x + inset;
        const int right = x + c.width - 8;
        switch (c.format) {
        case LVCFMT_LEFT:
            EXPECT_GE(ink.left, left) << c.name;
            EXPECT_LE(ink.left, left + 2) << c.name;
            break;
        case LVCFMT_RIGHT:
            EXPECT_LE(ink.right, right) << c.name;
            EXPECT_GE(ink.right, right - 2) << c.name;
            break;
        case LVCFMT_CENTER: {
            const int centre = (left + right + 2) / 2;
            EXPECT_NEAR(centre, (ink.left + ink.right) / 2, 2) << c.name;
            break;
        }
        }
        EXPECT_LE(ink.right - ink.left, textWidth + 1) << c.name;
    }
}

TEST_P(ListHeader, ShowsTheSortArrowOnlyWhereTheTextLeavesFourteenPixels)
{
    const wchar_t* title = L"Name";
    const int textWidth = TextWidth(title);
    HBITMAP arrows = listtest::Skin().bmpSortArrows;
    BITMAP arrowInfo = {};
    GetObjectW(arrows, sizeof arrowInfo, &arrowInfo);
    ASSERT_EQ(14, arrowInfo.bmWidth);
    const int half = arrowInfo.bmWidth / 2;

    struct ArrowCase {
        int position;
        int width;
        bool ascending;
        bool arrow;
    };
    // The arrow needs text width + 14 from the text's left edge, which is
    // 12 pixels into the first column and 8 into the others.
    const ArrowCase cases[] = {
        {1, textWidth + 22, true, true},  {1, textWidth + 22, false, true},
        {1, textWidth + 21, true, false}, {1, 200, false, true},
        {0, textWidth + 26, true, true},  {0, textWidth + 25, false, false},
    };
    for (const ArrowCase& c : cases) {
        ListFixture f(V6(), 400, 200, LVS_SINGLESEL, false);
        f.list->columns.clear();
        if (c.position == 1) f.list->columns.push_back({L"", 100, LVCFMT_LEFT});
        f.list->columns.push_back({title, c.width, LVCFMT_LEFT});
        f.SetUp(HeaderImage(), arrows);
        f.AddRows({L"b", L"a"});
        uitest::PumpPending();
        ASSERT_TRUE(f.list->SortRows(c.position, c.ascending));
        RECT update = {};
        EXPECT_TRUE(GetUpdateRect(f.Header(), &update, FALSE)) << "the header was not repainted";

        const int x = c.position == 1 ? 100 : 0;
        const int arrowX = x + c.width - 11;
        const uitest::Capture cap = uitest::CaptureWindow(f.Header());
        const int top = (cap.height - 6) / 2 + 1;
        int differing = 0;
        for (int y = 0; y < arrowInfo.bmHeight; ++y)
            for (int i = 0; i < half; ++i) {
                const uint32_t want =
                    c.arrow ? BitmapPixel(arrows, (c.ascending ? half : 0) + i, y)
                            : BitmapPixel(HeaderImage(), 0, top + y);
                if (cap.At(arrowX + i, top + y) != want) ++differing;
            }
        EXPECT_EQ(0, differing) << "column at " << c.position << ", " << c.width << " wide, "
                                << (c.ascending ? "ascending" : "descending")
                                << (c.arrow ? ": arrow expected" : ": no arrow expected");
    }
}

TEST_P(ListHeader, WithoutAnArrowImageDrawsATriangleInTheSystemColours)
{
    const uint32_t highlight = uitest::Rgb(GetSysColor(COLOR_BTNHIGHLIGHT));
    const uint32_t shadow = uitest::Rgb(GetSysColor(COLOR_BTNSHADOW));
    ASSERT_NE(highlight, shadow);
    struct Dot {
        int dx, dy;
        bool isHighlight;
    };
    struct TriangleCase {
        bool ascending;
        std::vector<Dot> dots;
    };
    const TriangleCase cases[] = {
        {true, {{6, 6, true}, {4, 6, true}, {1, 6, false}, {5, 1, true}}},
        {false, {{8, 1, true}, {4, 6, false}, {1, 1, false}, {5, 1, false}}},
    };
    for (const TriangleCase& c : cases) {
        ListFixture f(V6(), 400, 200, LVS_SINGLESEL, false);
        f.SetUp(HeaderImage(), nullptr);
        f.AddRows({L"b", L"a"});
        ASSERT_TRUE(f.list->SortRows(1, c.ascending));
        const uitest::Capture cap = uitest::CaptureWindow(f.Header());
        const int x = 120 + 100 - 11;  // second column: 120 to 220
        const int y = (cap.height - 6) / 2;
        for (const Dot& d : c.dots)
            EXPECT_EQ(d.isHighlight ? highlight : shadow, cap.At(x + d.dx, y + d.dy))
                << (c.ascending ? "up" : "down") << " at (" << d.dx << ", " << d.dy << ")";
    }
}

// Drags a divider of the header from its edge to another x, with the
// messages the mouse would give it.
void DragDivider(HWND header, int edge, int to)
{
    SendMessageW(header, WM_MOUSEMOVE, 0, MAKELPARAM(edge, 10));
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge, 10));
    SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, 10));
    SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(to, 10));
}

TEST_P(ListHeader, RefusesDividerDragsBelowFiftyPixelsOrThatTheListRefuses)
{
    struct DragCase {
        const char* name;
        int column;
        int newWidth;
        int width;  // afterwards
    };
    // Columns 120, 100, 100; the list refuses any change of column 2.
    const DragCase cases[] = {
        {"column 1 to 60", 1, 60, 60},     {"column 1 to 50", 1, 50, 50},
        {"column 1 to 49", 1, 49, 100},    {"column 1 to 20", 1, 20, 100},
        {"column 0 to 200", 0, 200, 200},  {"column 2, refused by the list", 2, 150, 100},
        {"column 2 narrower", 2, 70, 100},
    };
    for (const DragCase& c : cases) {
        ListFixture f(V6(), 500, 200, LVS_SINGLESEL, false);
        f.list->columns.push_back({L"Third", 100, LVCFMT_LEFT});
        f.list->refusedColumns = {2};
        f.SetUp(HeaderImage(), listtest::Skin().bmpSortArrows);
        int edge = 0;
        for (int i = 0; i <= c.column; ++i) edge += ColumnWidth(f.listWindow, i);
        const int before = ColumnWidth(f.listWindow, c.column);
        DragDivider(f.Header(), edge, edge - before + c.newWidth);
        EXPECT_EQ(c.width, ColumnWidth(f.listWindow, c.column)) << c.name;
        if (c.column == 2) {
            bool asked = false;
            for (const auto& a : f.list->resizeAsked) asked = asked || a.first == 2;
            EXPECT_TRUE(asked) << c.name << ": the list was not asked";
        }
    }
}

TEST_P(ListHeader, AChangeThatLeavesTheWidthAloneIsNeverRefused)
{
    ListFixture f(V6(), 400, 200, LVS_SINGLESEL, false);
    f.list->columns = {{L"Narrow", 30, LVCFMT_LEFT}, {L"Other", 100, LVCFMT_LEFT}};
    f.SetUp(HeaderImage(), listtest::Skin().bmpSortArrows);
    ASSERT_EQ(30, ColumnWidth(f.listWindow, 0));

    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT;
    column.pszText = const_cast<wchar_t*>(L"Renamed");
    EXPECT_TRUE(SendMessageW(f.listWindow, LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)));
    wchar_t text[32] = {};
    HDITEMW item = {};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 32;
    SendMessageW(f.Header(), HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(L"Renamed", text);

    item = {};
    item.mask = HDI_FORMAT;
    item.fmt = HDF_RIGHT | HDF_STRING;
    EXPECT_TRUE(SendMessageW(f.Header(), HDM_SETITEMW, 1, reinterpret_cast<LPARAM>(&item)));
    item = {};
    item.mask = HDI_FORMAT;
    SendMessageW(f.Header(), HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(HDF_RIGHT, item.fmt & HDF_JUSTIFYMASK);
    EXPECT_EQ(30, ColumnWidth(f.listWindow, 0));
}

TEST_P(ListHeader, ADividerDoubleClickGoesToTheListInsteadOfSizingTheColumn)
{
    ListFixture f(V6(), 500, 200, LVS_SINGLESEL, false);
    f.SetUp(HeaderImage(), listtest::Skin().bmpSortArrows);
    f.AddRows({L"r0"});
    // Wide content, so that sizing the column to it would change its width.
    LVITEMW item = {};
    item.iSubItem = 1;
    item.pszText = const_cast<wchar_t*>(L"a very long text in the second column of the list");
    SendMessageW(f.listWindow, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    const int edge = 120 + 100;
    SendMessageW(f.Header(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(edge, 10));
    SendMessageW(f.Header(), WM_LBUTTONUP, 0, MAKELPARAM(edge, 10));
    EXPECT_EQ(std::vector<int>{1}, f.list->dividerDblClicks);
    EXPECT_EQ(100, ColumnWidth(f.listWindow, 1));
}

INSTANTIATE_TEST_SUITE_P(Controls, ListHeader, testing::Values(false, true), listtest::ControlsVersionName);

}  // namespace
