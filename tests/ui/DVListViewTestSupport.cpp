#include "DVListViewTestSupport.h"
#include "ProcessServices.h"

#include <shlwapi.h>

#include <set>

#include "Staging.h"
#include "UiTest.h"
#include "frame/ActivationContext.h"
#include "dll/PageModule.h"

namespace listtest {

std::string ControlsVersionName(const testing::TestParamInfo<bool>& info)
{
    return info.param ? "comctl6" : "comctl5";
}

namespace {

// Where the host sits: away from the top-left corner, where the windows of
// other test programs are, and above them.
constexpr int kHostX = 860;
constexpr int kHostY = 560;

std::set<const void*>& LiveRows()
{
    static std::set<const void*> rows;
    return rows;
}

}  // namespace

HBITMAP MakeSolidBitmap(int width, int height, COLORREF colour)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT rc = {0, 0, width, height};
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

TestRow::TestRow(int rowId, const std::wstring& rowName, int64_t rowNumber)
    : id(rowId), name(rowName), number(rowNumber)
{
    SetSearchKey(rowName.c_str());
    LiveRows().insert(this);
}

TestRow::~TestRow()
{
    ++Destroyed()[id];
    LiveRows().erase(this);
}

bool TestRow::IsSameRow(const _LVITEMDATA_BASE& other) const
{
    return name == static_cast<const TestRow&>(other).name;
}

bool TestRow::TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn)
{
    const TestRow& from = static_cast<const TestRow&>(other);
    const bool changed = sortColumn == 0 ? name != from.name : number != from.number;
    name = from.name;
    number = from.number;
    TakeOverBaseValues(other);
    return changed;
}

std::map<int, int>& TestRow::Destroyed()
{
    static std::map<int, int> destroyed;
    return destroyed;
}

int CompareTestRows(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b, int column)
{
    const TestRow& x = static_cast<const TestRow&>(a);
    const TestRow& y = static_cast<const TestRow&>(b);
    switch (column) {
    case 0:
        return StrCmpIW(x.name.c_str(), y.name.c_str());
    case 1:
        return x.number < y.number ? -1 : x.number > y.number ? 1 : 0;
    default:
        return 0;
    }
}

TestList::TestList()
{
    m_pfnCompare = &CompareTestRows;
}

BOOL TestList::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                    LRESULT& lResult, DWORD dwMsgMapID)
{
    if (sorting && (uMsg == LVM_FINDITEMW || uMsg == LVM_FINDITEMA || uMsg == LVM_GETITEMW ||
                    uMsg == LVM_GETITEMA))
        ++lookupsDuringSort;
    switch (uMsg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_RBUTTONDOWN:
        mouseMessages.push_back(uMsg);
        break;
    default:
        break;
    }
    return CDVListView::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

void TestList::InitColumns()
{
    ++initColumnsCalls;
    int index = 0;
    for (const Column& c : columns) InsertTextColumn(index++, c.title, c.width, c.format);
}

void TestList::DrawRowContent(HDC dc, int item, const RECT& rcRow, UINT, UINT itemState,
                              _LVITEMDATA_BASE* row, const DRAWITEMSTRUCT&)
{
    drawn.push_back({item, row, rcRow, itemState});
    if (recordCells) {
        columnCountsSeen.push_back(GetHeaderItemCount());
        for (int column = 0; column < static_cast<int>(columns.size()); ++column)
            cellsSeen.push_back({item, column, GetCellRect(item, column)});
    }
    if (!drawNames || !row) return;
    HGDIOBJ old = SelectObject(dc, Skin().font12);
    SetTextColor(dc, 0x000000);
    DrawCellText(static_cast<TestRow*>(row)->name.c_str(), dc, GetCellRect(item, 0), DT_LEFT);
    SelectObject(dc, old);
}

bool TestList::CanResizeColumn(int column, int newWidth)
{
    resizeAsked.emplace_back(column, newWidth);
    for (int refused : refusedColumns)
        if (refused == column) return false;
    return true;
}

void TestList::OnDividerDblClick(int column)
{
    dividerDblClicks.push_back(column);
}

bool TestList::MouseMoveHook(UINT, int, int)
{
    ++mouseMoveHooks;
    return hooksClaim;
}

bool TestList::OnLButtonUpHook(UINT, WPARAM, LPARAM)
{
    ++lButtonUpHooks;
    return hooksClaim;
}

bool TestList::OnLButtonDownHook(UINT, WPARAM, LPARAM)
{
    ++lButtonDownHooks;
    return hooksClaim;
}

void TestList::OnRButtonDownHook(UINT, WPARAM, LPARAM)
{
    ++rButtonDownHooks;
}

bool TestList::OnPaintHook(HDC dc)
{
    ++paintHooks;
    if (!paintHookClaims) return false;
    if (!dc) ValidateRect(m_hWnd, nullptr);
    return true;
}

LRESULT ListHost::OnMeasureItem(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure->CtlType == ODT_LISTVIEW)
        measure->itemHeight = list ? list->GetRowHeight() : CDVListView::kDefaultRowHeight;
    return TRUE;
}

