/*
 * Places the items of a bar and paints them one at a time. LayOutBarItems assigns each item its
 * place along the bar, and DrawBarItem later paints into the rectangle it left there. Painting
 * puts the image down first and the caption over it, so the caption stays visible. A frame of
 * exactly the item's size is drawn unscaled; another size goes through a scratch bitmap and is
 * stretched. Font, text colour and background mode are whatever the caller has selected into the
 * dc.
 */
#include "controls/BitmapButtons.h"

namespace {

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

// Stretches the frame in three parts over the item: the first and the last
// third kept at their size across the bar's direction, the middle line
// repeated in between.
void DrawStretchedFrame(HDC dc, const RECT& item, HIMAGELIST list, int frame, bool horizontal)
{
    int frameWidth = 0, frameHeight = 0;
    // Without a list or with an index out of range, such as -1, no image is painted; DrawBarItem
    // still writes the caption.
    if (!list || frame < 0 || frame >= ::ImageList_GetImageCount(list) ||
        !::ImageList_GetIconSize(list, &frameWidth, &frameHeight) || frameWidth <= 0 ||
        frameHeight <= 0)
        return;

    GdiObject<HBITMAP> bitmap(::CreateCompatibleBitmap(dc, frameWidth, frameHeight));
    if (!bitmap) return;
    {
        BitmapDC scratch(dc, bitmap);
        if (scratch.Ready()) {
            ::ImageList_Draw(list, frame, scratch, 0, 0, ILD_NORMAL);
            // COLORONCOLOR drops surplus pixels instead of combining them, which would distort the
            // colours of a shrunken frame. The old mode is put back below because the dc is the
            // caller's.
            const int mode = ::SetStretchBltMode(dc, COLORONCOLOR);
            const int cx = Width(item), cy = Height(item);
            if (horizontal) {
                // A frame 47 wide gives 15: in an item 100 wide the ends cover 0-15 and 85-100,
                // and source column 23 fills the 70 pixels between.
                const int third = frameWidth / 3;
                ::StretchBlt(dc, item.left, item.top, third, cy, scratch, 0, 0, third,
                             frameHeight, SRCCOPY);
                ::StretchBlt(dc, item.right - third, item.top, third, cy, scratch,
                             frameWidth - third, 0, third, frameHeight, SRCCOPY);
                // In an item no wider than both ends there is no middle; the ends meet or overlap,
                // the right one on top.
                if (cx > 2 * third)
                    ::StretchBlt(dc, item.left + third, item.top, cx - 2 * third, cy, scratch,
                                 frameWidth / 2, 0, 1, frameHeight, SRCCOPY);
            } else {
                const int third = frameHeight / 3;
                ::StretchBlt(dc, item.left, item.top, cx, third, scratch, 0, 0, frameWidth,
                             third, SRCCOPY);
                ::StretchBlt(dc, item.left, item.bottom - third, cx, third, scratch, 0,
                             frameHeight - third, frameWidth, third, SRCCOPY);
                if (cy > 2 * third)
                    ::StretchBlt(dc, item.left, item.top + third, cx, cy - 2 * third, scratch,
                                 0, frameHeight / 2, frameWidth, 1, SRCCOPY);
            }
            ::SetStretchBltMode(dc, mode);
        }
    }
}

// The caption across the item, kept off its edges.
void DrawCaptionAcross(HDC dc, const RECT& item, const std::wstring& caption)
{
    RECT rc = item;
    rc.left += 5;
    rc.right -= 5;
    // Centring in a box 2 pixels shorter lifts the text by 1 pixel.
    rc.bottom -= 2;
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rc,
                DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

// The caption upright, one character a line, centred in the item.
void DrawCaptionUpright(HDC dc, const RECT& item, const std::wstring& caption)
{
    std::wstring lines;
    for (size_t i = 0; i < caption.size(); ++i) {
        // Breaks go only between characters, so no empty last line adds to the measured height.
        if (i > 0) lines += L'\n';
        lines += caption[i];
    }
    RECT measured = {0, 0, 0, 0};
    ::DrawTextW(dc, lines.c_str(), static_cast<int>(lines.size()), &measured,
                DT_CALCRECT | DT_CENTER);
    const int cx = Width(measured), cy = Height(measured);
    RECT rc;
    // A caption larger than the item gives a negative offset and sticks out equally on both sides.
    rc.left = item.left + (Width(item) - cx) / 2;
    rc.top = item.top + (Height(item) - cy) / 2;
    rc.right = rc.left + cx;
    rc.bottom = rc.top + cy;
    ::DrawTextW(dc, lines.c_str(), static_cast<int>(lines.size()), &rc, DT_CENTER);
}

}  // namespace

void LayOutBarItems(std::vector<BitmapButtonsItem>& items, bool horizontal)
{
    int position = 0;
    for (BitmapButtonsItem& item : items) {
        if (horizontal) {
            // The size must be read before left is overwritten. Widths 47 and 47 with a gap of 3
            // give 0-47 and 50-97; the gap after the last item stays outside its rectangle.
            const int width = Width(item.rect);
            item.rect.left = position;
            item.rect.right = position + width;
            position += width + item.gap;
        } else {
            const int height = Height(item.rect);
            item.rect.top = position;
            item.rect.bottom = position + height;
            position += height + item.gap;
        }
    }
}

void DrawBarItem(HDC dc, const BitmapButtonsItem& item, int frame, bool horizontal)
{
    int frameWidth = 0, frameHeight = 0;
    // Both dimensions must match exactly. On this path the caption runs across even in a vertical
    // bar.
    const bool fits = item.imageList &&
                      ::ImageList_GetIconSize(item.imageList, &frameWidth, &frameHeight) &&
                      frameWidth == Width(item.rect) && frameHeight == Height(item.rect);
    if (fits) {
        DrawStripFrame(dc, item.imageList, frame, item.rect.left, item.rect.top);
        DrawCaptionAcross(dc, item.rect, item.caption);
        return;
    }
    DrawStretchedFrame(dc, item.rect, item.imageList, frame, horizontal);
    if (horizontal)
        DrawCaptionAcross(dc, item.rect, item.caption);
    else
        DrawCaptionUpright(dc, item.rect, item.caption);
}

HFONT CreateBoldGuiFont()
{
    LOGFONTW font = {};
    if (!::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font)) return nullptr;
    font.lfWeight = FW_BOLD;
    // The caller owns the new font and must delete it.
    return ::CreateFontIndirectW(&font);
}
