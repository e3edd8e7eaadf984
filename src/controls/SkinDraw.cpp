/*
 * Paints skin images onto a device context in two ways. Plain bitmaps are cut into nine cells and
 * blitted column by column through a memory DC that holds the source, while PNG pictures, whole or
 * one frame of a strip, are handed to the picture's own DrawPart. Each function returns false
 * before drawing when its image is null.
 */
#include "controls/SkinDraw.h"

#include <algorithm>

#include "controls/PngBitmap.h"

bool DrawStretchedBitmap(HBITMAP bitmap, HDC dc, const RECT& dest, int left, int top, int right,
                         int bottom)
{
    BITMAP info = {};
    if (!bitmap || !dc || !::GetObjectW(bitmap, sizeof info, &info)) return false;
    BitmapDC source(dc, bitmap);
    if (!source.Ready()) return false;

    const int W = info.bmWidth;
    const int H = info.bmHeight;
    // A 20 pixel wide bitmap with margins of 6 and 6 has a middle of 8; margins that use up the
    // whole width still leave 1 column to stretch from.
    const int sourceMiddleWidth = std::max(W - left - right, 1);
    const int sourceMiddleHeight = std::max(H - top - bottom, 1);
    const int destWidth = dest.right - dest.left;
    const int destHeight = dest.bottom - dest.top;
    // When the destination is narrower than its margins the columns overlap: width 10 with margins
    // 6 and 6 puts the right column at offset 4, and being drawn last it covers part of the left
    // one.
    const int destMiddleWidth = std::max(destWidth - left - right, 1);
    const int destMiddleHeight = std::max(destHeight - top - bottom, 1);
    const int destTop = dest.top;
    const int destMiddleTop = dest.top + top;
    const int destBottomTop = dest.bottom - bottom;

    // Left column: corner, edge, corner.
    if (top > 0) ::BitBlt(dc, dest.left, destTop, left, top, source, 0, 0, SRCCOPY);
    ::StretchBlt(dc, dest.left, destMiddleTop, left, destMiddleHeight, source, 0, top, left,
                 sourceMiddleHeight, SRCCOPY);
    if (bottom > 0)
        ::BitBlt(dc, dest.left, destBottomTop, left, bottom, source, 0, H - bottom, SRCCOPY);

    // Middle column: top edge, centre, bottom edge.
    const int middleX = dest.left + left;
    if (top > 0)
        ::StretchBlt(dc, middleX, destTop, destMiddleWidth, top, source, left, 0,
                     sourceMiddleWidth, top, SRCCOPY);
    ::StretchBlt(dc, middleX, destMiddleTop, destMiddleWidth, destMiddleHeight, source, left, top,
                 sourceMiddleWidth, sourceMiddleHeight, SRCCOPY);
    if (bottom > 0)
        ::StretchBlt(dc, middleX, destBottomTop, destMiddleWidth, bottom, source, left,
                     H - bottom, sourceMiddleWidth, bottom, SRCCOPY);

    // Right column: corner, edge, corner.
    const int rightX = dest.right - right;
    const int sourceRightX = W - right;
    if (top > 0) ::BitBlt(dc, rightX, destTop, right, top, source, sourceRightX, 0, SRCCOPY);
    ::StretchBlt(dc, rightX, destMiddleTop, right, destMiddleHeight, source, sourceRightX, top,
                 right, sourceMiddleHeight, SRCCOPY);
    if (bottom > 0)
        ::BitBlt(dc, rightX, destBottomTop, right, bottom, source, sourceRightX, H - bottom,
                 SRCCOPY);

    return true;
}

bool DrawPngAt(const CPngBitmap* picture, HDC dc, POINT at)
{
    if (!picture) return false;
    // A source width of 0 stands for the full width in DrawPart, so no size has to be looked up
    // here.
    return picture->DrawPart(dc, at.x, at.y, 0, 0, 0, 0);
}

bool DrawPngFrame(const CPngBitmap* picture, HDC dc, int x, int y, int count, int index)
{
    // Without these checks a count of 0 divides by zero, an index past the
    // last frame can still reach a sliver of pixels at the strip's end, and
    // a frame width of 0 would mean "the full width" to DrawPart.
    if (!picture || count <= 0 || index < 0 || index >= count) return false;
    // The remainder of the division belongs to no frame: a strip 100 wide with 3 frames gives 33
    // each, frame 2 starts at 66 and column 99 is never drawn.
    const int frameWidth = picture->GetWidth() / count;
    if (frameWidth <= 0) return false;
    return picture->DrawPart(dc, x, y, index * frameWidth, frameWidth, 0, picture->GetHeight());
}