LRESULT ListHost::OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (draw->CtlType != ODT_LISTVIEW || !list) {
        bHandled = FALSE;
        return 0;
    }
    list->DrawRow(draw);
    return TRUE;
}

LRESULT ListHost::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr->idFrom == kListId) {
        notices.push_back(hdr->code);
        const auto* item = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (hdr->code == LVN_DELETEITEM) {
            const void* row = list ? list->GetRowData(item->iItem) : nullptr;
            deletedRowAlive.push_back(row && LiveRows().count(row) != 0);
        }
        if (hdr->code == LVN_DELETEALLITEMS) {
            bool alive = list && list->GetRowCount() > 0;
            for (int i = 0; alive && i < list->GetRowCount(); ++i)
                alive = LiveRows().count(list->GetRowData(i)) != 0;
            deletedRowAlive.push_back(alive);
        }
    }
    bHandled = FALSE;
    return 0;
}

HMODULE PageModule()
{
    static const HMODULE module = [] {
        // Loaded as a program module: one loaded as a data file gives no
        // activation context under Wine.
        HMODULE m = LoadLibraryW(uitest::Artifact(L"Norvakarpfw.dll").c_str());
        // The skin set and the activation context are made from it, as the
        // module starts at its attach.
        if (m) AttachPageModule(m, uitest::ProcessServices());
        return m;
    }();
    return module;
}

const CNorvakSkinRes& Skin()
{
    PageModule();
    return GetSkinRes();
}

bool Version6Active()
{
    HWND button = CreateWindowExW(0, L"BUTTON", L"probe", WS_POPUP | BS_PUSHBUTTON, 0, 0, 50,
                                  20, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SIZE ideal = {};
    const bool v6 = SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) != 0;
    DestroyWindow(button);
    return v6;
}

ListFixture::ListFixture(bool useV6, int width, int height, DWORD extraStyle, bool setUp,
                         int rowHeight, bool ownerData)
    : list(std::make_unique<TestList>())
{
    list->SetRowHeight(rowHeight);
    PageModule();
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    host.list = list.get();
    const RECT rc = {kHostX, kHostY, kHostX + width, kHostY + height};
    host.Create(nullptr, rc, L"list host", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOPMOST);
    {
        std::unique_ptr<ActivationContextScope> controls6;
        if (useV6)
            controls6 = std::make_unique<ActivationContextScope>(PageModuleContext().instance);
        listWindow = CreateWindowExW(0, WC_LISTVIEWW, L"",
                                     WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED |
                                         (ownerData ? LVS_OWNERDATA : 0) | extraStyle,
                                     0, 0, width, height, host,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)),
                                     GetModuleHandleW(nullptr), nullptr);
        v6 = Version6Active();
    }
    list->SubclassWindow(listWindow);
    ShowWindow(host, SW_SHOWNOACTIVATE);
    if (setUp) SetUp(Skin().bmpListHeader, Skin().bmpSortArrows);
}

ListFixture::~ListFixture()
{
    if (host.m_hWnd) DestroyWindow(host.m_hWnd);
    list.reset();
    uitest::PumpPending();
}

void ListFixture::SetUp(HBITMAP headerImage, HBITMAP sortArrows)
{
    const CNorvakSkinRes& skin = Skin();
    list->SetHeaderSkin(true, skin.font12, headerImage, sortArrows, 0x000000);
    list->SetRowBackgrounds(skin.bmpListRow, skin.bmpListRowSelected, skin.bmpListRow,
                            skin.bmpListRow);
    UpdateWindow(host);
}

std::vector<int> ListFixture::AddRows(const std::vector<std::wstring>& names)
{
    std::vector<int> ids;
    int64_t number = 0;
    CDVListView::UpdateScope update(*list);
    for (const std::wstring& name : names) {
        const int id = nextId++;
        list->AddRow(new TestRow(id, name, number++));
        ids.push_back(id);
    }
    return ids;
}

std::vector<std::wstring> ListFixture::Names() const
{
    std::vector<std::wstring> names;
    for (int i = 0; i < list->GetRowCount(); ++i) {
        auto* row = static_cast<TestRow*>(list->GetRowData(i));
        names.push_back(row ? row->name : L"<none>");
    }
    return names;
}

int ListFixture::Selected() const
{
    return static_cast<int>(SendMessageW(listWindow, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                         LVNI_SELECTED));
}

void ListFixture::Select(int index)
{
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = index >= 0 ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendMessageW(listWindow, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&state));
}

HWND ListFixture::Header() const
{
    return reinterpret_cast<HWND>(SendMessageW(listWindow, LVM_GETHEADER, 0, 0));
}

}  // namespace listtest
