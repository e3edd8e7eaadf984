// The owner-drawn list base on a real report list view: set-up, rows owned
// and freed once, sorting in the list's own order, type-ahead search, the
// scroll-bar strip, the hot row, and painting (row backgrounds, cell text,
// no GDI object left behind). Every test runs on the version 5 and the
// version 6 list-view control.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "DVListViewTestSupport.h"
#include "ResourceCounts.h"
#include "TestClock.h"
#include "UiTest.h"
#include "toolkit/Gdi.h"

namespace {

using listtest::ListFixture;
using listtest::TestRow;

class DVListView : public testing::TestWithParam<bool> {
protected:
    bool V6() const { return GetParam(); }
};

RECT ItemRect(HWND list, int item)
{
    RECT rc = {};
    rc.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&rc));
    return rc;
}

int HeaderHeight(HWND header)
{
    RECT rc = {};
    GetWindowRect(header, &rc);
    return rc.bottom - rc.top;
}

// A key typed afterMs after the one before, on the test's clock, which the
// list reads.
void Type(uitest::TestClock& clock, ListFixture& f, DWORD afterMs, wchar_t c)
{
    f.list->SetClock(clock);
    clock.Step(afterMs);
    SendMessageW(f.listWindow, WM_CHAR, c, 1);
}

TEST_P(DVListView, SetUpMakesAReportListThatShowsItsSelectionUnderTheSkinnedHeader)
{
    GdiObject<HBITMAP> tallHeader(listtest::MakeSolidBitmap(4, 30, 0xE0E0E0));
    struct HeaderCase {
        const char* name;
        HBITMAP image;
        int height;
    };
    const HeaderCase cases[] = {
        {"skin header image", listtest::Skin().bmpListHeader, 21},
        {"30-pixel header image", tallHeader, 30},
    };
    for (const HeaderCase& c : cases) {
        ListFixture f(V6(), 400, 300, LVS_SINGLESEL, false);
        ASSERT_EQ(V6(), f.v6) << "not the common controls version asked for";
        // Start from an icon view: set-up turns it into the report view.
        const DWORD before = GetWindowLongW(f.listWindow, GWL_STYLE);
        SetWindowLongW(f.listWindow, GWL_STYLE, static_cast<LONG>(before & ~LVS_TYPEMASK));
        f.SetUp(c.image, listtest::Skin().bmpSortArrows);
        f.AddRows({L"one", L"two"});

        const DWORD style = GetWindowLongW(f.listWindow, GWL_STYLE);
        EXPECT_EQ(static_cast<DWORD>(LVS_REPORT), style & LVS_TYPEMASK) << c.name;
        EXPECT_TRUE(style & LVS_SHOWSELALWAYS) << c.name;
        EXPECT_EQ(static_cast<DWORD>(WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
                  style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN))
            << c.name;
        EXPECT_TRUE(style & LVS_OWNERDRAWFIXED) << c.name;
        EXPECT_EQ(1, f.list->initColumnsCalls) << c.name;
        EXPECT_EQ(120, SendMessageW(f.listWindow, LVM_GETCOLUMNWIDTH, 0, 0)) << c.name;
        EXPECT_EQ(f.Header(), f.list->GetHeader().m_hWnd) << c.name << ": header not taken over";
        EXPECT_EQ(c.height, CDVListviewHeader::GetHeaderHeight()) << c.name;
        EXPECT_EQ(c.height, HeaderHeight(f.Header())) << c.name;
        EXPECT_EQ(c.height, ItemRect(f.listWindow, 0).top) << c.name << ": first row's top";
        EXPECT_EQ(c.height + CDVListView::kDefaultRowHeight, ItemRect(f.listWindow, 1).top)
            << c.name << ": second row's top";
    }

    // Without the skin the header stays the control's own; the columns
    // are still made.
    ListFixture plain(V6(), 400, 300, LVS_SINGLESEL, false);
    EXPECT_TRUE(plain.list->SetHeaderSkin(false, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(nullptr, plain.list->GetHeader().m_hWnd);
    EXPECT_FALSE(plain.list->SkinnedHeader());
    EXPECT_EQ(1, plain.list->initColumnsCalls);
    EXPECT_EQ(2, SendMessageW(plain.Header(), HDM_GETITEMCOUNT, 0, 0));
}

// The list keeps the records itself, in display order; an owner-data
// control knows only how many there are. A control made without owner data
// gets one empty item per row and serves the same.
TEST_P(DVListView, EachRowIsKeptInOrderWhileTheControlCountsThem)
{
    for (bool ownerData : {true, false}) {
        ListFixture f(V6(), 400, 300, LVS_SINGLESEL, true, CDVListView::kDefaultRowHeight,
                      ownerData);
        TestRow* rows[] = {new TestRow(f.nextId++, L"a", 1), new TestRow(f.nextId++, L"b", 2),
                           new TestRow(f.nextId++, L"c", 3)};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(i, f.list->AddRow(rows[i])) << ownerData;
        ASSERT_EQ(3, f.list->GetRowCount());
        EXPECT_EQ(3, SendMessageW(f.listWindow, LVM_GETITEMCOUNT, 0, 0)) << ownerData;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i], f.list->GetRowData(i)) << ownerData;
        EXPECT_EQ(nullptr, f.list->GetRowData(-1));
        EXPECT_EQ(nullptr, f.list->GetRowData(3));
        EXPECT_EQ(-1, f.list->AddRow(nullptr));
        EXPECT_EQ(3, f.list->GetRowCount());
        // Every row is drawn, from its own record.
        f.list->drawn.clear();
        InvalidateRect(f.listWindow, nullptr, FALSE);
        UpdateWindow(f.listWindow);
        std::vector<const _LVITEMDATA_BASE*> drawn;
        for (const auto& d : f.list->drawn) drawn.push_back(d.row);
        EXPECT_EQ((std::vector<const _LVITEMDATA_BASE*>{rows[0], rows[1], rows[2]}), drawn)
            << ownerData;
    }
}

