// The drawing helpers that painting code calls with the skin's bitmaps and
// pictures. They read the image and never change it; a null image draws
// nothing.
#pragma once

#include <windows.h>

class CPngBitmap;

// Draws an opaque plain bitmap into the rectangle in nine parts: the corners
// are copied 1:1 (only where the top or bottom margin is above 0), the edges
// and the centre are stretched; every middle size is at least 1. Copies are
// SRCCOPY in dc's current stretch mode.
bool DrawStretchedBitmap(HBITMAP bitmap, HDC dc, const RECT& dest, int left, int top, int right,
                         int bottom);

// The whole picture, unscaled, with its top-left at the point.
bool DrawPngAt(const CPngBitmap* picture, HDC dc, POINT at);

// Frame `index` of `count` equal-width frames of a horizontal strip, the
// frame width being the picture's width divided by count (integer
// division). A count <= 0 or an index outside 0..count−1 draws nothing
// and returns false.
bool DrawPngFrame(const CPngBitmap* picture, HDC dc, int x, int y, int count, int index);
