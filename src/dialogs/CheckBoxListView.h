// A detail list whose column 0 holds a check box per row (the guarded
// addresses and the whitelist). It draws the box from the skin's check-box
// strip, remembers where it drew it in the row, and follows the mouse over
// the boxes: the hot row's box shows hover while the pointer is on it and
// pressed while the left button is held on it. Ticking is the dialog's: on
// the list's click notification it toggles the row whose box holds the point.
#pragma once

#include <windows.h>

#include "dialogs/DetailListView.h"
#include "dialogs/ListRows.h"

class CCheckBoxListView : public CDetailListView {
public:
    // The hot row's check box: not under the pointer, under it, pressed.
    enum HotState { kHotNone = 0, kHotOver = 1, kHotPressed = 2 };
    static constexpr int kCheckBoxColumn = 0;
    static constexpr int kCheckBoxColumnWidth = 25;
    static constexpr int kMinOtherColumnWidth = 80;
    static constexpr COLORREF kCheckBoxTransparent = 0xFF00FF;

    BEGIN_MSG_MAP(CCheckBoxListView)
        MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
        CHAIN_MSG_MAP(CDVListView)
    END_MSG_MAP()

    CCheckBoxListView(RowCompareFunc compare, const ColumnSpec* columns, int count)
        : CDetailListView(compare, columns, count)
    {
    }

    int GetHotState() const { return m_nHotState; }

protected:
    // The check-box part of a row of this list (null for none).
    virtual CheckBoxRowPart* CheckBoxOf(_LVITEMDATA_BASE* row) const = 0;

    // Draws one cell of a column other than the check box's, in font12
    // and black.
    virtual void DrawContentCell(HDC dc, int item, int column, const RECT& rcRow,
                                 _LVITEMDATA_BASE& row) = 0;

    // Every header column in order: the check box in column 0, the derived
    // list's cells in the others.
    void DrawRowContent(HDC dc, int item, const RECT& rcRow, UINT itemAction, UINT itemState,
                        _LVITEMDATA_BASE* row, const DRAWITEMSTRUCT& dis) final;

    // Column 0 keeps its width; the others take 80 pixels and more.
    bool CanResizeColumn(int column, int newWidth) override;
    bool MouseMoveHook(UINT keyFlags, int x, int y) override;
    bool OnLButtonUpHook(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    bool OnLButtonDownHook(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    int m_nHotState = kHotNone;

private:
    // Draws the row's check box centred in the cell of column 0 and stores
    // the rectangle it covers in the row. Frames: 0..3 unticked, 4..7
    // ticked; the hot row adds its hot state.
    void DrawCheckBoxCell(HDC dc, int item, const RECT& rcRow, CheckBoxRowPart& row);
    // Makes the row under (x, y) the hot row, with stateOnBox when the point
    // is on its check box and kHotNone otherwise, and repaints the boxes
    // whose picture changes.
    void TrackCheckBox(int x, int y, int stateOnBox);
    void InvalidateCheckBox(int item);
    LRESULT OnMouseLeave(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
};