// However the rows go — one by one, all at once, with the list window, with
// the dialog around it, or with the list object while its window stays —
// every record is destroyed once, and while the owner hears of the deletion
// (LVN_DELETEITEM, LVN_DELETEALLITEMS) the rows are still there to read.
TEST_P(DVListView, EveryRowRecordIsDestroyedExactlyOnce)
{
    enum class Removal { OneRow, AllRows, ListWindow, HostWindow, ListObject };
    struct RemovalCase {
        const char* name;
        Removal removal;
    };
    const RemovalCase cases[] = {
        {"DeleteRow", Removal::OneRow},
        {"DeleteAllRows", Removal::AllRows},
        {"list window destroyed", Removal::ListWindow},
        {"host window destroyed", Removal::HostWindow},
        {"list object destroyed first", Removal::ListObject},
    };
    for (const RemovalCase& c : cases) {
        TestRow::Destroyed().clear();
        std::vector<int> ids;
        {
            ListFixture f(V6());
            ids = f.AddRows({L"r0", L"r1", L"r2", L"r3", L"r4"});
            switch (c.removal) {
            case Removal::OneRow:
                EXPECT_FALSE(f.list->DeleteRow(5)) << c.name;
                EXPECT_FALSE(f.list->DeleteRow(-1)) << c.name;
                EXPECT_TRUE(TestRow::Destroyed().empty()) << c.name << ": bad index freed a row";
                EXPECT_TRUE(f.list->DeleteRow(2)) << c.name;
                EXPECT_EQ(4, f.list->GetRowCount()) << c.name;
                EXPECT_EQ((std::map<int, int>{{ids[2], 1}}), TestRow::Destroyed()) << c.name;
                EXPECT_EQ((std::vector<std::wstring>{L"r0", L"r1", L"r3", L"r4"}), f.Names());
                break;
            case Removal::AllRows:
                EXPECT_TRUE(f.list->DeleteAllRows()) << c.name;
                EXPECT_EQ(0, f.list->GetRowCount()) << c.name;
                EXPECT_EQ(5u, TestRow::Destroyed().size()) << c.name;
                break;
            case Removal::ListWindow:
                DestroyWindow(f.listWindow);
                EXPECT_EQ(5u, TestRow::Destroyed().size()) << c.name;
                break;
            case Removal::HostWindow:
                DestroyWindow(f.host);
                EXPECT_EQ(5u, TestRow::Destroyed().size()) << c.name;
                break;
            case Removal::ListObject:
                f.list.reset();
                f.host.list = nullptr;
                EXPECT_TRUE(IsWindow(f.listWindow)) << c.name;
                EXPECT_EQ(5u, TestRow::Destroyed().size()) << c.name;
                EXPECT_EQ(0, SendMessageW(f.listWindow, LVM_GETITEMCOUNT, 0, 0)) << c.name;
                break;
            }
            if (c.removal == Removal::OneRow || c.removal == Removal::AllRows) {
                EXPECT_FALSE(f.host.deletedRowAlive.empty()) << c.name << ": no deletion notice";
                for (bool alive : f.host.deletedRowAlive)
                    EXPECT_TRUE(alive) << c.name << ": deletion notice after the record was freed";
            }
        }
        // And the rest goes with the fixture, each once.
        for (int id : ids) EXPECT_EQ(1, TestRow::Destroyed()[id]) << c.name << ", row " << id;
    }
}

TEST_P(DVListView, AnUpdateScopeHoldsPaintingBackUntilTheOutermostOneEnds)
{
    ListFixture f(V6());
    uitest::PumpPending();
    auto paintedNow = [&] {
        f.list->drawn.clear();
        f.list->paintHooks = 0;
        UpdateWindow(f.listWindow);
        return !f.list->drawn.empty() || f.list->paintHooks != 0;
    };
    {
        CDVListView::UpdateScope outer(*f.list);
        {
            CDVListView::UpdateScope inner(*f.list);
            for (int i = 0; i < 60; ++i) f.list->AddRow(new TestRow(f.nextId++, L"row", i));
        }
        InvalidateRect(f.listWindow, nullptr, FALSE);
        EXPECT_FALSE(paintedNow()) << "painted inside the outer scope";
    }
    EXPECT_TRUE(paintedNow()) << "not repainted when the scope ended";
    EXPECT_TRUE(GetWindowLongW(f.listWindow, GWL_STYLE) & WS_VSCROLL) << "no scroll bar";
    EXPECT_TRUE(IsWindowVisible(f.listWindow));
    EXPECT_EQ(60, f.list->GetRowCount());
    // An end without a beginning changes nothing.
    f.list->EndUpdate();
    InvalidateRect(f.listWindow, nullptr, FALSE);
    EXPECT_TRUE(paintedNow());
}

TEST_P(DVListView, SortsByColumnAndDirectionWithoutLookingRowsUpInTheControl)
{
    ListFixture f(V6());
    const struct {
        const wchar_t* name;
        int64_t number;
    } rows[] = {{L"pear", 10}, {L"Apple", 9}, {L"fig", 100}, {L"banana", -1}, {L"apple2", 2}};
    for (const auto& r : rows) f.list->AddRow(new TestRow(f.nextId++, r.name, r.number));

    struct SortCase {
        int column;
        bool ascending;
        std::vector<std::wstring> order;
    };
    const SortCase cases[] = {
        {0, true, {L"Apple", L"apple2", L"banana", L"fig", L"pear"}},
        {0, false, {L"pear", L"fig", L"banana", L"apple2", L"Apple"}},
        {1, true, {L"banana", L"apple2", L"Apple", L"pear", L"fig"}},  // 9 before 10
        {1, false, {L"fig", L"pear", L"Apple", L"apple2", L"banana"}},
    };
    for (const SortCase& c : cases) {
        f.list->lookupsDuringSort = 0;
        f.list->sorting = true;
        EXPECT_TRUE(f.list->SortRows(c.column, c.ascending));
        f.list->sorting = false;
        EXPECT_EQ(c.order, f.Names()) << "column " << c.column << (c.ascending ? " up" : " down");
        EXPECT_EQ(0, f.list->lookupsDuringSort) << "rows looked up during the sort";
        EXPECT_EQ(c.column, f.list->GetHeader().GetSortColumn());
        EXPECT_EQ(c.ascending, f.list->GetHeader().IsSortAscending());
    }
}

// Any negative or positive answer counts, the extremes too: negating
// INT_MIN would leave it negative.
int CompareExtremes(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b, int)
{
    const int64_t x = static_cast<const TestRow&>(a).number;
    const int64_t y = static_cast<const TestRow&>(b).number;
    return x < y ? INT_MIN : x > y ? INT_MAX : 0;
}

