// What the list dialogs do alike with their owner-drawn list (control
// 1077): taking it over and placing it under the dialog's text line,
// handing it its draw and measure requests, and sorting it by the header
// the user clicks.
#pragma once

#include <windows.h>

#include "controls/DVListView.h"

// Takes over the dialog's control 1077 with the skinned header, places it
// from (2, 63) to (client right - 2, client bottom - 53) and shows it.
bool SetUpDetailList(HWND dialog, CDVListView& list);

// WM_DRAWITEM and WM_MEASUREITEM: handled (true) when they concern the list.
bool DrawDetailListItem(CDVListView& list, WPARAM wParam, LPARAM lParam);
bool MeasureDetailListItem(const CDVListView& list, WPARAM wParam, LPARAM lParam);

// The current order of a list dialog, changed by header clicks.
struct DetailListSort {
    int column;
    bool ascending;

    // A click on column 0..3 of a list with rows: the same column turns the
    // direction, another column becomes the order, ascending. False when
    // the click is ignored.
    bool TakeHeaderClick(const CDVListView& list, int clicked);
};
constexpr int kDetailListLastSortColumn = 3;
// The order before the user clicks a header: the order of the table.
constexpr int kDetailListUnsorted = -1;

// Sorts by the current order, unless the list has none yet.
void SortByCurrentOrder(CDVListView& list, const DetailListSort& sort);
// Sorts with redrawing held off, then repaints the list.
void SortDetailList(CDVListView& list, const DetailListSort& sort);
