// The local binding status list: four text columns (local address and MAC,
// gateway or DNS address and MAC), rows of _LVITEM_BINDIPMAC, sorted by the
// texts without regard to case.
#pragma once

#include "dialogs/DetailListView.h"
#include "dialogs/ListRows.h"

class CListViewBindIPMac : public CDetailListView {
public:
    static constexpr int kColumnCount = 4;
    static constexpr int kMinBindColumnWidth = 80;

    CListViewBindIPMac();

    // Ascending order of two rows by column; other columns are equal.
    static int CompareRows(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b, int column);
    static const wchar_t* SortTextOf(const _LVITEMDATA_BASE& row, int column);

protected:
    void DrawRowContent(HDC dc, int item, const RECT& rcRow, UINT itemAction, UINT itemState,
                        _LVITEMDATA_BASE* row, const DRAWITEMSTRUCT& dis) override;
    bool CanResizeColumn(int column, int newWidth) override;
};