TEST_P(DVListView, ADescendingSortReversesEvenExtremeAnswers)
{
    ListFixture f(V6());
    const int64_t numbers[] = {3, 1, 4, 0, 5, 9, 2, 6};
    for (int64_t n : numbers) f.list->AddRow(new TestRow(f.nextId++, std::to_wstring(n), n));
    f.list->SetCompare(&CompareExtremes);
    ASSERT_TRUE(f.list->SortRows(1, false));
    EXPECT_EQ((std::vector<std::wstring>{L"9", L"6", L"5", L"4", L"3", L"2", L"1", L"0"}),
              f.Names());

    // Without a comparison nothing is sorted and no mark is shown.
    ListFixture none(V6());
    none.AddRows({L"b", L"a"});
    none.list->SetCompare(nullptr);
    EXPECT_FALSE(none.list->SortRows(0, true));
    EXPECT_EQ((std::vector<std::wstring>{L"b", L"a"}), none.Names());
    EXPECT_EQ(-1, none.list->GetHeader().GetSortColumn());
}

// Texts of the kinds the lists sort: words in mixed case, Chinese, digits,
// punctuation, addresses and MACs in both cases, and repeats that differ in
// case only or not at all (so that ties show whether their order holds).
std::vector<std::wstring> RandomSortTexts(int count, uint32_t seed)
{
    uint32_t state = seed;
    auto next = [&state](uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    static const wchar_t kChinese[] =
        L"拦截类型攻击源机器名程序次数网关局域防护本机说明添加时间白名单";
    static const wchar_t kPunctuation[] = L" -_.,:;!?()[]{}'\"/\\@#$%&*+=~`|<>、，。（）";
    static const wchar_t* const kWords[] = {L"co-op", L"coop", L"Co-Op", L"it's", L"its",
                                            L"éclair", L"Eclair", L"straße", L"STRASSE", L""};
    std::vector<std::wstring> texts;
    wchar_t buffer[64];
    while (static_cast<int>(texts.size()) < count) {
        std::wstring text;
        switch (next(7)) {
        case 0:
            swprintf(buffer, 64, L"%u.%u.%u.%u", next(256), next(256), next(256), next(256));
            text = buffer;
            break;
        case 1:
            swprintf(buffer, 64,
                     next(2) ? L"%02X-%02X-%02X-%02X-%02X-%02X" : L"%02x-%02x-%02x-%02x-%02x-%02x",
                     next(256), next(256), next(256), next(256), next(256), next(256));
            text = buffer;
            break;
        case 2:
            text = kWords[next(sizeof kWords / sizeof kWords[0])];
            break;
        case 3:
            if (!texts.empty()) {  // a repeat, maybe in another case
                text = texts[next(static_cast<uint32_t>(texts.size()))];
                if (next(2))
                    for (wchar_t& c : text) c = static_cast<wchar_t>(towupper(c));
                break;
            }
            [[fallthrough]];
        default:
            for (int length = 1 + static_cast<int>(next(12)); length > 0; --length) {
                switch (next(5)) {
                case 0: text += static_cast<wchar_t>(L'a' + next(26)); break;
                case 1: text += static_cast<wchar_t>(L'A' + next(26)); break;
                case 2: text += static_cast<wchar_t>(L'0' + next(10)); break;
                case 3: text += kChinese[next(sizeof kChinese / sizeof kChinese[0] - 1)]; break;
                default:
                    text += kPunctuation[next(sizeof kPunctuation / sizeof kPunctuation[0] - 1)];
                }
            }
        }
        texts.push_back(text);
    }
    return texts;
}

// The name is the sort text of column 0; column 1 sorts by number.
const wchar_t* TestRowSortText(const _LVITEMDATA_BASE& row, int column)
{
    return column == 0 ? static_cast<const TestRow&>(row).name.c_str() : nullptr;
}

int g_compareCalls = 0;
int CountingCompare(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b, int column)
{
    ++g_compareCalls;
    return listtest::CompareTestRows(a, b, column);
}

// Sorting a text column through sort keys puts the rows in exactly the order
// that sorting with StrCmpIW puts them in, ties included, in both
// directions, and again after the texts changed; a column without sort
// texts still sorts with the comparison.
TEST_P(DVListView, SortKeysGiveExactlyTheOrderOfStrCmpIW)
{
    const std::vector<std::wstring> texts = RandomSortTexts(3000, 20261223);
    ListFixture plain(V6());
    ListFixture keyed(V6());
    plain.AddRows(texts);
    keyed.AddRows(texts);
    plain.list->SetCompare(&CountingCompare);
    keyed.list->SetCompare(&CountingCompare);
    keyed.list->SetSortText(&TestRowSortText);
    auto ids = [](const ListFixture& f) {
        std::vector<int> order;
        for (int i = 0; i < f.list->GetRowCount(); ++i)
            order.push_back(static_cast<const TestRow*>(f.list->GetRowData(i))->id);
        return order;
    };
    auto rename = [](ListFixture& f) {  // the same new names in both lists
        for (int i = 0; i < f.list->GetRowCount(); i += 3) {
            auto* row = static_cast<TestRow*>(f.list->GetRowData(i));
            row->name = row->name.empty() ? L"X" : row->name.substr(1);
        }
    };
    struct Step {
        int column;
        bool ascending;
        bool renameFirst;
    };
    const Step steps[] = {{0, true, false}, {0, false, false}, {1, true, false},
                          {0, true, true},  {1, false, false}, {0, false, true}};
    for (const Step& s : steps) {
        if (s.renameFirst) {
            rename(plain);
            rename(keyed);
        }
        ASSERT_EQ(ids(plain), ids(keyed)) << "the lists differ before the sort";
        ASSERT_TRUE(plain.list->SortRows(s.column, s.ascending));
        g_compareCalls = 0;
        ASSERT_TRUE(keyed.list->SortRows(s.column, s.ascending));
        const std::string step = "column " + std::to_string(s.column) +
                                 (s.ascending ? " up" : " down") +
                                 (s.renameFirst ? " after renaming" : "");
        if (s.column == 0)
            EXPECT_EQ(0, g_compareCalls) << step << ": compared without the keys";
        else
            EXPECT_GT(g_compareCalls, 0) << step;
        const std::vector<int> want = ids(plain), got = ids(keyed);
        const auto differ = std::mismatch(want.begin(), want.end(), got.begin());
        if (differ.first != want.end()) {
            const int row = static_cast<int>(differ.first - want.begin());
            ADD_FAILURE() << step << ": first difference at row " << row << ": "
                          << testing::PrintToString(plain.Names()[row]) << " against "
                          << testing::PrintToString(keyed.Names()[row]);
        }
    }
    EXPECT_EQ(keyed.list->GetHeader().GetSortColumn(), 0);
    EXPECT_FALSE(keyed.list->GetHeader().IsSortAscending());
}

// The indices of the rows in state (LVNI_SELECTED, LVNI_FOCUSED), as the
// control reports them.
std::vector<int> RowsIn(HWND list, UINT state)
{
    std::vector<int> rows;
    for (int i = -1; (i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM,
                                                        static_cast<WPARAM>(i), state))) >= 0;)
        rows.push_back(i);
    return rows;
}

