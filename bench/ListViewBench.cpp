// Times the owner-drawn list base with 100,000 rows on a real list view
// (common controls 6 from the page module's manifest): appending the rows,
// sorting them by a text column and by a numeric column, and painting one
// screenful. Prints figures, and the append and paint beside the goal of
// the log dialog's first screen, which they are part of.
//
// The list is an owner-data list: it keeps and sorts its rows itself and
// tells the control only their number. The text sort runs twice: with a
// StrCmpIW per comparison, and through the list's sort keys (one
// LCMapStringW per row). For reference the same rows are also sorted by
// std::sort and by the common controls' pointer-array sort (which a list
// view with its own items sorts them with), and the pointer-array sort is
// timed alone on numbers in order, at random and reversed.
//
// Next to the list's own sort, in the same run and on the same rows, runs
// the comparison that finds both rows by their item data first, on a list
// view that holds them as its items' data (LVM_FINDITEM with LVFI_PARAM,
// then LVM_GETITEM): each call costs a walk over the list, so it is
// measured on fewer rows and the ratio is given at that size, with an
// estimate for 100,000 rows.
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "PageModule.h"
#include "controls/DVListView.h"
#include "controls/SkinRes.h"
#include "frame/ActivationContext.h"
#include "dll/PageModule.h"
#include "toolkit/WindowImpl.h"

namespace {

constexpr int kRows = 100000;
constexpr int kNaiveRows = 2000;
constexpr int kUnbatchedRows = 50;
constexpr int kListWidth = 620;
constexpr int kListHeight = 500;  // the header and ten rows of 48 pixels
constexpr int kPaints = 200;

// A row as the log list has them: a text, a count and its text.
struct BenchRow : _LVITEMDATA_BASE {
    std::wstring name;
    int64_t count = 0;
    std::wstring countText;
    std::wstring note;

    bool IsSameRow(const _LVITEMDATA_BASE& other) const override
    {
        return StrCmpIW(name.c_str(), static_cast<const BenchRow&>(other).name.c_str()) == 0;
    }
    bool TakeOverValues(const _LVITEMDATA_BASE& other, int) override
    {
        const BenchRow& from = static_cast<const BenchRow&>(other);
        name = from.name;
        count = from.count;
        countText = from.countText;
        note = from.note;
        TakeOverBaseValues(other);
        return true;
    }
};

enum BenchColumn { kColumnName = 0, kColumnCount = 1, kColumnNote = 2 };

int CompareBenchRows(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b, int column)
{
    const BenchRow& x = static_cast<const BenchRow&>(a);
    const BenchRow& y = static_cast<const BenchRow&>(b);
    switch (column) {
    case kColumnName:
        return StrCmpIW(x.name.c_str(), y.name.c_str());
    case kColumnCount:
        return x.count < y.count ? -1 : x.count > y.count ? 1 : 0;
    default:
        return 0;
    }
}

const wchar_t* BenchSortText(const _LVITEMDATA_BASE& row, int column)
{
    return column == kColumnName ? static_cast<const BenchRow&>(row).name.c_str() : nullptr;
}

class BenchList : public CDVListView {
public:
    BenchList()
    {
        m_pfnCompare = &CompareBenchRows;
        m_nRowHeight = 48;
    }
    // Whether the text column sorts through sort keys.
    void UseSortKeys(bool use) { m_pfnSortText = use ? &BenchSortText : nullptr; }
    int paintedRows = 0;

protected:
    void InitColumns() override
    {
        const struct {
            const wchar_t* title;
            int width;
            int format;
        } columns[] = {{L"名称", 240, LVCFMT_LEFT},
                       {L"次数", 100, LVCFMT_RIGHT},
                       {L"说明", 260, LVCFMT_LEFT}};
        int index = 0;
        for (const auto& c : columns) InsertTextColumn(index++, c.title, c.width, c.format);
    }

