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
    const std::wstring* text = static_cast<const _LVITEM_BINDIPMAC&>(row).ColumnText(column);
    return text ? text->c_str() : nullptr;
}

int CListViewBindIPMac::CompareRows(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b,
                                    int column)
{
    const std::wstring* textA = static_cast<const _LVITEM_BINDIPMAC&>(a).ColumnText(column);
    const std::wstring* textB = static_cast<const _LVITEM_BINDIPMAC&>(b).ColumnText(column);
    return textA && textB ? CompareTextNoCase(*textA, *textB) : 0;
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
    return newWidth >= kMinBindColumnWidth;
}
