/*
 * Supplies the columns, ordering and cell drawing of a check-box list with an address and a MAC on
 * each row. The constructor registers CompareRows and SortTextOf with the base; text columns are
 * compared through SortTextOf, while column 0 has no text and is compared by its ticked flag.
 */
#include "dialogs/ListViewIPMac.h"

#include "res/resource.h"

namespace {

const CDetailListView::ColumnSpec kIpMacColumns[CListViewIPMac::kColumnCount] = {
    {0, CCheckBoxListView::kCheckBoxColumnWidth, LVCFMT_CENTER},
    {IDS_IPMAC_COL_IP, 250, LVCFMT_LEFT},
    {IDS_IPMAC_COL_MAC, 260, LVCFMT_LEFT},
};

}  // namespace

CListViewIPMac::CListViewIPMac() : CCheckBoxListView(&CompareRows, kIpMacColumns, kColumnCount)
{
    m_pfnSortText = &SortTextOf;
}

// The texts that CompareRows compares with StrCmpIW, for the sort keys.
const wchar_t* CListViewIPMac::SortTextOf(const _LVITEMDATA_BASE& row, int column)
{
    const auto& ipMac = static_cast<const _LVITEM_IPMAC&>(row);
    switch (column) {
    case 1: return ipMac.m_strAddress.c_str();
    case 2: return ipMac.m_strMac.c_str();
    default: return nullptr;  // the ticked flag is compared as a number
    }
}

int CListViewIPMac::CompareRows(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b, int column)
{
    // Column 0 must be taken out first, since SortTextOf gives null for it and the text comparison
    // could not tell ticked rows from unticked ones.
    if (column == 0)
        return CompareNumbers(static_cast<const _LVITEM_IPMAC&>(a).m_nTicked,
                              static_cast<const _LVITEM_IPMAC&>(b).m_nTicked);
    return CompareTextNoCase(SortTextOf(a, column), SortTextOf(b, column));
}

void CListViewIPMac::DrawContentCell(HDC dc, int item, int column, const RECT&,
                                     _LVITEMDATA_BASE& data)
{
    const auto& row = static_cast<const _LVITEM_IPMAC&>(data);
    // Column 0 matches neither branch, so nothing is drawn for it here.
    if (column == 1)
        DrawCellTextAs(row.m_strAddress, dc, GetCellRect(item, column), kCellTextInset, 0,
                       DT_LEFT | DT_END_ELLIPSIS);
    else if (column == 2)
        DrawCellText(row.m_strMac.c_str(), dc, GetCellRect(item, column), DT_LEFT);
}

CheckBoxRowPart* CListViewIPMac::CheckBoxOf(_LVITEMDATA_BASE* row) const
{
    // The cast goes down to the full row type first, so that the compiler can convert from there
    // to its CheckBoxRowPart base with the right address.
    return row ? static_cast<_LVITEM_IPMAC*>(row) : nullptr;
}
