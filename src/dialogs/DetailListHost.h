// What the list dialogs do alike with their owner-drawn list (control
// 1077): taking it over and placing it under the dialog's text line (or
// its caption band), handing it its draw and measure requests, deleting
// its rows with the window, and sorting it by the header the user clicks.
// A list dialog T derives from CDetailListDialog<T, TList> besides its
// popup base and chains to it before the base:
//
//     CHAIN_MSG_MAP((CDetailListDialog<CDlgViewBind, CListViewBindIPMac>))
//     CHAIN_MSG_MAP(CMyPopupDlgBase<CDlgViewBind>)
//
// A dialog whose order or sortable columns differ sets m_sort in its
// constructor.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "controls/DVListView.h"
#include "res/resource.h"
#include "toolkit/MessageMap.h"

// The list's top edge under a dialog's text line, and under the caption
// band of a dialog without one.
constexpr int kDetailListTop = 63;
constexpr int kDetailListTopUnderCaption = 33;

// Takes over the dialog's control 1077 with the skinned header, places it
// from (2, top) to (client right - 2, client bottom - 53) and shows it.
bool SetUpDetailList(HWND dialog, CDVListView& list, int top = kDetailListTop);

constexpr int kDetailListLastSortColumn = 3;
// The order before the user clicks a header: the order of the table.
constexpr int kDetailListUnsorted = -1;

// The current order of a list dialog, changed by header clicks.
struct DetailListSort {
    int column;
    bool ascending;
    // Clicks on the columns after this one are ignored.
    int lastColumn = kDetailListLastSortColumn;
    // The one column that a first click sorts descending; none by default.
    int descendingFirstColumn = kDetailListUnsorted;

    // A click on column 0..lastColumn of a list with rows: the same column
    // turns the direction, another column becomes the order, ascending
    // unless it is descendingFirstColumn. False when the click is ignored.
    bool TakeHeaderClick(const CDVListView& list, int clicked);
};

// Sorts by the current order, unless the list has none yet.
void SortByCurrentOrder(CDVListView& list, const DetailListSort& sort);
// Sorts with redrawing held off, then repaints the list.
void SortDetailList(CDVListView& list, const DetailListSort& sort);

template <class T, class TList>
class CDetailListDialog {
public:
    TList& GetList() { return m_list; }

    BEGIN_MSG_MAP(CDetailListDialog)
        MESSAGE_HANDLER(WM_DRAWITEM, OnDrawItem)
        MESSAGE_HANDLER(WM_MEASUREITEM, OnMeasureItem)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        NOTIFY_HANDLER(IDC_LIST, LVN_COLUMNCLICK, OnColumnClick)
    END_MSG_MAP()

protected:
    bool SetUpList(int top = kDetailListTop)
    {
        return SetUpDetailList(static_cast<T*>(this)->m_hWnd, m_list, top);
    }

    TList m_list;
    DetailListSort m_sort = {kDetailListUnsorted, true};  // table order until a header click

private:
    LRESULT OnDrawItem(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
    {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        bHandled = wParam == IDC_LIST && dis && dis->CtlType == ODT_LISTVIEW && m_list.IsWindow();
        if (bHandled) m_list.DrawRow(dis);
        return bHandled;
    }

    LRESULT OnMeasureItem(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
    {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        bHandled = wParam == IDC_LIST && mis && mis->CtlType == ODT_LISTVIEW;
        if (bHandled) mis->itemHeight = static_cast<UINT>(m_list.GetRowHeight());
        return bHandled;
    }

    // The rows go with the window; the popup base kills the timers.
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        m_list.DeleteAllRows();
        bHandled = FALSE;
        return 0;
    }

    LRESULT OnColumnClick(int, LPNMHDR pnmh, BOOL&)
    {
        const auto* click = reinterpret_cast<const NMLISTVIEW*>(pnmh);
        if (m_sort.TakeHeaderClick(m_list, click->iSubItem)) SortDetailList(m_list, m_sort);
        return 0;
    }
};