    void DrawRowContent(HDC dc, int item, const RECT&, UINT, UINT, _LVITEMDATA_BASE* data,
                        const DRAWITEMSTRUCT&) override
    {
        const BenchRow* row = static_cast<const BenchRow*>(data);
        if (!row) return;
        ++paintedRows;
        HGDIOBJ old = SelectObject(dc, GetSkinRes().font12);
        SetTextColor(dc, 0x000000);
        DrawCellText(row->name.c_str(), dc, GetCellRect(item, kColumnName), DT_LEFT);
        DrawCellText(row->countText.c_str(), dc, GetCellRect(item, kColumnCount), DT_CENTER);
        DrawCellText(row->note.c_str(), dc, GetCellRect(item, kColumnNote), DT_LEFT);
        SelectObject(dc, old);
    }
};

// The dialog's part: row height and row drawing.
class BenchHost
    : public CWindowImpl<BenchHost, CWindow, CWinTraits<WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN>> {
public:
    BEGIN_MSG_MAP(BenchHost)
        MESSAGE_HANDLER(WM_MEASUREITEM, OnMeasureItem)
        MESSAGE_HANDLER(WM_DRAWITEM, OnDrawItem)
    END_MSG_MAP()

    BenchList* list = nullptr;

private:
    LRESULT OnMeasureItem(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = list->GetRowHeight();
        return TRUE;
    }
    LRESULT OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        list->DrawRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
};

// The same pseudo-random rows in every run.
class Rows {
public:
    explicit Rows(uint32_t seed) : m_state(seed) {}