// The numbers of the rows in the list's order.
std::vector<int64_t> Numbers(const ListFixture& f)
{
    std::vector<int64_t> numbers;
    for (int i = 0; i < f.list->GetRowCount(); ++i)
        numbers.push_back(static_cast<const TestRow*>(f.list->GetRowData(i))->number);
    return numbers;
}

// Rows that compare equal keep the order they were shown in, whichever the
// direction; the selected and focused rows are still the selected and
// focused ones after the sort, at their new places, and the keyboard moves
// on from there. Deleting a row above them keeps them too.
TEST_P(DVListView, SortingIsStableAndKeepsTheSelectedRows)
{
    for (DWORD style : {DWORD{LVS_SINGLESEL}, DWORD{0}}) {
        ListFixture f(V6(), 400, 300, style);
        const struct {
            const wchar_t* name;
            int64_t number;
        } rows[] = {{L"b", 1}, {L"a", 2}, {L"B", 3}, {L"A", 4}, {L"c", 5}, {L"a", 6}};
        for (const auto& r : rows) f.list->AddRow(new TestRow(f.nextId++, r.name, r.number));
        const bool multi = style == 0;
        // Row 3 selected and focused; in a multiple selection row 5 as well.
        f.Select(2);
        if (multi) {
            LVITEMW also = {};
            also.stateMask = also.state = LVIS_SELECTED;
            SendMessageW(f.listWindow, LVM_SETITEMSTATE, 4, reinterpret_cast<LPARAM>(&also));
        }
        struct Step {
            bool keyed;
            bool ascending;
            std::vector<int64_t> order;
        };
        const Step steps[] = {
            {false, true, {2, 4, 6, 1, 3, 5}},
            {false, false, {5, 1, 3, 2, 4, 6}},
            {true, true, {2, 4, 6, 1, 3, 5}},
            {true, false, {5, 1, 3, 2, 4, 6}},
        };
        for (const Step& s : steps) {
            const std::string name = std::string(multi ? "multiple" : "single") +
                                     (s.keyed ? ", keys" : "") + (s.ascending ? ", up" : ", down");
            f.list->SetSortText(s.keyed ? &TestRowSortText : nullptr);
            ASSERT_TRUE(f.list->SortRows(0, s.ascending)) << name;
            ASSERT_EQ(s.order, Numbers(f)) << name;
            const auto at = [&](int64_t number) {
                return static_cast<int>(std::find(s.order.begin(), s.order.end(), number) -
                                        s.order.begin());
            };
            std::vector<int> selected = {at(3)};
            if (multi) selected.push_back(at(5));
            std::sort(selected.begin(), selected.end());
            EXPECT_EQ(selected, RowsIn(f.listWindow, LVNI_SELECTED)) << name;
            EXPECT_EQ(std::vector<int>{at(3)}, RowsIn(f.listWindow, LVNI_FOCUSED)) << name;
        }
        // The order is 5 1 3 2 4 6 with row 3 at index 2: the down key goes
        // to row 2, below it.
        SendMessageW(f.listWindow, WM_KEYDOWN, VK_DOWN, 0);
        SendMessageW(f.listWindow, WM_KEYUP, VK_DOWN, 0);
        EXPECT_EQ(std::vector<int>{3}, RowsIn(f.listWindow, LVNI_FOCUSED));
        EXPECT_EQ(std::vector<int>{3}, RowsIn(f.listWindow, LVNI_SELECTED));
        // Deleting the first row moves the selection up with its row.
        ASSERT_TRUE(f.list->DeleteRow(0));
        EXPECT_EQ((std::vector<int64_t>{1, 3, 2, 4, 6}), Numbers(f));
        EXPECT_EQ(std::vector<int>{2}, RowsIn(f.listWindow, LVNI_SELECTED));
        EXPECT_EQ(2, static_cast<const TestRow*>(f.list->GetRowData(2))->number);
    }
}

const std::vector<std::wstring> kSearchRows = {L"alpha", L"beta", L"abc", L"gamma",
                                               L"Abd",   L"bat",  L"adz"};

TEST_P(DVListView, TypeAheadExtendsWithinThePauseAndStartsAfterTheSelectionAfterOne)
{
    struct Key {
        DWORD afterMs;  // since the key before
        wchar_t c;
        int selected;   // afterwards
    };
    struct TypingCase {
        const char* name;
        int selectedFirst;
        std::vector<Key> keys;
    };
    const TypingCase cases[] = {
        // "a" from the row after the selection; "ab" and "abd" within the
        // pause from the selected row itself (500 ms is still within).
        {"a, b, d quickly", 0, {{1000, L'a', 2}, {100, L'b', 2}, {500, L'd', 4}}},
        // A repeated "a" after a pause goes on to the next "a" row, and
        // wraps to the top.
        {"a, pause, a", 2, {{1000, L'a', 4}, {501, L'a', 6}, {501, L'a', 0}}},
        {"b, a, t without a selection", -1, {{1000, L'b', 1}, {10, L'a', 5}, {10, L't', 5}}},
        {"no match keeps the selection", 1, {{1000, L'z', 1}}},
        {"case is ignored", 4, {{1000, L'A', 6}}},
        {"control keys are ignored", 0, {{1000, L'a', 2}, {10, L'\b', 2}, {10, L'd', 6}}},
    };
    uitest::TestClock clock;
    for (const TypingCase& c : cases) {
        ListFixture f(V6());
        f.AddRows(kSearchRows);
        f.Select(c.selectedFirst);
        int step = 0;
        for (const Key& k : c.keys) {
            Type(clock, f, k.afterMs, k.c);
            EXPECT_EQ(k.selected, f.Selected()) << c.name << ", key " << step;
            ++step;
        }
    }
}

