// What the four detail lists share on top of the owner-drawn list base:
// the row height of 48 pixels, columns made from a table of string ids,
// cells drawn in the skin's 12-pixel font in black, and the comparisons
// their sort functions are made of.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "controls/DVListView.h"
#include "toolkit/Gdi.h"

class CDetailListView : public CDVListView {
public:
    static constexpr int kDetailRowHeight = 48;

    // One column: title from the string table (0 for an empty title),
    // width in pixels, LVCFMT_LEFT, LVCFMT_RIGHT or LVCFMT_CENTER.
    struct ColumnSpec {
        UINT titleId;
        int width;
        int format;
    };

    // compare orders two rows of the list by a column (SortRows); columns
    // (count of them, a table that outlives the list) are inserted when
    // the list is set up.
    CDetailListView(RowCompareFunc compare, const ColumnSpec* columns, int count)
        : m_pColumns(columns), m_nColumns(count)
    {
        m_pfnCompare = compare;
        m_nRowHeight = kDetailRowHeight;
    }

    int GetColumnCount() const;

protected:
    // Inserts the columns in order and gives the header each column's
    // format (the list view keeps column 0 left-aligned itself).
    void InitColumns() final;

    // A text cell drawn as DrawCellText draws it, but with the insets and
    // DrawText flags given (DT_SINGLELINE is always added).
    void DrawCellTextAs(const std::wstring& text, HDC dc, const RECT& cell, int insetLeft,
                        int insetRight, UINT format) const;

    // Draws every column of a row that is text only: the row type's
    // ColumnText (column) in each header column, left-aligned but for
    // centredColumn.
    template <class Row>
    void DrawTextColumns(HDC dc, int item, const Row& row, int centredColumn = -1);

    // Selects the skin's font12 and black text into dc until the scope ends.
    class CellFontScope {
    public:
        explicit CellFontScope(HDC dc);

    private:
        SaveDCScope m_saved;
    };

private:
    const ColumnSpec* m_pColumns;
    int m_nColumns;
};

template <class Row>
void CDetailListView::DrawTextColumns(HDC dc, int item, const Row& row, int centredColumn)
{
    CellFontScope font(dc);
    const int columns = GetColumnCount();
    for (int column = 0; column < columns; ++column) {
        const std::wstring* text = row.ColumnText(column);
        if (text)
            DrawCellText(text->c_str(), dc, GetCellRect(item, column),
                         column == centredColumn ? DT_CENTER : DT_LEFT);
    }
}

// Comparisons for the sort functions: StrCmpIW of two texts (equal when
// either row has none), and −1, 0 or 1 for two numbers. A list compares its
// text columns through the texts its SortTextOf gives, so the sort keys and
// the comparison always order the same texts.
int CompareTextNoCase(const wchar_t* a, const wchar_t* b);
int CompareNumbers(int64_t a, int64_t b);
