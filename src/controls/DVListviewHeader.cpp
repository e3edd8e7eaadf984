/*
 * Paints a header control from a skin image: a stretched background first, then per column the
 * text, the sort arrow and the divider. WM_PAINT and WM_PRINTCLIENT both end in Paint, which draws
 * into an off-screen buffer and hands over to DrawColumns and DrawSortArrow. Widths, order and
 * captions are asked of the control at every paint, so this class keeps just the skin handles and
 * the sort mark. OnLayout uses the height that SetSkin stored, so the skin has to be set before
 * the layout that should use it.
 */
#include "controls/DVListviewHeader.h"

#include <optional>

#include "toolkit/Gdi.h"

namespace {

// Returns 0 for a null or unreadable bitmap and then leaves *height untouched, which is why
// callers start their height at 0.
int BitmapWidth(HBITMAP bitmap, int* height)
{
    BITMAP info = {};
    if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info)) return 0;
    if (height) *height = info.bmHeight;
    return info.bmWidth;
}

// Copies part of a bitmap into dc, stretched to the destination size.
void StretchPart(HDC dc, HDC source, int x, int y, int width, int height, int sourceX,
                 int sourceWidth, int sourceHeight)
{
    ::StretchBlt(dc, x, y, width, height, source, sourceX, 0, sourceWidth, sourceHeight, SRCCOPY);
}

}  // namespace

// Stores the values without repainting or asking for a new layout; a header already laid out keeps
// its size until the next HDM_LAYOUT.
void CDVListviewHeader::SetSkin(HFONT font, HBITMAP headerImage, HBITMAP sortArrowImage,
                                COLORREF textColour)
{
    m_font = font;
    m_bmpHeader = headerImage;
    m_bmpSortArrows = sortArrowImage;
    m_clrText = textColour;
    int height = 0;
    // An unusable image leaves the earlier height in force. The value is static, so the last
    // usable image decides for all headers.
    if (BitmapWidth(headerImage, &height) > 0 && height > 0) s_nHeaderHeight = height;
}

void CDVListviewHeader::SetSortMark(int column, bool ascending)
{
    m_nSortColumn = column;
    m_bAscending = ascending;
    // The mark may be set before a window is attached. InvalidateRect on a null window would make
    // the system redraw every window.
    if (m_hWnd) InvalidateRect(nullptr, TRUE);
}

LRESULT CDVListviewHeader::OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // A DC in wParam belongs to the sender, so BeginPaint and EndPaint are left out and the update
    // region stays as it is.
    if (wParam) {
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    }
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (dc) {
        Paint(dc);
        ::EndPaint(m_hWnd, &ps);
    }
    return 0;
}

LRESULT CDVListviewHeader::OnPrintClient(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    if (wParam) Paint(reinterpret_cast<HDC>(wParam));
    return 0;
}

LRESULT CDVListviewHeader::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&)
{
    return 1;  // the background is part of the painting
}

// The control lays itself out, then takes the skin's height.
LRESULT CDVListviewHeader::OnLayout(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // The default handling has to run first, because it fills in the two structures adjusted
    // below.
    const LRESULT result = DefWindowProc(uMsg, wParam, lParam);
    auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
    if (result && layout && layout->prc && layout->pwpos) {
        layout->pwpos->cy = s_nHeaderHeight;
        // The list's rows start right under the header: with y at 0 and a height of 21, top
        // becomes 21.
        layout->prc->top = layout->pwpos->y + s_nHeaderHeight;
    }
    return result;
}

void CDVListviewHeader::Paint(HDC target)
{
    RECT client = {};
    GetClientRect(&client);
    if (IsRectEmpty(&client)) return;
    MemoryDC buffer(target, client);
    HDC dc = buffer;

    int imageHeight = 0;
    const int imageWidth = BitmapWidth(m_bmpHeader, &imageHeight);
    if (imageWidth > 0) {
        // This DC ends with the block, before DrawColumns selects the same bitmap again; GDI
        // allows a bitmap in one memory DC at a time.
        BitmapDC source(dc, m_bmpHeader);
        if (source.Ready())
            StretchPart(dc, source, 0, 0, client.right, client.bottom, 0, 1, imageHeight);
    } else {
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    }
    DrawColumns(dc, client);
}

