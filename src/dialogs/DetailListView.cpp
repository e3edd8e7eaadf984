/*
 * Builds list columns from a table, matches each header item to its column's alignment, and paints
 * cell text with chosen insets. CellFontScope is opened before cells are drawn into the same
 * device context.
 */
#include "dialogs/DetailListView.h"

#include <shlwapi.h>

#include "controls/SkinRes.h"
#include "toolkit/Module.h"

int CDetailListView::GetColumnCount() const
{
    return GetHeaderItemCount();
}

void CDetailListView::InitColumns()
{
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    for (int index = 0; index < m_nColumns; ++index) {
        const ColumnSpec& spec = m_pColumns[index];
        const std::wstring title = spec.titleId ? toolkit::LoadResourceString(spec.titleId) : L"";
        const int inserted = InsertTextColumn(index, title.c_str(), spec.width, spec.format);
        // A failed insert skips this column alone; without a header window the columns still go
        // in.
        if (inserted < 0 || !header) continue;
        // The header paints the alignment; only the format changes here.
        const int justify = spec.format == LVCFMT_CENTER  ? HDF_CENTER
                            : spec.format == LVCFMT_RIGHT ? HDF_RIGHT
                                                          : HDF_LEFT;
        HDITEMW item = {};
        item.mask = HDI_FORMAT;
        if (!::SendMessageW(header, HDM_GETITEMW, inserted, reinterpret_cast<LPARAM>(&item)))
            continue;
        if ((item.fmt & HDF_JUSTIFYMASK) == justify) continue;
        // Swaps the justify bits and writes back the other format bits as they were read.
        item.fmt = (item.fmt & ~HDF_JUSTIFYMASK) | justify;
        ::SendMessageW(header, HDM_SETITEMW, inserted, reinterpret_cast<LPARAM>(&item));
    }
}

void CDetailListView::DrawCellTextAs(const std::wstring& text, HDC dc, const RECT& cell,
                                     int insetLeft, int insetRight, UINT format) const
{
    RECT rc = cell;
    rc.left += insetLeft;
    rc.right -= insetRight;
    // Centres one line vertically: a row of 48 and a text height of 12 give an offset of 18.
    rc.top += (m_nRowHeight - m_nTextHeight) / 2;
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, format | DT_SINGLELINE);
}

CDetailListView::CellFontScope::CellFontScope(HDC dc) : m_saved(dc)
{
    if (HFONT font = GetSkinRes().font12) ::SelectObject(dc, font);
    ::SetTextColor(dc, 0x000000);
}

int CompareTextNoCase(const wchar_t* a, const wchar_t* b)
{
    return a && b ? ::StrCmpIW(a, b) : 0;
}

int CompareNumbers(int64_t a, int64_t b)
{
    // Compares instead of subtracting, because a 64-bit difference cut to int can mislead:
    // 4294967296 minus 0 would become 0.
    return a < b ? -1 : a > b ? 1 : 0;
}