TEST_P(DVListView, TypeAheadScrollsTheRowFoundIntoViewAndSurvivesLongTyping)
{
    uitest::TestClock clock;
    ListFixture f(V6());
    std::vector<std::wstring> names(60, L"row");
    names[50] = L"zulu";
    f.AddRows(names);
    Type(clock, f, 1000, L'z');
    ASSERT_EQ(50, f.Selected());
    RECT client, row = ItemRect(f.listWindow, 50);
    GetClientRect(f.listWindow, &client);
    EXPECT_GE(row.top, HeaderHeight(f.Header()));
    EXPECT_LE(row.bottom, client.bottom);
    const int focused = static_cast<int>(SendMessageW(f.listWindow, LVM_GETNEXTITEM,
                                                      static_cast<WPARAM>(-1), LVNI_FOCUSED));
    EXPECT_EQ(50, focused);

    // Far more characters than the search text holds, then a fresh search.
    for (int i = 0; i < 400; ++i) Type(clock, f, 1, L'z');
    EXPECT_EQ(50, f.Selected());
    Type(clock, f, 1000, L'r');
    EXPECT_EQ(51, f.Selected());
}

TEST_P(DVListView, FindRowByPrefixWrapsAroundAndSelectsOnlyWhenAsked)
{
    ListFixture f(V6());
    f.AddRows(kSearchRows);
    f.Select(3);
    struct FindCase {
        const wchar_t* text;
        int start;
        int found;
    };
    const FindCase cases[] = {
        {L"b", 0, 1},  {L"b", 1, 1},   {L"b", 2, 5},  {L"b", 6, 1},   {L"B", 6, 1},
        {L"b", -3, 1}, {L"b", 99, 1},  {L"ad", 0, 6}, {L"alphas", 0, -1},
        {L"", 0, -1},  {L"q", 0, -1},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(c.found, f.list->FindRowByPrefix(c.text, c.start, false))
            << "\"" << testing::PrintToString(std::wstring(c.text)) << "\" from " << c.start;
    }
    EXPECT_EQ(-1, f.list->FindRowByPrefix(nullptr, 0, false));
    EXPECT_EQ(3, f.Selected()) << "a search without select changed the selection";

    EXPECT_EQ(5, f.list->FindRowByPrefix(L"ba", 0, true));
    EXPECT_EQ(5, f.Selected());
}

TEST(DVListViewRow, MatchesAPrefixOfItsSearchKeyWithoutRegardToCase)
{
    struct PrefixCase {
        const wchar_t* key;
        const wchar_t* text;
        bool matches;
    };
    const PrefixCase cases[] = {
        {L"notepad", L"note", true}, {L"notepad", L"NOTE", true}, {L"NotePad", L"notepad", true},
        {L"notepad", L"", false},    {L"notepad", L"otep", false}, {L"note", L"notepad", false},
        {L"", L"a", false},          {L"", L"", false},           {L"jishiben", L"jsb", false},
    };
    for (const PrefixCase& c : cases) {
        TestRow row(0, c.key, 0);
        EXPECT_EQ(c.matches, row.MatchesPrefix(c.text))
            << testing::PrintToString(std::wstring(c.key)) << " / "
            << testing::PrintToString(std::wstring(c.text));
    }
    TestRow row(0, L"x", 0);
    EXPECT_FALSE(row.MatchesPrefix(nullptr));
    TestRow::Destroyed().clear();
}

TEST(DVListViewRow, ALongSearchKeyIsCutToWhatFitsWithoutSplittingAPair)
{
    TestRow row(0, L"", 0);
    const std::wstring longKey(150, L'k');
    row.SetSearchKey(longKey.c_str());
    EXPECT_EQ(std::wstring(_LVITEMDATA_BASE::kSearchKeyLength - 1, L'k'), row.GetSearchKey());

    // A pair that would end at the limit is left out whole.
    std::wstring paired(_LVITEMDATA_BASE::kSearchKeyLength - 2, L'k');
    paired += L"\xD83D\xDE00";
    row.SetSearchKey(paired.c_str());
    EXPECT_EQ(std::wstring(_LVITEMDATA_BASE::kSearchKeyLength - 2, L'k'), row.GetSearchKey());

    row.SetSearchKey(nullptr);
    EXPECT_STREQ(L"", row.GetSearchKey());
    TestRow::Destroyed().clear();
}

// Puts the real pointer on a screen point and presses the left button, as
// the user would.
void ClickAtScreen(POINT pt)
{
    SetCursorPos(pt.x, pt.y);
    INPUT input[2] = {};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].type = INPUT_MOUSE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