    BenchRow* Next()
    {
        auto* row = new BenchRow;
        const int length = 6 + static_cast<int>(Random() % 10);
        for (int i = 0; i < length; ++i) {
            const wchar_t letter = static_cast<wchar_t>(L'a' + Random() % 26);
            row->name += (Random() % 4 == 0) ? static_cast<wchar_t>(letter - L'a' + L'A') : letter;
        }
        row->count = static_cast<int64_t>(Random() % 1000000);
        row->countText = std::to_wstring(row->count);
        row->note = L"来自 " + row->name + L" 的记录";
        row->SetSearchKey(row->name.c_str());
        return row;
    }

private:
    uint32_t Random()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    uint32_t m_state;
};

// The same comparisons without the list view: the rows' pointers sorted by
// std::sort, and by the common controls' own pointer-array sort, which the
// list view sorts its items with.
struct PlainSorts {
    double stdSort = 0;
    double dpaSort = 0;
};

int CALLBACK CompareDpaItems(void* a, void* b, LPARAM column)
{
    return CompareBenchRows(*static_cast<const BenchRow*>(a), *static_cast<const BenchRow*>(b),
                            static_cast<int>(column));
}

PlainSorts TimePlainSorts(int column)
{
    Rows rows(12345);
    std::vector<std::unique_ptr<BenchRow>> owned;
    std::vector<BenchRow*> pointers;
    for (int i = 0; i < kRows; ++i) {
        owned.emplace_back(rows.Next());
        pointers.push_back(owned.back().get());
    }
    PlainSorts result;
    HDPA dpa = DPA_Create(kRows);
    for (BenchRow* row : pointers) DPA_InsertPtr(dpa, DA_LAST, row);
    double start = Now();
    std::sort(pointers.begin(), pointers.end(), [column](const BenchRow* a, const BenchRow* b) {
        return CompareBenchRows(*a, *b, column) < 0;
    });
    result.stdSort = Now() - start;
    start = Now();
    DPA_Sort(dpa, &CompareDpaItems, column);
    result.dpaSort = Now() - start;
    DPA_Destroy(dpa);
    return result;
}

// The pointer-array sort alone, with the cheapest comparison, on pointers
// already in order, in random order and in reverse order: what it costs to
// move the items, whatever the comparison costs.
int CALLBACK CompareAsNumbers(void* a, void* b, LPARAM)
{
    const uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

void PrintDpaMoves()
{
    std::printf("  DPA_Sort of %d numbers, cheapest comparison:", kRows);
    const char* const orders[] = {"in order", "random", "reversed"};
    uint32_t state = 1;
    for (int order = 0; order < 3; ++order) {
        HDPA dpa = DPA_Create(kRows);
        for (int i = 0; i < kRows; ++i) {
            state = state * 1664525u + 1013904223u;
            const uintptr_t value = order == 0 ? i : order == 1 ? state >> 4 : kRows - i;
            DPA_InsertPtr(dpa, DA_LAST, reinterpret_cast<void*>(value + 1));
        }
        const double start = Now();
        DPA_Sort(dpa, &CompareAsNumbers, 0);
        std::printf(" %s %.1f ms%s", orders[order], (Now() - start) * 1e3, order < 2 ? "," : "\n");
        DPA_Destroy(dpa);
    }
}

// The comparison that looks both rows up again on every call, on a plain
// report list whose items carry the rows as their data.
struct LookUpContext {
    HWND list = nullptr;
    int column = 0;
    long comparisons = 0;
    long missing = 0;  // look-ups that found no row while the list was sorting
};

const BenchRow* LookUp(LookUpContext* context, LPARAM data)
{
    LVFINDINFOW find = {};
    find.flags = LVFI_PARAM;
    find.lParam = data;
    const int index = static_cast<int>(SendMessageW(context->list, LVM_FINDITEMW,
                                                    static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>(&find)));
    if (index < 0) {
        ++context->missing;
        return nullptr;
    }
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    SendMessageW(context->list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return reinterpret_cast<const BenchRow*>(item.lParam);
}

int CALLBACK CompareByLookUp(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    auto* context = reinterpret_cast<LookUpContext*>(lParamSort);
    ++context->comparisons;
    const BenchRow* a = LookUp(context, lParam1);
    const BenchRow* b = LookUp(context, lParam2);
    return a && b ? CompareBenchRows(*a, *b, context->column) : 0;
}

// Sorts kNaiveRows rows from the usual seed on a plain list view with the
// look-up comparison; returns the seconds it took.
double TimeLookUpSort(int column, LookUpContext* context)
{
    Rows rows(12345);
    std::vector<std::unique_ptr<BenchRow>> owned;
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | LVS_REPORT, 0, 0, kListWidth,
                                kListHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    LVCOLUMNW header = {};
    header.mask = LVCF_WIDTH;
    header.cx = 200;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&header));
    for (int i = 0; i < kNaiveRows; ++i) {
        owned.emplace_back(rows.Next());
        LVITEMW item = {};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        item.lParam = reinterpret_cast<LPARAM>(owned.back().get());
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    context->list = list;
    context->column = column;
    const double start = Now();
    SendMessageW(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(context),
                 reinterpret_cast<LPARAM>(&CompareByLookUp));
    const double seconds = Now() - start;
    DestroyWindow(list);
    return seconds;
}

// Whether controls made inside the page module's activation context are
// the version 6 ones (only they answer BCM_GETIDEALSIZE).
bool ListViewIsVersion6()
{
    ActivationContextScope controls6(PageModuleContext().instance);
    HWND button = CreateWindowExW(0, L"BUTTON", L"probe", WS_POPUP, 0, 0, 50, 20, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    SIZE ideal = {};
    const bool v6 = SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) != 0;
    DestroyWindow(button);
    return v6;
}

// A list in a host window, filled with count rows from the same seed.
struct Bench {
    // Fills the list inside one update unless batched is false.
    Bench(int count, double* insertSeconds, bool batched = true)
    {
        host.list = &list;
        const RECT rc = {0, 0, kListWidth, kListHeight};
        host.Create(nullptr, rc, L"list bench", 0, WS_EX_TOOLWINDOW);
        {
            ActivationContextScope controls6(PageModuleContext().instance);
            window = CreateWindowExW(0, WC_LISTVIEWW, L"",
                                     WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED |
                                         LVS_OWNERDATA | LVS_SINGLESEL,
                                     0, 0, kListWidth, kListHeight, host, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        }
        list.SubclassWindow(window);
        const CNorvakSkinRes& skin = GetSkinRes();
        list.SetHeaderSkin(true, skin.font12, skin.bmpListHeader, skin.bmpSortArrows, 0x000000);
        list.SetRowBackgrounds(skin.bmpListRow, skin.bmpListRowSelected, skin.bmpListRow,
                               skin.bmpListRow);
        Pump();
        Rows rows(12345);
        const double start = Now();
        if (batched) list.BeginUpdate();
        for (int i = 0; i < count; ++i) list.AddRow(rows.Next());
        if (batched) list.EndUpdate();
        if (insertSeconds) *insertSeconds = Now() - start;
        Pump();
    }
    ~Bench()
    {
        DestroyWindow(host);
        Pump();
    }

    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }

    double TimeSort(int column, bool ascending)
    {
        const double start = Now();
        list.SortRows(column, ascending);
        return Now() - start;
    }

    // Whether the rows are in ascending order of column.
    bool Sorted(int column) const
    {
        for (int i = 1; i < list.GetRowCount(); ++i) {
            const _LVITEMDATA_BASE* a = list.GetRowData(i - 1);
            const _LVITEMDATA_BASE* b = list.GetRowData(i);
            if (CompareBenchRows(*a, *b, column) > 0) return false;
        }
        return true;
    }

    BenchHost host;
    BenchList list;
    HWND window = nullptr;
};

}  // namespace

int main()
{
    HMODULE module = LoadPageModule();
    if (!module) return 1;
    // The skin set and the activation context come from the page module,
    // started up as at its attach.
    AttachPageModule(module, BenchServices());
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);

