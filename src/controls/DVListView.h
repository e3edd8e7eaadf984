// The base of the page's owner-drawn report lists. It takes over a list-view
// control of a dialog (LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_OWNERDATA),
// puts the skinned header over it, owns the row records, paints
// double-buffered with a skin background behind every row, searches rows as
// the user types, and leaves the columns, the row content, the order and a
// few mouse reactions to the derived list through the hooks below.
//
// The rows live here, in display order; the control only knows how many
// there are (LVM_SETITEMCOUNT) and keeps the selection by index. Item data
// of the control (lParam, LVM_GETITEM, LVN_DELETEITEM) carries no row: read
// rows through GetRowData. A control made without LVS_OWNERDATA still works,
// with one empty item per row, only slower.
//
// The owner dialog answers WM_MEASUREITEM for the list with GetRowHeight()
// and forwards WM_DRAWITEM for it to DrawRow:
//
//     m_list.SubclassWindow(GetDlgItem(IDC_LIST));
//     const CNorvakSkinRes& skin = GetSkinRes();
//     m_list.SetHeaderSkin(true, skin.font12, skin.bmpListHeader, skin.bmpSortArrows, 0x000000);
//     m_list.SetRowBackgrounds(skin.bmpListRow, skin.bmpListRowSelected, skin.bmpListRow,
//                              skin.bmpListRow);
//     {
//         CDVListView::UpdateScope update(m_list);  // many rows: one repaint
//         for (...) m_list.AddRow(new _LVITEM_LOG(...));
//     }
//
// A derived list implements InitColumns and DrawRowContent, sets
// m_pfnCompare (and m_nRowHeight) in its constructor, and overrides the
// other hooks where it reacts differently. A list with columns that sort
// by StrCmpIW also sets m_pfnSortText, which gives those columns' texts:
//
//     const wchar_t* SortTextOf(const _LVITEMDATA_BASE& row, int column)
//     {
//         const auto& log = static_cast<const _LVITEM_LOG&>(row);
//         switch (column) {
//         case 1: return log.strKind.c_str();
//         ...
//         default: return nullptr;  // compared as numbers
//         }
//     }
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <vector>

#include "controls/DVListviewHeader.h"
#include "controls/ListItemData.h"
#include "system/Clock.h"
#include "toolkit/MessageMap.h"
#include "toolkit/WindowImpl.h"

class CDVListView : public CWindowImpl<CDVListView, CWindow, CControlWinTraits> {
public:
    static constexpr int kDefaultRowHeight = 47;
    static constexpr int kDefaultTextHeight = 16;
    static constexpr int kDefaultIconSize = 32;
    static constexpr int kMinColumnWidth = 50;    // a divider is never dragged below this
    static constexpr int kScrollBarStrip = 18;    // rightmost pixels answered as scroll bar
    static constexpr int kCellTextInset = 4;      // DrawCellText, left and right
    static constexpr DWORD kTypeAheadPause = 500; // ms after which typing starts a new search
    static constexpr int kTypeAheadLength = 260;  // search buffer, terminating zero included

    // Compares two rows by one column for ascending order: negative, 0 or
    // positive.
    using RowCompareFunc = int (*)(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b,
                                   int column);

    // The text a row is sorted by in column, for the columns whose
    // comparison is StrCmpIW of that text and nothing else; null for every
    // other column. See m_pfnSortText.
    using RowSortTextFunc = const wchar_t* (*)(const _LVITEMDATA_BASE& row, int column);

    CDVListView() = default;
    ~CDVListView() override;

    // The clock the type-ahead pause is measured on: the system's unless the
    // list's owner gives another, once, before the user types. Not owned.
    void SetClock(Clock& clock) { m_clock = &clock; }