TEST_P(DVListView, TheRightmostEighteenPixelsAnswerAsTheScrollBarAndNeverSelect)
{
    // Columns across the whole width, so that every point of the row is in one.
    ListFixture f(V6(), 400, 300, LVS_SINGLESEL, false);
    f.list->columns = {{L"Name", 200, LVCFMT_LEFT}, {L"Number", 200, LVCFMT_LEFT}};
    f.SetUp(listtest::Skin().bmpListHeader, listtest::Skin().bmpSortArrows);
    f.AddRows({L"r0", L"r1", L"r2"});
    RECT window;
    GetWindowRect(f.listWindow, &window);
    const RECT row0 = ItemRect(f.listWindow, 0);
    const int rowY = window.top + (row0.top + row0.bottom) / 2;

    struct HitCase {
        int fromRight;  // the point's x is window.right − fromRight
        int y;
        LRESULT hit;
    };
    const HitCase cases[] = {
        {1, rowY, HTVSCROLL},
        {18, rowY, HTVSCROLL},
        {19, rowY, HTCLIENT},
        {200, rowY, HTCLIENT},
        {5, window.top + 5, HTVSCROLL},  // over the header too
    };
    for (const HitCase& c : cases) {
        EXPECT_EQ(c.hit, SendMessageW(f.listWindow, WM_NCHITTEST, 0,
                                      MAKELPARAM(window.right - c.fromRight, c.y)))
            << c.fromRight << " pixels from the right";
    }

    // Real clicks through the system's input, on a list without and with a
    // scroll bar. A click in the strip selects nothing and leaves the mouse
    // free; beside it the row is selected.
    struct ClickCase {
        int rows;
        int fromRight;
        int selected;
    };
    const ClickCase clicks[] = {{3, 10, -1}, {3, 18, -1}, {3, 25, 0},
                                {60, 18, -1}, {60, 8, -1}, {60, 25, 0}};
    for (const ClickCase& c : clicks) {
        if (f.list->GetRowCount() != c.rows) {
            f.list->DeleteAllRows();
            f.AddRows(std::vector<std::wstring>(c.rows, L"row"));
        }
        const bool scrollBar = (GetWindowLongW(f.listWindow, GWL_STYLE) & WS_VSCROLL) != 0;
        ASSERT_EQ(c.rows > 5, scrollBar) << c.rows << " rows";
        SendMessageW(f.listWindow, LVM_ENSUREVISIBLE, 0, FALSE);
        f.Select(-1);
        f.list->mouseMessages.clear();
        ClickAtScreen({window.right - c.fromRight, rowY});
        ASSERT_TRUE(uitest::PumpUntil([&] {
            for (UINT m : f.list->mouseMessages)
                if (m == WM_LBUTTONUP || m == WM_NCLBUTTONDOWN) return true;
            return false;
        })) << "the click at " << c.fromRight << " pixels from the right did not arrive";
        uitest::PumpPending();
        const std::string where = std::to_string(c.rows) + " rows, click " +
                                  std::to_string(c.fromRight) + " pixels from the right";
        EXPECT_EQ(c.selected, f.Selected()) << where;
        EXPECT_NE(f.listWindow, GetCapture()) << where << ": the list kept the mouse";
    }
}

// Where the list shows a horizontal scroll bar, the strip at the right edge
// is that bar's: its right arrow answers as the bar and a real click on it
// scrolls the list.
TEST_P(DVListView, TheRightArrowOfTheHorizontalScrollBarStillScrolls)
{
    ListFixture f(V6(), 400, 300, LVS_SINGLESEL, false);
    f.list->columns = {{L"Name", 400, LVCFMT_LEFT}, {L"Number", 400, LVCFMT_LEFT}};
    f.SetUp(listtest::Skin().bmpListHeader, listtest::Skin().bmpSortArrows);
    f.AddRows({L"r0", L"r1", L"r2"});
    const LONG style = GetWindowLongW(f.listWindow, GWL_STYLE);
    ASSERT_TRUE(style & WS_HSCROLL) << "the columns are wider than the list";
    ASSERT_FALSE(style & WS_VSCROLL) << "three rows need no vertical bar";
    SCROLLBARINFO bar = {};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetScrollBarInfo(f.listWindow, OBJID_HSCROLL, &bar));
    // The right arrow: the last bar-high square of the bar.
    const int arrowSize = bar.rcScrollBar.bottom - bar.rcScrollBar.top;
    const POINT arrow = {bar.rcScrollBar.right - arrowSize / 2,
                         (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2};
    RECT window;
    GetWindowRect(f.listWindow, &window);
    ASSERT_LE(window.right - arrow.x, 18) << "the arrow lies in the strip";
    EXPECT_EQ(HTHSCROLL, SendMessageW(f.listWindow, WM_NCHITTEST, 0, MAKELPARAM(arrow.x, arrow.y)));

    ASSERT_EQ(0, GetScrollPos(f.listWindow, SB_HORZ));
    f.list->mouseMessages.clear();
    ClickAtScreen(arrow);
    EXPECT_TRUE(uitest::PumpUntil([&] { return GetScrollPos(f.listWindow, SB_HORZ) > 0; }))
        << "the click on the right arrow did not scroll";
    EXPECT_NE(f.listWindow, GetCapture()) << "the list kept the mouse";
}

// Moves the real mouse pointer, as the user would.
void MoveMouseTo(POINT pt)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = (pt.x * 65535) / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = (pt.y * 65535) / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(INPUT));
}

// A button press as the control sees it from the user: the release is
// already queued when the press arrives (the control may wait for it).
void Press(HWND hwnd, UINT down, UINT up, WPARAM keys, LPARAM at)
{
    PostMessageW(hwnd, up, 0, at);
    SendMessageW(hwnd, down, keys, at);
    uitest::PumpPending();
}

TEST_P(DVListView, TheHotRowFollowsTheMouseAndClearsWhenItLeaves)
{
    const POINT away = {5, 1000};
    MoveMouseTo(away);
    ListFixture f(V6());
    f.AddRows({L"r0", L"r1", L"r2"});
    uitest::PumpPending();
    auto at = [&](int item) {
        const RECT rc = ItemRect(f.listWindow, item);
        return MAKELPARAM(100, (rc.top + rc.bottom) / 2);
    };
    EXPECT_EQ(-1, f.list->GetHotRow());

    // The real pointer over row 1, then away from the list.
    POINT over = {100, HIWORD(at(1))};
    ClientToScreen(f.listWindow, &over);
    MoveMouseTo(over);
    ASSERT_TRUE(uitest::PumpUntil([&] { return f.list->GetHotRow() == 1; }))
        << "the hot row did not follow the pointer";
    EXPECT_GE(f.list->mouseMoveHooks, 1);
    TRACKMOUSEEVENT query = {sizeof query, TME_QUERY, nullptr, 0};
    TrackMouseEvent(&query);
    EXPECT_TRUE((query.dwFlags & TME_LEAVE) && query.hwndTrack == f.listWindow)
        << "the list does not track the mouse leaving";
    MoveMouseTo(away);
    EXPECT_TRUE(uitest::PumpUntil([&] { return f.list->GetHotRow() == -1; }))
        << "the hot row stayed after the mouse left";

    SendMessageW(f.listWindow, WM_MOUSEMOVE, 0, at(2));
    EXPECT_EQ(2, f.list->GetHotRow());
    SendMessageW(f.listWindow, WM_MOUSEMOVE, 0, MAKELPARAM(100, 290));  // below the rows
    EXPECT_EQ(-1, f.list->GetHotRow());

    // The buttons update it too, and still reach the control, which selects.
    f.list->lButtonDownHooks = f.list->lButtonUpHooks = 0;
    Press(f.listWindow, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, at(0));
    EXPECT_EQ(0, f.list->GetHotRow());
    EXPECT_EQ(0, f.Selected());
    EXPECT_EQ(1, f.list->lButtonDownHooks);
    SendMessageW(f.listWindow, WM_LBUTTONUP, 0, at(1));
    EXPECT_EQ(1, f.list->GetHotRow());
    EXPECT_GE(f.list->lButtonUpHooks, 1);

    // Hooks that claim the mouse keep the hot row; the control still sees
    // the buttons.
    f.list->hooksClaim = true;
    f.list->SetHotRow(7);
    SendMessageW(f.listWindow, WM_MOUSEMOVE, 0, at(1));
    Press(f.listWindow, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, at(2));
    EXPECT_EQ(7, f.list->GetHotRow());
    EXPECT_EQ(2, f.Selected());

    Press(f.listWindow, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, at(1));
    EXPECT_EQ(1, f.list->rButtonDownHooks);
    EXPECT_EQ(1, f.Selected()) << "the right button did not reach the control";
}

