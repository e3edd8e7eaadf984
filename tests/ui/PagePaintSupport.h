// Pictures of the main page's painting for the tests: a page object without
// a window painted with the skin of the built module, the pixels of a
// bitmap of the skin, and the ink of texts drawn in one colour.
#pragma once

#include <windows.h>

#include <vector>

#include "UiTest.h"
#include "controls/SkinRes.h"
#include "page/MainDlg.h"
#include "page/PagePainter.h"

namespace uitest {

// The built page module as resources (the skin set is made from it), set
// as the module's instance as the DLL's start-up would.
HMODULE PageResources();

// The page as DoPaint draws it on a client area of width x height. The
// page's rectangles must have been laid out for that width.
Capture PaintPage(const CMainDlg& page, int width, int height,
                  const CNorvakSkinRes& skin = GetSkinRes());
// A picture as the painter draws it, keeping its painting in `memory`.
Capture PaintPicture(const PagePicture& picture, PagePaintMemory& memory, int width, int height,
                     const CNorvakSkinRes& skin = GetSkinRes());

// Where rc holds pixels of exactly `colour`, row by row: the inside of the
// glyphs of a text drawn in that colour (their smoothed edges mix with what
// is behind them, so only the inside is compared).
std::vector<bool> Ink(const Capture& picture, const RECT& rc, COLORREF colour);

// A text drawn alone on a black surface of width x height, as the page
// draws its texts: transparent, in the font and colour, into rc.
Capture TextAlone(int width, int height, HFONT font, COLORREF colour, const wchar_t* text,
                  const RECT& rc, UINT format);

}  // namespace uitest