    BEGIN_MSG_MAP(CDVListView)
        MESSAGE_HANDLER(WM_PAINT, OnPaintMessage)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPrintClient)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
        MESSAGE_HANDLER(WM_NOTIFY, OnHeaderNotify)
        MESSAGE_HANDLER(WM_NCHITTEST, OnNcHitTest)
        MESSAGE_HANDLER(WM_NCLBUTTONDOWN, OnNcLButtonDown)
        MESSAGE_HANDLER(WM_NCLBUTTONDBLCLK, OnNcLButtonDown)
        MESSAGE_HANDLER(WM_CHAR, OnChar)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
        MESSAGE_HANDLER(WM_RBUTTONDOWN, OnRButtonDown)
        MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    // Set-up, after subclassing: puts the skinned header over the list
    // (when skinned), makes the list a report list that shows its selection
    // always and clips its children, then lets the derived list insert its
    // columns. The images and the font stay the caller's.
    BOOL SetHeaderSkin(bool skinned, HFONT font, HBITMAP headerImage, HBITMAP sortArrowImage,
                       COLORREF textColour);
    // The images stretched behind rows: normal, selected, kind 1, kind 2.
    // Not owned; null leaves the white background.
    void SetRowBackgrounds(HBITMAP normal, HBITMAP selected, HBITMAP kind1, HBITMAP kind2);

    // Appends row at the end; the list owns row from then on. Returns the
    // new index, or −1 when the row could not be added (row then stays the
    // caller's).
    int AddRow(_LVITEMDATA_BASE* row);
    // Appends rows at the end in their order, telling the control once; the
    // list owns each row that it took, and those are taken from the vector.
    // Returns how many were added: all or, when the list cannot take them
    // (no memory, too many rows, the control refused the new count), none,
    // and then rows stays as given.
    using RowVector = std::vector<std::unique_ptr<_LVITEMDATA_BASE>>;
    size_t AddRows(RowVector& rows);
    _LVITEMDATA_BASE* GetRowData(int index) const;
    int GetRowCount() const;
    // Removes the row and deletes its record; the rows after it move up
    // one index, their selection with them.
    BOOL DeleteRow(int index);
    // Removes every row and deletes all row records.
    BOOL DeleteAllRows();

    // Holds the list's redrawing off while many rows are added or removed,
    // and shows the result with one repaint when the outermost of nested
    // calls ends. Under Wine each row added to a visible list costs a
    // redraw of its scroll bar (about 20 ms), without it some microseconds.
    void BeginUpdate();
    void EndUpdate();
    class UpdateScope {
    public:
        explicit UpdateScope(CDVListView& list) : m_list(list) { m_list.BeginUpdate(); }
        ~UpdateScope() { m_list.EndUpdate(); }
        UpdateScope(const UpdateScope&) = delete;
        UpdateScope& operator=(const UpdateScope&) = delete;

    private:
        CDVListView& m_list;
    };

    // Sorts by column with m_pfnCompare, descending when !ascending, and
    // puts the sort mark on the header. The sort is stable: rows that
    // compare equal keep the order they were shown in, in either
    // direction. The selected and focused rows stay selected and focused
    // at their new places.
    BOOL SortRows(int column, bool ascending);

    // The first row from start on (wrapping to the top) whose record
    // matches text as a prefix, or −1. With select the row is selected,
    // focused and scrolled into view.
    int FindRowByPrefix(const wchar_t* text, int start, bool select);

    // The cell of item in column, in client coordinates; column 0 ends at
    // its own right edge, not at the row's.
    RECT GetCellRect(int item, int column) const;
    // How many columns the list has (its header's items); 0 without a
    // header.
    int GetHeaderItemCount() const;
    // The row under a client point, or −1.
    int HitTestRow(int x, int y) const;

    // WM_DRAWITEM of the list, forwarded by the owner dialog.
    void DrawRow(const DRAWITEMSTRUCT* dis);
    // One line of text in a cell: inset on both sides, centred vertically
    // for one text line of the row, cut with an ellipsis.
    void DrawCellText(const wchar_t* text, HDC dc, const RECT& cell, UINT format) const;

    int GetRowHeight() const { return m_nRowHeight; }
    int GetTextHeight() const { return m_nTextHeight; }
    int GetIconSize() const { return m_nIconSize; }
    int GetHotRow() const { return m_nHotRow; }
    CDVListviewHeader& GetHeader() { return m_header; }

