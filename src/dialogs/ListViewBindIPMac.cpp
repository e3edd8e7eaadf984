/*
 * Hands the CDetailListView base the column table, the row comparison and the sort-text function
 * of the four-column binding list, and draws its rows as plain text. CompareRows takes its texts
 * from the same SortTextOf that the constructor stores, so the comparison and the sort keys read
 * the same cell texts.
 */
#include "dialogs/ListViewBindIPMac.h"

#include "res/resource.h"

namespace {

const CDetailListView::ColumnSpec kBindColumns[CListViewBindIPMac::kColumnCount] = {
    {IDS_VIEW_BIND_COL_LOCAL_IP, 125, LVCFMT_LEFT},
    {IDS_VIEW_BIND_COL_LOCAL_MAC, 140, LVCFMT_LEFT},
    {IDS_VIEW_BIND_COL_GATEWAY_IP, 140, LVCFMT_LEFT},
    {IDS_VIEW_BIND_COL_GATEWAY_MAC, 130, LVCFMT_LEFT},
};

}  // namespace

CListViewBindIPMac::CListViewBindIPMac() : CDetailListView(&CompareRows, kBindColumns, kColumnCount)
{
    m_pfnSortText = &SortTextOf;
}

// The texts that CompareRows compares with StrCmpIW, for the sort keys.
const wchar_t* CListViewBindIPMac::SortTextOf(const _LVITEMDATA_BASE& row, int column)
{
    // The result points into the string that ColumnText found, so it holds only while that string
    // stays unchanged.
    const std::wstring* text = static_cast<const _LVITEM_BINDIPMAC&>(row).ColumnText(column);
    return text ? text->c_str() : nullptr;
}

int CListViewBindIPMac::CompareRows(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b,
                                    int column)
{
    return CompareTextNoCase(SortTextOf(a, column), SortTextOf(b, column));
}

void CListViewBindIPMac::DrawRowContent(HDC dc, int item, const RECT&, UINT, UINT,
                                        _LVITEMDATA_BASE* data, const DRAWITEMSTRUCT&)
{
    if (!data) return;
    const auto& row = static_cast<const _LVITEM_BINDIPMAC&>(*data);
    DrawTextColumns(dc, item, row);
}

bool CListViewBindIPMac::CanResizeColumn(int, int newWidth)
{
    // The limit itself is allowed: 80 is accepted, 79 is refused.
    return newWidth >= kMinBindColumnWidth;
}
