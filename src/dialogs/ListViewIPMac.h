// The guarded gateway and DNS address list: a check-box column, the address
// and the MAC, rows of _LVITEM_IPMAC. Sorted by the ticked state (column 0)
// as numbers, by the address and MAC texts without regard to case.
#pragma once

#include "dialogs/CheckBoxListView.h"
#include "dialogs/ListRows.h"

class CListViewIPMac : public CCheckBoxListView {
public:
    static constexpr int kColumnCount = 3;

    CListViewIPMac();

    // Ascending order of two rows by column; other columns are equal.
    static int CompareRows(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b, int column);
    static const wchar_t* SortTextOf(const _LVITEMDATA_BASE& row, int column);

protected:
    void DrawContentCell(HDC dc, int item, int column, const RECT& rcRow,
                         _LVITEMDATA_BASE& row) override;
    CheckBoxRowPart* CheckBoxOf(_LVITEMDATA_BASE* row) const override;
};
