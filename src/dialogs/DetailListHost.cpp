#include "dialogs/DetailListHost.h"

#include "controls/SkinRes.h"
#include "res/resource.h"

namespace {

constexpr int kListLeft = 2;
constexpr int kListRightGap = 2;
constexpr int kListBottomGap = 53;
constexpr COLORREF kHeaderText = 0x000000;

}  // namespace

bool SetUpDetailList(HWND dialog, CDVListView& list, int top)
{
    HWND control = ::GetDlgItem(dialog, IDC_LIST);
    if (!control || list.IsWindow() || !list.SubclassWindow(control)) return false;
    const CNorvakSkinRes& skin = GetSkinRes();
    // The list is set up with its redrawing off: under Wine every column
    // inserted into a list that redraws costs it a layout of its scroll
    // bars and header; the list is shown, and painted once, at the end.
    list.SendMessage(WM_SETREDRAW, FALSE);
    list.SetHeaderSkin(true, skin.font12, skin.bmpListHeader, skin.bmpSortArrows, kHeaderText);
    list.SetRowBackgrounds(skin.bmpListRow, skin.bmpListRowSelected, skin.bmpListRow,
                           skin.bmpListRow);
    RECT client = {};
    ::GetClientRect(dialog, &client);
    list.SetWindowPos(nullptr, kListLeft, top, client.right - kListRightGap - kListLeft,
                      client.bottom - kListBottomGap - top, SWP_NOZORDER | SWP_NOACTIVATE);
    list.SendMessage(WM_SETREDRAW, TRUE);
    list.ShowWindow(SW_SHOW);
    return true;
}

bool DetailListSort::TakeHeaderClick(const CDVListView& list, int clicked)
{
    if (list.GetRowCount() == 0 || clicked < 0 || clicked > lastColumn) return false;
    if (clicked == column) {
        ascending = !ascending;
    } else {
        column = clicked;
        ascending = clicked != descendingFirstColumn;
    }
    return true;
}

void SortByCurrentOrder(CDVListView& list, const DetailListSort& sort)
{
    if (sort.column != kDetailListUnsorted) list.SortRows(sort.column, sort.ascending);
}

void SortDetailList(CDVListView& list, const DetailListSort& sort)
{
    {
        CDVListView::UpdateScope update(list);
        SortByCurrentOrder(list, sort);
    }
    list.Invalidate();
}