    if (!ListViewIsVersion6()) std::printf("(common controls 6 not active: figures are for version 5)\n");
    std::printf("owner-drawn report list, %d-pixel rows, 3 columns\n\n", 48);

    // Each row added to a visible list outside an update repaints the
    // list's scroll bar; under Wine that is the whole cost.
    double unbatched = 0;
    {
        Bench few(kUnbatchedRows, &unbatched, false);
    }
    std::printf("append %d rows one by one, no update scope %9.1f ms  (%.0f us a row)\n",
                kUnbatchedRows, unbatched * 1e3, unbatched * 1e6 / kUnbatchedRows);

    double insert = 0;
    Bench big(kRows, &insert);
    std::printf("append %d rows (AddRow in an update scope) %7.1f ms  (%.2f us a row)\n",
                kRows, insert * 1e3, insert * 1e6 / kRows);
    const double byText = big.TimeSort(kColumnName, true);
    const bool textSorted = big.Sorted(kColumnName);
    const double byNumber = big.TimeSort(kColumnCount, true);
    const bool numberSorted = big.Sorted(kColumnCount);
    // The text sort again from the same order, through the sort keys.
    big.list.UseSortKeys(true);
    const double byKeys = big.TimeSort(kColumnName, true);
    const bool keysSorted = big.Sorted(kColumnName);
    big.list.UseSortKeys(false);
    std::printf("sort %d rows by the text column          %9.1f ms%s\n", kRows, byText * 1e3,
                textSorted ? "" : "  (NOT IN ORDER)");
    std::printf("sort %d rows by the numeric column       %9.1f ms%s\n", kRows, byNumber * 1e3,
                numberSorted ? "" : "  (NOT IN ORDER)");
    std::printf("sort %d rows by the text column, keys    %9.1f ms%s\n", kRows, byKeys * 1e3,
                keysSorted ? "" : "  (NOT IN ORDER)");
    std::printf("append and both sorts                         %9.1f ms\n",
                (insert + byText + byNumber) * 1e3);
    for (int column : {static_cast<int>(kColumnName), static_cast<int>(kColumnCount)}) {
        const PlainSorts plain = TimePlainSorts(column);
        std::printf("  the same %d rows by %-7s: std::sort %7.1f ms, DPA_Sort %7.1f ms\n",
                    kRows, column == kColumnName ? "text" : "number", plain.stdSort * 1e3,
                    plain.dpaSort * 1e3);
    }

