// Times the protection log's list with 100,000 rows on a real list view
// (common controls 6 from the page module's manifest): sorting by the count
// texts, which each comparison reads as numbers, by the address texts and
// by the time, and checks that each order is the one the list defines.
// Prints figures only.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "BenchClock.h"
#include "PageModule.h"
#include "controls/SkinRes.h"
#include "dialogs/ListViewLog.h"
#include "frame/ActivationContext.h"
#include "dll/PageModule.h"
#include "toolkit/Module.h"
#include "toolkit/WindowImpl.h"

namespace {

// Fills an owner-data list view in a host window that is never shown, then times one append and
// three sorts. The host has to exist before the control, since it answers the control's measure
// and draw messages through its CListViewLog member, which main attaches to the control
// afterwards. The page module comes before both, as it supplies the skin and the activation
// context. All sorts work on the same list, so each starts from the order the previous one left.
constexpr int kRows = 100000;

// The dialog's part: row height and row drawing.
class LogHost
    : public CWindowImpl<LogHost, CWindow, CWinTraits<WS_POPUP | WS_CLIPCHILDREN>> {
public:
    BEGIN_MSG_MAP(LogHost)
        MESSAGE_HANDLER(WM_MEASUREITEM, OnMeasureItem)
        MESSAGE_HANDLER(WM_DRAWITEM, OnDrawItem)
    END_MSG_MAP()

    CListViewLog list;

private:
    LRESULT OnMeasureItem(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        // The control asks for this while it is being created, before main calls SubclassWindow,
        // so the height has to be available without an attached window.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = list.GetRowHeight();
        return TRUE;
    }
    LRESULT OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        list.DrawRow(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
};

// The same pseudo-random log rows in every run.
_LVITEM_LOG* NextRow(uint32_t& state)
{
    auto random = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of a generator that wraps at 2^32 repeat quickly, so they are dropped;
        // results lie in 0 to 16777215.
        return state >> 8;
    };
    const uint32_t address = random();
    const std::wstring addressText = std::to_wstring(address & 0xFF) + L"." +
                                     std::to_wstring((address >> 8) & 0xFF) + L".0." +
                                     std::to_wstring((address >> 16) & 0xFF);
    const int64_t time = 1700000000 + static_cast<int64_t>(random() % 10000000);
    return new _LVITEM_LOG(L"12:00:00", random() % 2 ? L"ARP攻击" : L"IP冲突", addressText,
                           L"00-11-22-33-44-55", L"", L"", std::to_wstring(random() % 100000),
                           time);
}

// Checks neighbours only, so equal rows pass and a list of fewer than two rows counts as ordered.
bool InOrder(const CListViewLog& list, int column)
{
    for (int i = 1; i < list.GetRowCount(); ++i)
        if (CListViewLog::CompareRows(*list.GetRowData(i - 1), *list.GetRowData(i), column) > 0)
            return false;
    return true;
}

}  // namespace

int main()
{
    HMODULE module = LoadPageModule();
    if (!module) return 1;
    AttachPageModule(module, BenchServices());  // the module's start-up, as at its attach
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);

    LogHost host;
    const RECT rc = {0, 0, 620, 500};
    host.Create(nullptr, rc, L"log list bench", 0, WS_EX_TOOLWINDOW);
    HWND window;
    {
        // The class name resolves to a common controls version at creation, so the scope must be
        // active during this call.
        ActivationContextScope controls6(PageModuleContext().instance);
        window = CreateWindowExW(0, WC_LISTVIEWW, L"",
                                 WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED |
                                     LVS_OWNERDATA | LVS_SINGLESEL,
                                 0, 0, 620, 500, host, nullptr, GetModuleHandleW(nullptr),
                                 nullptr);
    }
    host.list.SubclassWindow(window);
    const CNorvakSkinRes& skin = GetSkinRes();
    host.list.SetHeaderSkin(true, skin.font12, skin.bmpListHeader, skin.bmpSortArrows, 0x000000);

    uint32_t state = 12345;
    double start = Now();
    {
        // The closing brace ends the update before the clock is read, so the figure covers making
        // the rows, adding them and ending the update.
        CDVListView::UpdateScope update(host.list);
        for (int i = 0; i < kRows; ++i) host.list.AddRow(NextRow(state));
    }
    std::printf("protection log list, %d rows appended in %.1f ms\n", kRows,
                (Now() - start) * 1e3);

    const struct {
        int column;
        const char* name;
    } sorts[] = {{CListViewLog::kCountColumn, "count texts as numbers"},
                 {2, "address texts"},
                 {0, "time"}};
    for (const auto& sort : sorts) {
        start = Now();
        host.list.SortRows(sort.column, true);
        // Read before InOrder runs, which keeps the check out of the figure.
        const double seconds = Now() - start;
        std::printf("sort by %-24s %9.1f ms%s\n", sort.name, seconds * 1e3,
                    InOrder(host.list, sort.column) ? "" : "  (NOT IN ORDER)");
    }
    DestroyWindow(host);
    return 0;
}
