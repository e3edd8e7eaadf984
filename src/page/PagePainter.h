// The painting of the main page: every view drawn from the page's picture
// and the skin set, into the off-screen context of the double buffering.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "page/PagePaintMemory.h"
#include "page/PagePicture.h"

class CNorvakSkinRes;

// The places of a picture as the system's rectangles and points.
inline RECT ToRect(const PageRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}
inline PageRect ToPageRect(const RECT& r)
{
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
            static_cast<int>(r.bottom)};
}
inline POINT ToPoint(const PagePoint& p)
{
    return {p.x, p.y};
}
inline PagePoint ToPagePoint(const POINT& p)
{
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

// Draws the view of the page's state (any state outside 0..7, such as the
// undecided −1, draws the introduction) over the client rectangle. The
// context's state is restored afterwards.
void PaintMainPage(const PagePicture& picture, PagePaintMemory& memory, HDC dc,
                   const RECT& client, const CNorvakSkinRes& skin);

// Draws `number` in the image digits of the skin with its right edge at
// `right`: digits from the last one leftwards, a group separator after
// every third digit when more follow. Without the digit strip the number
// is written in the small font instead.
void DrawCounter(HDC dc, const CNorvakSkinRes& skin, int right, int top, uint32_t number);
