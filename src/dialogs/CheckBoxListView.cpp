/*
 * Paints a check box in each row and follows the mouse over it. Painting stores the rectangle of
 * the drawn box in its row, and the mouse code tests points against that rectangle. The mouse
 * hooks all pass through TrackCheckBox, which updates the hot row and hot state that the next
 * paint turns into a picture.
 */
#include "dialogs/CheckBoxListView.h"

#include "controls/SkinRes.h"

namespace {

int PointX(LPARAM lParam)
{
    // The cast through short keeps the sign: a low word of 0xFFFB is -5, not 65531.
    return static_cast<short>(LOWORD(lParam));
}
int PointY(LPARAM lParam)
{
    return static_cast<short>(HIWORD(lParam));
}

}  // namespace

// A row without a check-box part is left without any cells, not just without its box.
void CCheckBoxListView::DrawRowContent(HDC dc, int item, const RECT& rcRow, UINT, UINT,
                                       _LVITEMDATA_BASE* row, const DRAWITEMSTRUCT&)
{
    CheckBoxRowPart* box = CheckBoxOf(row);
    if (!box) return;
    CellFontScope font(dc);
    const int columns = GetColumnCount();
    for (int column = 0; column < columns; ++column) {
        if (column == kCheckBoxColumn)
            DrawCheckBoxCell(dc, item, rcRow, *box);
        else
            DrawContentCell(dc, item, column, rcRow, *row);
    }
}

void CCheckBoxListView::DrawCheckBoxCell(HDC dc, int item, const RECT& rcRow,
                                         CheckBoxRowPart& row)
{
    HBITMAP strip = GetSkinRes().bmpCheckBoxes;
    BITMAP info = {};
    if (!strip || !::GetObjectW(strip, sizeof info, &info)) return;
    // A strip 128 pixels wide gives frames of 16; one narrower than 8 gives 0 and is not drawn.
    const int frameWidth = info.bmWidth / kCheckBoxFrames;
    const int frameHeight = info.bmHeight;
    if (frameWidth <= 0 || frameHeight <= 0) return;

    RECT cell = GetCellRect(item, kCheckBoxColumn);
    cell.left += kCellTextInset;
    cell.right -= kCellTextInset;
    // The HotState values serve as frame offsets, so they must keep the strip's order: a ticked
    // box being pressed is 4 + 2 = 6.
    const int frame = (row.m_nTicked ? 4 : 0) + (item == m_nHotRow ? m_nHotState : kHotNone);
    const int x = cell.left + (cell.right - cell.left - frameWidth) / 2;
    const int y = rcRow.top + (m_nRowHeight - frameHeight) / 2;

    {
        BitmapDC source(dc, strip);
        if (!source.Ready()) return;
        ::TransparentBlt(dc, x, y, frameWidth, frameHeight, source, frame * frameWidth, 0,
                         frameWidth, frameHeight, kCheckBoxTransparent);
    }
    // The early returns above leave the rectangle of the previous painting in place.
    row.m_rcCheckBox = RECT{x, y, x + frameWidth, y + frameHeight};
}

bool CCheckBoxListView::CanResizeColumn(int column, int newWidth)
{
    return column != kCheckBoxColumn && newWidth >= kMinOtherColumnWidth;
}

bool CCheckBoxListView::MouseMoveHook(UINT, int x, int y)
{
    TrackCheckBox(x, y, kHotOver);
    return true;
}

bool CCheckBoxListView::OnLButtonDownHook(UINT, WPARAM, LPARAM lParam)
{
    TrackCheckBox(PointX(lParam), PointY(lParam), kHotPressed);
    return true;
}

bool CCheckBoxListView::OnLButtonUpHook(UINT, WPARAM, LPARAM lParam)
{
    TrackCheckBox(PointX(lParam), PointY(lParam), kHotOver);
    return true;
}

void CCheckBoxListView::TrackCheckBox(int x, int y, int stateOnBox)
{
    const POINT pt = {x, y};
    const int item = HitTestRow(x, y);
    int state = kHotNone;
    if (item >= 0) {
        const RECT cell = GetCellRect(item, kCheckBoxColumn);
        const CheckBoxRowPart* row = CheckBoxOf(GetRowData(item));
        // The point must lie in the cell as it is now and in the box as last painted, since the
        // stored rectangle may be older than the current layout.
        if (row && ::PtInRect(&cell, pt) && ::PtInRect(&row->m_rcCheckBox, pt))
            state = stateOnBox;
    }
    const int oldItem = m_nHotRow;
    const int oldState = m_nHotState;
    m_nHotRow = item;
    m_nHotState = state;
    if (item == oldItem && state == oldState) return;
    // A box shows its hot state only while its row is the hot row: the box
    // that showed one and the box that shows one now are drawn anew.
    if (oldState != kHotNone) InvalidateCheckBox(oldItem);
    // If the same box was already hot, the line above has invalidated it: hover to pressed on row
    // 3 needs one call, moving from the box of row 3 to that of row 4 needs both.
    if (state != kHotNone && (item != oldItem || oldState == kHotNone)) InvalidateCheckBox(item);
}

void CCheckBoxListView::InvalidateCheckBox(int item)
{
    const CheckBoxRowPart* row = item >= 0 ? CheckBoxOf(GetRowData(item)) : nullptr;
    if (row && !::IsRectEmpty(&row->m_rcCheckBox)) InvalidateRect(&row->m_rcCheckBox, TRUE);
}

// The pointer left the list: no box stays hot.
LRESULT CCheckBoxListView::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    // This must come before the list base handles the message, while m_nHotRow still names the row
    // to repaint.
    if (m_nHotState != kHotNone) InvalidateCheckBox(m_nHotRow);
    m_nHotState = kHotNone;
    bHandled = FALSE;  // the list base clears the hot row
    return 0;
}
