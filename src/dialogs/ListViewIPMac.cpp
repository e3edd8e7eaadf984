#include "dialogs/ListViewIPMac.h"

#include "res/resource.h"

namespace {

const CDetailListView::ColumnSpec kIpMacColumns[CListViewIPMac::kColumnCount] = {
    {0, CCheckBoxListView::kCheckBoxColumnWidth, LVCFMT_CENTER},
    {IDS_IPMAC_COL_IP, 250, LVCFMT_LEFT},
    {IDS_IPMAC_COL_MAC, 260, LVCFMT_LEFT},
};

}  // namespace

int CListViewIPMac::CompareRows(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b, int column)
{
    const auto& x = static_cast<const _LVITEM_IPMAC&>(a);
    const auto& y = static_cast<const _LVITEM_IPMAC&>(b);
    switch (column) {
    case 0: return CompareNumbers(x.m_nTicked, y.m_nTicked);
    case 1: return CompareTextNoCase(x.m_strAddress, y.m_strAddress);
    case 2: return CompareTextNoCase(x.m_strMac, y.m_strMac);
    default: return 0;
    }
}

void CListViewIPMac::InitColumns()
{
    InsertColumns(kIpMacColumns, kColumnCount);
}

void CListViewIPMac::DrawRowContent(HDC dc, int item, const RECT& rcRow, UINT, UINT,
                                    _LVITEMDATA_BASE* data, const DRAWITEMSTRUCT&)
{
    if (!data) return;
    auto& row = static_cast<_LVITEM_IPMAC&>(*data);
    CellFontScope font(dc);
    const int columns = GetColumnCount();
    for (int column = 0; column < columns; ++column) {
        switch (column) {
        case kCheckBoxColumn:
            DrawCheckBoxCell(dc, item, rcRow, row);
            break;
        case 1:
            DrawCellTextAs(row.m_strAddress, dc, GetCellRect(item, column), kCellTextInset, 0,
                           DT_LEFT | DT_END_ELLIPSIS);
            break;
        case 2:
            DrawCellText(row.m_strMac.c_str(), dc, GetCellRect(item, column), DT_LEFT);
            break;
        default:
            break;
        }
    }
}

CheckBoxRowPart* CListViewIPMac::CheckBoxOf(_LVITEMDATA_BASE* row) const
{
    return row ? static_cast<_LVITEM_IPMAC*>(row) : nullptr;
}
