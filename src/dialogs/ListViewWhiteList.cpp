/*
 * Supplies the columns, ordering and cell drawing of the program whitelist, whose rows carry a
 * check box. Column 0 is ordered by the ticked flag and the others by the texts from SortTextOf.
 * DrawContentCell picks the drawing by column and leaves the program column to DrawProgramCell,
 * which sets an icon beside two lines of text.
 */
#include "dialogs/ListViewWhiteList.h"

#include "controls/SkinRes.h"
#include "res/resource.h"

namespace {

const CDetailListView::ColumnSpec kWhiteListColumns[CListViewWhiteList::kColumnCount] = {
    {0, CCheckBoxListView::kCheckBoxColumnWidth, LVCFMT_CENTER},
    {IDS_WHITELIST_COL_TIME, 140, LVCFMT_LEFT},
    {IDS_WHITELIST_COL_PROGRAM, 240, LVCFMT_LEFT},
    {IDS_WHITELIST_COL_DESCRIPTION, 130, LVCFMT_LEFT},
};

}  // namespace

CListViewWhiteList::CListViewWhiteList() : CCheckBoxListView(&CompareRows, kWhiteListColumns, kColumnCount)
{
    m_pfnSortText = &SortTextOf;
}

// The texts that CompareRows compares with StrCmpIW, for the sort keys.
const wchar_t* CListViewWhiteList::SortTextOf(const _LVITEMDATA_BASE& row, int column)
{
    const auto& entry = static_cast<const _LVITEM_WHITELIST&>(row);
    switch (column) {
    case 1: return entry.m_strTime.c_str();
    // The program column sorts by the file name alone; the file description drawn below it plays
    // no part in the order.
    case 2: return entry.m_strFileName.c_str();
    case 3: return entry.m_strUserDescription.c_str();
    default: return nullptr;  // the ticked flag is compared as a number
    }
}

int CListViewWhiteList::CompareRows(const _LVITEMDATA_BASE& a, const _LVITEMDATA_BASE& b,
                                    int column)
{
    if (column == 0)
        return CompareNumbers(static_cast<const _LVITEM_WHITELIST&>(a).m_nTicked,
                              static_cast<const _LVITEM_WHITELIST&>(b).m_nTicked);
    return CompareTextNoCase(SortTextOf(a, column), SortTextOf(b, column));
}

void CListViewWhiteList::DrawContentCell(HDC dc, int item, int column, const RECT& rcRow,
                                         _LVITEMDATA_BASE& data)
{
    const auto& row = static_cast<const _LVITEM_WHITELIST&>(data);
    // The cell gives the horizontal limits; DrawProgramCell also needs rcRow, because it places
    // the icon and its two lines from the top of the row.
    const RECT cell = GetCellRect(item, column);
    switch (column) {
    case 1:
        DrawCellTextAs(row.m_strTime, dc, cell, kCellTextInset, kCellTextInset, DT_LEFT);
        break;
    case kProgramColumn:
        DrawProgramCell(dc, cell, rcRow, row);
        break;
    case 3:
        DrawCellText(row.m_strUserDescription.c_str(), dc, cell, DT_LEFT);
        break;
    default:
        break;
    }
}

void CListViewWhiteList::DrawProgramCell(HDC dc, const RECT& cell, const RECT& rcRow,
                                         const _LVITEM_WHITELIST& row) const
{
    const CNorvakSkinRes& skin = GetSkinRes();
    int x = cell.left + kCellTextInset;
    // The icon is centred in the row's height: a 40-pixel row and a 32-pixel icon leave 4 pixels
    // above it. Without an icon the text starts at the cell's inset.
    if (HICON icon = row.GetIcon()) {
        ::DrawIconEx(dc, x, rcRow.top + (m_nRowHeight - m_nIconSize) / 2, icon, m_nIconSize,
                     m_nIconSize, 0, nullptr, DI_NORMAL);
        // The gap counts from the icon's left edge, so it has to cover the icon's own width as
        // well.
        x += kIconGap;
    }
    const UINT format = DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS;
    // Room for two lines is centred in the row even when only one is drawn, so file names stand at
    // the same height in each row. With a 40-pixel row and a 14-pixel text height the name starts
    // 6 pixels down.
    RECT line = {x, rcRow.top + (m_nRowHeight - 2 * m_nTextHeight) / 2, cell.right,
                 rcRow.bottom};
    {
        // The inner block limits the bold font to the file name; the description is drawn after
        // the scope has ended.
        SelectObjectScope bold(dc, skin.font12Bold);
        ::DrawTextW(dc, row.m_strFileName.c_str(), static_cast<int>(row.m_strFileName.size()),
                    &line, format);
    }
    if (row.m_strFileDescription.empty()) return;
    // Only the top moves, so the description keeps the name's left edge and is cut off at the same
    // right edge.
    line.top += kDescriptionLineOffset;
    ::DrawTextW(dc, row.m_strFileDescription.c_str(),
                static_cast<int>(row.m_strFileDescription.size()), &line, format);
}

CheckBoxRowPart* CListViewWhiteList::CheckBoxOf(_LVITEMDATA_BASE* row) const
{
    // Going through the full row type gives the correct address of its CheckBoxRowPart base.
    return row ? static_cast<_LVITEM_WHITELIST*>(row) : nullptr;
}
