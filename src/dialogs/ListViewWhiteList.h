// The program whitelist: a check-box column, the time added, the program
// (icon, file name and file description) and the user's description, rows
// of _LVITEM_WHITELIST. Sorted by the ticked state (column 0) as numbers,
// by the time text, file name and user description without regard to case.
#pragma once

#include "dialogs/CheckBoxListView.h"
#include "dialogs/ListRows.h"

class CListViewWhiteList : public CCheckBoxListView {
public:
    static constexpr int kColumnCount = 4;
    static constexpr int kProgramColumn = 2;
    static constexpr int kIconGap = 40;               // the name starts this far right of an icon
    static constexpr int kDescriptionLineOffset = 17; // second line below the file name

    CListViewWhiteList();

    // Ascending order of two rows by column; other columns are equal.
    static int CompareRows(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b, int column);
    static const wchar_t* SortTextOf(const _LVITEMDATA_BASE& row, int column);

protected:
    void DrawContentCell(HDC dc, int item, int column, const RECT& rcRow,
                         _LVITEMDATA_BASE& row) override;
    CheckBoxRowPart* CheckBoxOf(_LVITEMDATA_BASE* row) const override;

private:
    // The icon, then the file name in bold with the file description below.
    void DrawProgramCell(HDC dc, const RECT& cell, const RECT& rcRow,
                         const _LVITEM_WHITELIST& row) const;
};
