// A list of the tests' own on the owner-drawn list base, inside a host
// window that serves it as the page's dialogs do: it answers WM_MEASUREITEM
// with the list's row height, forwards WM_DRAWITEM to DrawRow and records
// the list's notifications. Rows count their destructions.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/DVListView.h"
#include "controls/SkinRes.h"
#include "UiTest.h"
#include "toolkit/WindowImpl.h"

namespace listtest {

constexpr int kListId = 100;

// The name of a case of a test run with common controls 5 (false) and 6 (true).
std::string ControlsVersionName(const testing::TestParamInfo<bool>& info);

using uitest::BitmapPixel;
// A solid bitmap of the given size, compatible with the screen.
HBITMAP MakeSolidBitmap(int width, int height, COLORREF colour);

// One row: a name (also the search key), a number, and an id under which
// its destructions are counted.
struct TestRow : _LVITEMDATA_BASE {
    TestRow(int id, const std::wstring& name, int64_t number);
    ~TestRow() override;
    bool IsSameRow(const _LVITEMDATA_BASE& other) const override;
    bool TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn) override;

    int id;
    std::wstring name;
    int64_t number;

    // id → how many times a row with that id was destroyed.
    static std::map<int, int>& Destroyed();
    // Whether the row with this id has not been destroyed yet.
    static bool Alive(int id) { return Destroyed().count(id) == 0; }
};

struct Column {
    const wchar_t* title;
    int width;
    int format;  // LVCFMT_*
};

// Columns 0 (name, by text) and 1 (number, by value) sort; other columns
// compare equal.
class TestList : public CDVListView {
public:
    TestList();

    std::vector<Column> columns = {{L"Name", 120, LVCFMT_LEFT}, {L"Number", 100, LVCFMT_LEFT}};
    // Each DrawRowContent call: item index and the row it was given.
    struct Drawn {
        int item;
        const _LVITEMDATA_BASE* row;
        RECT rcRow;
        UINT itemState;
    };
    std::vector<Drawn> drawn;
    bool drawNames = false;  // draw the name in cell 0 with DrawCellText
    // With recordCells, each DrawRowContent call asks for the header's
    // item count and for the cell of every column of its row, and keeps
    // the answers.
    struct CellSeen {
        int item;
        int column;
        RECT cell;
    };
    bool recordCells = false;
    std::vector<CellSeen> cellsSeen;
    std::vector<int> columnCountsSeen;

    int initColumnsCalls = 0;
    std::vector<int> refusedColumns;       // CanResizeColumn says no for these
    std::vector<std::pair<int, int>> resizeAsked;
    std::vector<int> dividerDblClicks;
    bool hooksClaim = false;               // mouse hooks return true
    int mouseMoveHooks = 0, lButtonDownHooks = 0, lButtonUpHooks = 0, rButtonDownHooks = 0;
    bool paintHookClaims = false;
    int paintHooks = 0;

    // Messages to the list while a sort runs that look rows up.
    int lookupsDuringSort = 0;
    bool sorting = false;
    std::vector<UINT> mouseMessages;  // every mouse button message the list saw

    void SetCompare(RowCompareFunc compare) { m_pfnCompare = compare; }
    void SetSortText(RowSortTextFunc text) { m_pfnSortText = text; }
    void SetRowHeight(int height) { m_nRowHeight = height; }
    void SetHotRow(int row) { m_nHotRow = row; }
    bool SkinnedHeader() const { return m_bSkinnedHeader; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                              LRESULT& lResult, DWORD dwMsgMapID = 0) override;

protected:
    void InitColumns() override;
    void DrawRowContent(HDC dc, int item, const RECT& rcRow, UINT itemAction, UINT itemState,
                        _LVITEMDATA_BASE* row, const DRAWITEMSTRUCT& dis) override;
    bool CanResizeColumn(int column, int newWidth) override;
    void OnDividerDblClick(int column) override;
    bool MouseMoveHook(UINT keyFlags, int x, int y) override;
    bool OnLButtonUpHook(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    bool OnLButtonDownHook(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnRButtonDownHook(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    bool OnPaintHook(HDC dc) override;
};

// By name without regard to case (column 0) or by number (column 1).
int CompareTestRows(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b, int column);

// The host window: a popup that serves its one list as a dialog would.
class ListHost : public CWindowImpl<ListHost, CWindow, CWinTraits<WS_POPUP | WS_CLIPCHILDREN>> {
public:
    BEGIN_MSG_MAP(ListHost)
        MESSAGE_HANDLER(WM_MEASUREITEM, OnMeasureItem)
        MESSAGE_HANDLER(WM_DRAWITEM, OnDrawItem)
        MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
    END_MSG_MAP()

    CDVListView* list = nullptr;
    std::vector<UINT> notices;  // WM_NOTIFY codes from the list
    // For every LVN_DELETEITEM and LVN_DELETEALLITEMS: whether the rows it
    // is about (the item's row, or every row) could still be read alive
    // through the list.
    std::vector<bool> deletedRowAlive;

private:
    LRESULT OnMeasureItem(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
    LRESULT OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
};

// The page module loaded for its resources (and as the module of the
// activation context), and the skin set built from it.
HMODULE PageModule();
const CNorvakSkinRes& Skin();

// A host window with an owner-drawn report list of the tests' own in it,
// set up as the page's dialogs set theirs up.
struct ListFixture {
    // With v6 the list is created inside the page module's activation
    // context (common controls version 6).
    // The row height is the one the host answers WM_MEASUREITEM with when
    // the list window is made. The list is an owner-data list, as in the
    // dialogs, unless ownerData is false.
    ListFixture(bool v6, int width = 400, int height = 300, DWORD extraStyle = LVS_SINGLESEL,
                bool setUp = true, int rowHeight = CDVListView::kDefaultRowHeight,
                bool ownerData = true);
    ~ListFixture();

    // Skinned header with the skin's font and images, rows on the skin's
    // row bitmaps.
    void SetUp(HBITMAP headerImage, HBITMAP sortArrows);
    // Adds rows named by names, numbered 0, 1, ...; returns their ids.
    std::vector<int> AddRows(const std::vector<std::wstring>& names);
    // The names of the rows in the list's order.
    std::vector<std::wstring> Names() const;
    int Selected() const;
    void Select(int index);
    HWND Header() const;

    ListHost host;
    HWND listWindow = nullptr;
    bool v6 = false;  // the list is a version 6 control
    std::unique_ptr<TestList> list;
    int nextId = 1;
};

// Whether controls created now are the version 6 ones.
bool Version6Active();

}  // namespace listtest
