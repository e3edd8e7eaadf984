// The protection log's list: seven text columns, rows of _LVITEM_LOG.
// Sorted by time (column 0) as numbers, by the count (column 6) as decimal
// numbers, by the other columns as texts without regard to case; a divider
// double-click fits the column to its widest text.
#pragma once

#include "dialogs/DetailListView.h"
#include "dialogs/ListRows.h"

class CListViewLog : public CDetailListView {
public:
    static constexpr int kColumnCount = 7;
    static constexpr int kCountColumn = 6;
    static constexpr int kMinLogColumnWidth = 50;
    static constexpr int kFitMargin = 8;  // added to the widest text on a divider double-click

    CListViewLog();

    // Ascending order of two rows by column; other columns are equal.
    static int CompareRows(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b, int column);
    static const wchar_t* SortTextOf(const _LVITEMDATA_BASE& row, int column);

protected:
    void DrawRowContent(HDC dc, int item, const RECT& rcRow, UINT itemAction, UINT itemState,
                        _LVITEMDATA_BASE* row, const DRAWITEMSTRUCT& dis) override;
    bool CanResizeColumn(int column, int newWidth) override;
    void OnDividerDblClick(int column) override;
};