    PrintDpaMoves();

    // The comparison that looks the rows up, on fewer rows, against the
    // list's own sort of the same rows.
    std::printf("\ncomparison looking up both rows per call (LVM_FINDITEM + LVM_GETITEM), "
                "%d rows:\n",
                kNaiveRows);
    std::printf("%-10s %14s %14s %10s %14s\n", "column", "item data", "look-ups", "ratio",
                "look-up misses");
    for (int column : {static_cast<int>(kColumnName), static_cast<int>(kColumnCount)}) {
        double fast = 0;
        {
            Bench small(kNaiveRows, nullptr);
            fast = small.TimeSort(column, true);
        }
        LookUpContext context;
        const double naive = TimeLookUpSort(column, &context);
        std::printf("%-10s %11.2f ms %11.1f ms %9.0fx %6ld of %ld\n",
                    column == kColumnName ? "text" : "numeric", fast * 1e3, naive * 1e3,
                    fast > 0 ? naive / fast : 0.0, context.missing, 2 * context.comparisons);
        // Each look-up walks half the list on average: n log n comparisons
        // of O(n) each.
        const double scale = (double(kRows) / kNaiveRows) * (double(kRows) / kNaiveRows) *
                             (std::log(double(kRows)) / std::log(double(kNaiveRows)));
        std::printf("%-10s estimated with look-ups for %d rows: %.0f s (scaled by n^2 log n, "
                    "x%.0f)\n",
                    "", kRows, naive * scale, scale);
    }
    std::printf("look-up misses: look-ups that found no row while the list view was moving its "
                "items (such a comparison answers \"equal\").\n\n");

    // One screenful: every visible row drawn through WM_DRAWITEM, background
    // and three text cells, double-buffered.
    SendMessageW(big.window, LVM_ENSUREVISIBLE, 0, FALSE);
    Bench::Pump();
    big.list.paintedRows = 0;
    const double paintStart = Now();
    for (int i = 0; i < kPaints; ++i) {
        InvalidateRect(big.window, nullptr, FALSE);
        UpdateWindow(big.window);
    }
    const double paint = (Now() - paintStart) / kPaints;
    std::printf("paint one screenful (%d rows visible)         %9.2f ms  (mean of %d paints)\n",
                big.list.paintedRows / kPaints, paint * 1e3, kPaints);

    // The list's part of the log dialog's first screen, whose goal is for
    // the whole dialog (bench_log shows the rest): rows made beforehand and
    // appended with one count, as the dialog does, then one screenful.
    double appendOnly = 0;
    {
        Bench empty(0, nullptr);
        Rows rows(777);
        CDVListView::RowVector made;
        made.reserve(kRows);
        for (int i = 0; i < kRows; ++i) made.emplace_back(rows.Next());
        const double start = Now();
        empty.list.AddRows(made);
        appendOnly = Now() - start;
    }
    constexpr double kFirstScreenGoalMs = 250;
    const double part = (appendOnly + paint) * 1e3;
    std::printf("\nappend %d made rows with one count (AddRows) %.1f ms and one screenful %.1f ms, "
                "the list's part of the log dialog's first screen: %.1f ms (goal for the whole "
                "first screen %.0f ms: %s)\n\n",
                kRows, appendOnly * 1e3, paint * 1e3, part, kFirstScreenGoalMs,
                part <= kFirstScreenGoalMs ? "within it" : "NOT WITHIN IT");

    const double deleteStart = Now();
    big.list.DeleteAllRows();
    std::printf("delete all %d rows (DeleteAllRows)       %9.1f ms\n", kRows,
                (Now() - deleteStart) * 1e3);

    FreeLibrary(module);
    return 0;
}
