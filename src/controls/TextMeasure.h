// The text-layout helpers of TextLayout.h measured in a real font: the
// widths are those of the font selected into a device context.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "controls/TextLayout.h"

// Measures with the font currently selected into a device context
// (GetTextExtentPoint32W: the width DrawText gives a single line without
// prefix processing). The context must outlive the measurer.
class CDCTextMeasurer : public ITextMeasurer {
public:
    explicit CDCTextMeasurer(HDC dc) : m_dc(dc) {}
    int TextWidth(std::wstring_view text) const override;

private:
    HDC m_dc;
};

// WrapTextPieces of TextLayout.h in the current font of `dc`.
size_t WrapTextPieces(std::wstring_view text, std::wstring_view separator, HDC dc, int width,
                      std::vector<std::wstring>& lines);

// WrapTextLines of TextLayout.h in the current font of `dc`.
void WrapTextLines(std::wstring_view text, HDC dc, int width, std::vector<std::wstring>& lines);

// The extent of the widest and of the tallest of `texts`, each measured on
// one line with the window's device context, in `font` or, when font is
// null, in the context's own font: (0, 0, greatest width, greatest height).
// Empty texts are skipped; an empty list, or a window that does not exist,
// gives (0, 0, 0, 0).
RECT MeasureTexts(HWND window, const std::vector<std::wstring>& texts, HFONT font);