struct Colours {
    COLORREF normal = RGB(200, 40, 40), selected = RGB(40, 40, 200), kind1 = RGB(40, 160, 40),
             kind2 = RGB(160, 160, 0);
};

TEST_P(DVListView, PaintsEachRowOnTheBackgroundOfItsKindOrSelection)
{
    const Colours colours;
    GdiObject<HBITMAP> normal(listtest::MakeSolidBitmap(5, 63, colours.normal));
    GdiObject<HBITMAP> selected(listtest::MakeSolidBitmap(5, 63, colours.selected));
    GdiObject<HBITMAP> kind1(listtest::MakeSolidBitmap(5, 63, colours.kind1));
    GdiObject<HBITMAP> kind2(listtest::MakeSolidBitmap(5, 63, colours.kind2));

    ListFixture f(V6());
    f.list->SetRowBackgrounds(normal, selected, kind1, kind2);
    struct RowCase {
        int kind;
        bool selected;
        COLORREF colour;
    };
    const RowCase rows[] = {
        {0, false, colours.normal}, {1, false, colours.kind1},  {2, false, colours.kind2},
        {7, false, colours.normal}, {2, true, colours.selected},
    };
    for (const RowCase& r : rows) {
        auto* row = new TestRow(f.nextId++, L"", 0);
        row->m_nRowKind = r.kind;
        f.list->AddRow(row);
    }
    f.Select(4);
    f.list->drawn.clear();
    const uitest::Capture cap = uitest::CaptureWindow(f.listWindow);
    ASSERT_GT(cap.width, 0);
    for (int i = 0; i < 5; ++i) {
        const RECT rc = ItemRect(f.listWindow, i);
        if (rc.bottom > cap.height) break;
        const RECT inside = {rc.left + 2, rc.top + 1, rc.right - 2, rc.bottom - 1};
        EXPECT_EQ(1.0, cap.Share(inside, uitest::Rgb(rows[i].colour)))
            << "row " << i << " (kind " << rows[i].kind << ")";
    }
    // Below the rows: white.
    const RECT last = ItemRect(f.listWindow, 4);
    if (last.bottom + 4 < cap.height) {
        const RECT below = {0, last.bottom, cap.width, cap.height};
        EXPECT_EQ(1.0, cap.Share(below, 0xFFFFFF));
    }
    // The content hook saw each visible row with its record and state.
    ASSERT_FALSE(f.list->drawn.empty());
    for (const auto& d : f.list->drawn) {
        EXPECT_EQ(f.list->GetRowData(d.item), d.row) << "row " << d.item;
        EXPECT_EQ(d.item == 4, (d.itemState & ODS_SELECTED) != 0) << "row " << d.item;
        // Wine hands over the row moved 2 pixels to the right.
        const RECT item = ItemRect(f.listWindow, d.item);
        EXPECT_EQ(item.top, d.rcRow.top) << "row " << d.item;
        EXPECT_EQ(item.bottom, d.rcRow.bottom) << "row " << d.item;
        EXPECT_NEAR(item.left, d.rcRow.left, 2) << "row " << d.item;
    }

    // No images: the rows stay white.
    f.list->SetRowBackgrounds(nullptr, nullptr, nullptr, nullptr);
    const uitest::Capture white = uitest::CaptureWindow(f.listWindow);
    const RECT row0 = ItemRect(f.listWindow, 0);
    EXPECT_EQ(1.0, white.Share(row0, 0xFFFFFF));
}

