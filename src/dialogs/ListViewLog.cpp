/*
 * Supplies the columns, ordering, drawing and column fitting of the seven-column log list.
 * CompareRows orders the time and the count as numbers and sends the other columns through
 * SortTextOf, which returns null for exactly those two. The two switches on the column must
 * therefore stay in step: a column made numeric in one has to become numeric in the other.
 */
#include "dialogs/ListViewLog.h"

#include <string>
#include <vector>

#include "controls/SkinRes.h"
#include "controls/TextMeasure.h"
#include "res/resource.h"

namespace {

const CDetailListView::ColumnSpec kLogColumns[CListViewLog::kColumnCount] = {
    {IDS_LOG_COL_TIME, 80, LVCFMT_LEFT},     {IDS_LOG_COL_KIND, 85, LVCFMT_LEFT},
    {IDS_LOG_COL_IP, 95, LVCFMT_LEFT},       {IDS_LOG_COL_MAC, 100, LVCFMT_LEFT},
    {IDS_LOG_COL_MACHINE, 100, LVCFMT_LEFT}, {IDS_LOG_COL_PROGRAM, 77, LVCFMT_LEFT},
    {IDS_LOG_COL_COUNT, 65, LVCFMT_RIGHT},
};

}  // namespace

CListViewLog::CListViewLog() : CDetailListView(&CompareRows, kLogColumns, kColumnCount)
{
    m_pfnSortText = &SortTextOf;
}

// The texts that CompareRows compares with StrCmpIW, for the sort keys.
const wchar_t* CListViewLog::SortTextOf(const _LVITEMDATA_BASE& row, int column)
{
    // The time (0) and the count (6) are compared as numbers.
    if (column == 0 || column == kCountColumn) return nullptr;
    const std::wstring* text = static_cast<const _LVITEM_LOG&>(row).ColumnText(column);
    // The pointer belongs to the row's column string and is good only until that string changes or
    // goes away.
    return text ? text->c_str() : nullptr;
}

int CListViewLog::CompareRows(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b, int column)
{
    const auto& x = static_cast<const _LVITEM_LOG&>(a);
    const auto& y = static_cast<const _LVITEM_LOG&>(b);
    switch (column) {
    case 0:
        return CompareNumbers(x.m_nTime, y.m_nTime);
    case kCountColumn:
        // As text, "10" would come before "9"; as numbers, 9 comes before 10.
        return CompareNumbers(x.CountValue(), y.CountValue());
    default:
        return CompareTextNoCase(SortTextOf(a, column), SortTextOf(b, column));
    }
}

void CListViewLog::DrawRowContent(HDC dc, int item, const RECT&, UINT, UINT,
                                  _LVITEMDATA_BASE* data, const DRAWITEMSTRUCT&)
{
    if (!data) return;
    const auto& row = static_cast<const _LVITEM_LOG&>(*data);
    DrawTextColumns(dc, item, row, kCountColumn);
}

bool CListViewLog::CanResizeColumn(int, int newWidth)
{
    return newWidth >= kMinLogColumnWidth;
}

// Fits the column to the widest of its texts; a column without any text
// keeps its width.
void CListViewLog::OnDividerDblClick(int column)
{
    // A column outside 0 to 6 is ignored before it can reach ColumnText or the list control.
    if (column < 0 || column >= kColumnCount) return;
    std::vector<std::wstring> texts;
    const int count = GetRowCount();
    for (int index = 0; index < count; ++index) {
        const auto* row = static_cast<const _LVITEM_LOG*>(GetRowData(index));
        const std::wstring* text = row ? row->ColumnText(column) : nullptr;
        // Rows without data and empty cells add nothing to measure, so a column holding only such
        // cells leaves the vector empty and returns below with its width untouched.
        if (text && !text->empty()) texts.push_back(*text);
    }
    if (texts.empty()) return;
    const RECT extent = MeasureTexts(m_hWnd, texts, GetSkinRes().font12);
    // The right edge of the measured extent serves as the text width: a widest text of 92 pixels
    // gives a column of 100.
    SendMessage(LVM_SETCOLUMNWIDTH, column, MAKELPARAM(extent.right + kFitMargin, 0));
}