protected:
    // Inserts the list's columns (called by SetHeaderSkin).
    virtual void InitColumns() = 0;
    // Inserts a report column with its title, width and LVCFMT_ alignment at
    // index; the new column's index, -1 when the list refused it.
    int InsertTextColumn(int index, const wchar_t* title, int width, int format);
    // Draws the content of one row over its background. rcRow is the
    // whole row; row is the record shown at item (null for an index with
    // no row).
    virtual void DrawRowContent(HDC dc, int item, const RECT& rcRow, UINT itemAction,
                                UINT itemState, _LVITEMDATA_BASE* row,
                                const DRAWITEMSTRUCT& dis) = 0;
    // Whether a header divider drag may give column the new width; widths
    // below kMinColumnWidth are refused before this is asked.
    virtual bool CanResizeColumn(int column, int newWidth);
    // A header divider was double-clicked; the control does not size the
    // column itself.
    virtual void OnDividerDblClick(int column);
    // Mouse hooks (client coordinates). Returning true from the move and
    // button hooks means the hook has set the hot row itself.
    virtual bool MouseMoveHook(UINT keyFlags, int x, int y);
    virtual bool OnLButtonUpHook(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual bool OnLButtonDownHook(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnRButtonDownHook(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Called first for WM_PAINT with the message's wParam (a device context
    // or null). Returning true means the derived list painted everything
    // and validated the window itself.
    virtual bool OnPaintHook(HDC dc);
    // Double-buffered painting: white, then the control paints its rows
    // (the owner receives WM_DRAWITEM) into an off-screen bitmap that is
    // copied to the window in one step. wParam may bring a device context.
    virtual void OnPaint(WPARAM wParam);

    // Paints the rows' area of the client into dc, through an off-screen
    // bitmap.
    void PaintRows(HDC dc);

    RowCompareFunc m_pfnCompare = nullptr;
    // Optional, for lists with text columns: with it set, SortRows sorts a
    // column that it gives texts for by sort keys, made once per row for
    // the sort (LCMapStringW, in the order StrCmpIW gives) and compared as
    // bytes, instead of by a StrCmpIW per comparison. The order is the one
    // m_pfnCompare gives; other columns, and a column for which some row
    // has no key, sort with m_pfnCompare.
    RowSortTextFunc m_pfnSortText = nullptr;
    bool m_bSkinnedHeader = true;
    int m_nRowHeight = kDefaultRowHeight;
    int m_nTextHeight = kDefaultTextHeight;
    int m_nIconSize = kDefaultIconSize;
    int m_nHotRow = -1;
    CDVListviewHeader m_header;
    HBITMAP m_bmpRowNormal = nullptr;    // not owned
    HBITMAP m_bmpRowSelected = nullptr;  // not owned
    HBITMAP m_bmpRowKind1 = nullptr;     // not owned
    HBITMAP m_bmpRowKind2 = nullptr;     // not owned

private:
    class SortKeyTable;

    bool IsOwnerData() const { return (GetStyle() & LVS_OWNERDATA) != 0; }
    // Tells an owner-data control the new row count without scrolling or
    // repainting rows that did not change.
    bool ShowRowCount();
    // Lets the control lay its rows out while its redrawing is off.
    void LayOutRows();
    // Orders m_rows by column, stable.
    void SortRowVector(int column, bool ascending);
    // The selected and the focused rows, and putting them back at their
    // indices after the order changed.
    struct RowSelection {
        std::vector<const _LVITEMDATA_BASE*> selected;
        const _LVITEMDATA_BASE* focused = nullptr;
    };
    RowSelection SaveSelection() const;
    void RestoreSelection(const RowSelection& saved);

    LRESULT OnPaintMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnPrintClient(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnEraseBackground(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnHeaderNotify(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnNcLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnChar(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnRButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnMouseLeave(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    HBITMAP RowBackground(UINT itemState, const _LVITEMDATA_BASE* row) const;
    void TrackMouseLeave();

    // What the cells of the rows drawn in one paint share. Every row of a
    // report list has the same height and the same column edges, so the
    // control's answer for a cell of the first row drawn, taken relative
    // to that row's rectangle, gives the same cell of every other row of
    // the paint without asking the control again: under Wine each question
    // to the control costs a good part of a millisecond when the machine
    // is busy. Kept only while a paint runs, so a column resized between
    // paints is asked for anew.
    struct PaintGeometry {
        static constexpr int kColumns = 16;  // columns beyond these are always asked for
        bool active = false;
        int item = -1;     // the row being drawn, −1 between rows
        RECT row = {};     // its rectangle, as the control gave it to draw
        int columnCount = -1;
        bool known[kColumns] = {};
        RECT offset[kColumns] = {};  // cell edges minus the row's
    };
    class PaintGeometryScope;
    bool QueryCellRect(int item, int column, RECT& cell) const;

    RowVector m_rows;  // in display order
    mutable PaintGeometry m_paintGeometry;
    bool m_bTrackingLeave = false;
    int m_nUpdateDepth = 0;
    SystemClock m_systemClock;
    Clock* m_clock = &m_systemClock;
};
