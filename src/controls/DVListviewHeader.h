// The skinned column header of the owner-drawn lists: the header control of
// a report list view, taken over to paint itself from the skin's header
// image (pixel column 0 the background, columns 1 to 3 the divider), with
// the column texts and a sort arrow on the sorted column. Its height is one
// value for the whole process, the height of the header image.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "toolkit/MessageMap.h"
#include "toolkit/WindowImpl.h"

class CDVListviewHeader : public CWindowImpl<CDVListviewHeader, CWindow, CControlWinTraits> {
public:
    // Header geometry, in pixels.
    static constexpr int kDefaultHeight = 21;
    static constexpr int kNarrowColumn = 16;       // this wide or narrower: no text
    static constexpr int kFirstTextInset = 12;     // text inset of the first column
    static constexpr int kTextInset = 8;           // text inset of the others, both sides
    static constexpr int kArrowSpace = 14;         // right of the text on the sorted column
    static constexpr int kArrowOffset = 11;        // arrow's left edge from the column's right
    static constexpr int kArrowHeight = 6;
    static constexpr int kDividerWidth = 3;        // image columns 1..3, centred on the edge
    static constexpr int kMaxTextLength = 30;

    BEGIN_MSG_MAP(CDVListviewHeader)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPrintClient)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
        MESSAGE_HANDLER(HDM_LAYOUT, OnLayout)
    END_MSG_MAP()

    // The images are the skin's and are never deleted here; a null sort
    // arrow image makes the header draw a small triangle instead. A header
    // image also sets the process-wide header height to its height.
    void SetSkin(HFONT font, HBITMAP headerImage, HBITMAP sortArrowImage, COLORREF textColour);

    // Shows the sort arrow on column (−1 for none) and repaints.
    void SetSortMark(int column, bool ascending);
    int GetSortColumn() const { return m_nSortColumn; }
    bool IsSortAscending() const { return m_bAscending; }

    // The height every skinned header lays itself out with.
    static int GetHeaderHeight() { return s_nHeaderHeight; }

    // Paints the whole header into dc (client coordinates) through an
    // off-screen bitmap.
    void Paint(HDC dc);

private:
    LRESULT OnPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnPrintClient(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnEraseBackground(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnLayout(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    void DrawColumns(HDC dc, const RECT& client);
    void DrawSortArrow(HDC dc, int x, int y);

    static inline int s_nHeaderHeight = kDefaultHeight;

    HBITMAP m_bmpHeader = nullptr;     // not owned
    HBITMAP m_bmpSortArrows = nullptr; // not owned: left half down, right half up
    int m_nSortColumn = -1;
    bool m_bAscending = false;
    HFONT m_font = nullptr;            // not owned
    COLORREF m_clrText = 0x000000;
};