void CDVListviewHeader::DrawColumns(HDC dc, const RECT& client)
{
    HFONT font = m_font ? m_font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    SelectObjectScope selectedFont(dc, font);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, m_clrText);

    int imageHeight = 0;
    const int imageWidth = BitmapWidth(m_bmpHeader, &imageHeight);
    std::optional<BitmapDC> dividers;
    // Needs at least 4 pixel columns, one of background and three of divider. A narrower image
    // still gives the background, but no dividers.
    if (imageWidth >= 1 + kDividerWidth) dividers.emplace(dc, m_bmpHeader);
    const HDC source = dividers && dividers->Ready() ? dividers->get() : nullptr;

    const int height = client.bottom - client.top;
    const int count = static_cast<int>(SendMessage(HDM_GETITEMCOUNT));
    int x = 0;
    for (int position = 0; position < count; ++position) {
        // Columns are drawn in the order they are shown.
        const int column = static_cast<int>(SendMessage(HDM_ORDERTOINDEX, position));
        wchar_t text[kMaxTextLength + 1] = {};
        HDITEMW item = {};
        item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
        item.pszText = text;
        item.cchTextMax = kMaxTextLength + 1;
        // A column that cannot be read is skipped without moving x, so the next one takes its
        // place.
        if (!SendMessage(HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item))) continue;
        const int w = item.cxy;

        if (w > kNarrowColumn) {
            // The second column at x = 100 with a width of 80 has its text between 108 and 172.
            RECT rcText = {x + (position == 0 ? kFirstTextInset : kTextInset), 0,
                           x + w - kTextInset, height};
            bool arrow = false;
            // Compares the column's index, not its position, so the arrow follows a column that is
            // moved.
            if (column == m_nSortColumn) {
                SIZE size = {};
                ::GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
                // In the column from 100 to 180, 72 pixels follow the text's left edge, so a
                // caption of up to 58 gets the arrow and its right edge moves to 166. A longer
                // caption keeps the full width and no arrow is shown.
                if (x + w - rcText.left >= size.cx + kArrowSpace) {
                    rcText.right = x + w - kArrowSpace;
                    arrow = true;
                }
            }
            UINT format = DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS;
            switch (item.fmt & HDF_JUSTIFYMASK) {
            case HDF_CENTER:
                // Two more pixels on the right move the centred text right by one.
                rcText.right += 2;
                format |= DT_CENTER;
                break;
            case HDF_RIGHT:
                format |= DT_RIGHT;
                break;
            default:
                format |= DT_LEFT;
                break;
            }
            ::DrawTextW(dc, text, -1, &rcText, format);
            if (arrow) DrawSortArrow(dc, x + w - kArrowOffset, (height - kArrowHeight) / 2);
        }

        x += w;
        // The divider covers the pixels x - 1 to x + 1 around the column's edge. An edge at or
        // past the client's right side gets none.
        if (source && x < client.right)
            StretchPart(dc, source, x - 1, 0, kDividerWidth, height, 1, kDividerWidth, imageHeight);
    }

    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
}

// The arrow's top left is (x, y + 1): half of the arrow image, or without
// one a small triangle in the system's 3-D colours.
void CDVListviewHeader::DrawSortArrow(HDC dc, int x, int y)
{
    int arrowHeight = 0;
    const int arrowsWidth = BitmapWidth(m_bmpSortArrows, &arrowHeight);
    // Both halves need at least one pixel; a narrower image falls through to the triangle.
    if (arrowsWidth >= 2) {
        const int half = arrowsWidth / 2;
        BitmapDC source(dc, m_bmpSortArrows);
        if (source.Ready())
            ::BitBlt(dc, x, y + 1, half, arrowHeight, source, m_bAscending ? half : 0, 0,
                     SRCCOPY);
        return;
    }

    GdiObject<HPEN> highlight(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT)));
    GdiObject<HPEN> shadow(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)));
    if (!highlight || !shadow) return;
    // Declared after both pens and so destroyed before them: GDI cannot delete a pen that is still
    // selected.
    SelectObjectScope pen(dc, highlight);
    if (m_bAscending) {
        ::MoveToEx(dc, x + 5, y + 1, nullptr);
        ::LineTo(dc, x + 8, y + 6);
        ::LineTo(dc, x, y + 6);
        ::SelectObject(dc, shadow);
        ::MoveToEx(dc, x + 1, y + 6, nullptr);
        ::LineTo(dc, x + 5, y);
    } else {
        ::MoveToEx(dc, x + 8, y + 1, nullptr);
        ::LineTo(dc, x + 5, y + 7);
        ::SelectObject(dc, shadow);
        ::MoveToEx(dc, x + 4, y + 6, nullptr);
        ::LineTo(dc, x + 1, y + 1);
        ::LineTo(dc, x + 8, y + 1);
    }
}