TEST_P(DVListView, EraseBackgroundErasesNothing)
{
    ListFixture f(V6());
    f.AddRows({L"r0"});
    GdiObject<HBITMAP> bitmap(listtest::MakeSolidBitmap(400, 300, RGB(1, 2, 3)));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(0, SendMessageW(f.listWindow, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
    EXPECT_EQ(RGB(1, 2, 3), GetPixel(dc, 100, 100));
    SelectObject(dc, old);
    DeleteDC(dc);
}

// The box of the pixels in rc that are not white; empty when there are none.
RECT InkBox(const uitest::Capture& cap, const RECT& rc)
{
    return cap.InkBox(rc, [](int) { return 0xFFFFFFu; });
}

TEST_P(DVListView, CellTextIsInsetAndPlacedForOneLineInTheRowAndCutWithAnEllipsis)
{
    struct TextCase {
        const wchar_t* text;
        int rowHeight;
    };
    const TextCase cases[] = {
        {L"WWW", 47}, {L"WWW", 60}, {L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 47},
    };
    for (const TextCase& c : cases) {
        ListFixture f(V6(), 400, 300, LVS_SINGLESEL, true, c.rowHeight);
        f.list->SetRowBackgrounds(nullptr, nullptr, nullptr, nullptr);
        f.list->drawNames = true;
        f.AddRows({c.text});
        const RECT row = ItemRect(f.listWindow, 0);
        ASSERT_EQ(c.rowHeight, row.bottom - row.top) << "the row height was not taken";
        const RECT cell = f.list->GetCellRect(0, 0);
        const uitest::Capture cap = uitest::CaptureWindow(f.listWindow);
        const RECT ink = InkBox(cap, row);
        ASSERT_FALSE(IsRectEmpty(&ink)) << "no text drawn";
        const int top = row.top + (c.rowHeight - CDVListView::kDefaultTextHeight) / 2;
        EXPECT_GE(ink.left, cell.left + 4);
        EXPECT_LE(ink.left, cell.left + 6);
        EXPECT_LE(ink.right, cell.right - 4) << "text runs into the next cell";
        EXPECT_GE(ink.top, top);
        EXPECT_LE(ink.bottom, top + CDVListView::kDefaultTextHeight);
    }
}

TEST_P(DVListView, ColumnZerosCellEndsAtItsOwnRightEdge)
{
    ListFixture f(V6());
    f.AddRows({L"r0", L"r1"});
    const RECT row = ItemRect(f.listWindow, 1);
    const RECT cell0 = f.list->GetCellRect(1, 0);
    const RECT cell1 = f.list->GetCellRect(1, 1);
    EXPECT_EQ((std::vector<LONG>{0, row.top, 120, row.bottom}),
              (std::vector<LONG>{cell0.left, cell0.top, cell0.right, cell0.bottom}));
    EXPECT_EQ((std::vector<LONG>{120, row.top, 220, row.bottom}),
              (std::vector<LONG>{cell1.left, cell1.top, cell1.right, cell1.bottom}));
    const RECT none = f.list->GetCellRect(5, 0);
    EXPECT_TRUE(IsRectEmpty(&none));
}

// The cells a row's drawing asks for are the control's own answers for
// that row and column, in every paint: after a column was widened and after
// the list was scrolled both ways, and in the paint that first shows rows
// added while redrawing was off.
TEST_P(DVListView, CellsAskedForWhileRowsAreDrawnAreTheControlsAnswers)
{
    ListFixture f(V6(), 300, 260, LVS_SINGLESEL, false);
    f.list->columns = {{L"Name", 120, LVCFMT_LEFT}, {L"Number", 100, LVCFMT_RIGHT},
                       {L"Note", 150, LVCFMT_LEFT}};
    f.SetUp(listtest::Skin().bmpListHeader, listtest::Skin().bmpSortArrows);
    std::vector<std::wstring> names;
    for (int i = 0; i < 30; ++i) names.push_back(L"row " + std::to_wstring(i));
    f.list->recordCells = true;
    {
        CDVListView::UpdateScope update(*f.list);
        f.AddRows(names);
    }
    struct Step {
        const char* what;
        void (*change)(HWND list);
    };
    const Step steps[] = {
        {"the first paint after the rows came", nullptr},
        {"column 0 widened", [](HWND list) { SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, 170); }},
        {"scrolled right", [](HWND list) { SendMessageW(list, LVM_SCROLL, 60, 0); }},
        {"scrolled down", [](HWND list) { SendMessageW(list, LVM_SCROLL, 0, 200); }},
        {"column 1 narrowed", [](HWND list) { SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, 60); }},
    };
    for (const Step& step : steps) {
        if (step.change) {
            f.list->cellsSeen.clear();
            f.list->columnCountsSeen.clear();
            step.change(f.listWindow);
            InvalidateRect(f.listWindow, nullptr, FALSE);
        }
        UpdateWindow(f.listWindow);
        const auto cells = f.list->cellsSeen;
        ASSERT_GE(cells.size(), 2 * f.list->columns.size())
            << step.what << ": fewer than two rows drawn";
        for (int count : f.list->columnCountsSeen) EXPECT_EQ(3, count) << step.what;
        for (const listtest::TestList::CellSeen& seen : cells) {
            const RECT asked = f.list->GetCellRect(seen.item, seen.column);
            EXPECT_TRUE(EqualRect(&asked, &seen.cell))
                << step.what << ": row " << seen.item << " column " << seen.column << " drawn in "
                << seen.cell.left << "," << seen.cell.top << "," << seen.cell.right << ","
                << seen.cell.bottom << ", the control says " << asked.left << "," << asked.top
                << "," << asked.right << "," << asked.bottom;
        }
    }
}

TEST_P(DVListView, APaintHookThatClaimsThePaintingReplacesIt)
{
    ListFixture f(V6());
    f.AddRows({L"r0", L"r1"});
    for (bool claims : {false, true}) {
        f.list->paintHookClaims = claims;
        f.list->paintHooks = 0;
        f.list->drawn.clear();
        InvalidateRect(f.listWindow, nullptr, TRUE);
        UpdateWindow(f.listWindow);
        EXPECT_EQ(1, f.list->paintHooks);
        EXPECT_EQ(claims, f.list->drawn.empty()) << (claims ? "claimed" : "not claimed");
        RECT update = {};
        EXPECT_FALSE(GetUpdateRect(f.listWindow, &update, FALSE)) << "left invalid";
    }
}

// Painting makes its off-screen bitmaps, contexts and pens anew each time
// and must release them all: 1,000 paints of list and header leave the
// process's GDI objects as they were.
TEST_P(DVListView, RepeatedPaintingLeavesNoGdiObjectBehind)
{
    struct PaintCase {
        const char* name;
        HBITMAP sortArrows;
    };
    const PaintCase cases[] = {
        {"with the arrow image", listtest::Skin().bmpSortArrows},
        {"with the drawn triangle", nullptr},
    };
    for (const PaintCase& c : cases) {
        ListFixture f(V6(), 400, 300, LVS_SINGLESEL, false);
        f.SetUp(listtest::Skin().bmpListHeader, c.sortArrows);
        f.list->drawNames = true;
        f.AddRows({L"one", L"two", L"three", L"four", L"five", L"six", L"seven"});
        f.Select(1);
        f.list->SortRows(0, true);
        auto paint = [&] {
            InvalidateRect(f.listWindow, nullptr, TRUE);
            InvalidateRect(f.Header(), nullptr, TRUE);
            UpdateWindow(f.listWindow);
            UpdateWindow(f.Header());
        };
        paint();
        uitest::PumpPending();
        f.list->drawn.clear();
        const uitest::ResourceCounts before = uitest::CountResources();
        for (int i = 0; i < 1000; ++i) paint();
        const uitest::ResourceCounts after = uitest::CountResources();
        EXPECT_GE(f.list->drawn.size(), 1000u * 5) << c.name << ": the rows were not painted";
        EXPECT_EQ(before.gdiObjects, after.gdiObjects) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, DVListView, testing::Values(false, true), listtest::ControlsVersionName);

}  // namespace
