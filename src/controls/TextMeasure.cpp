/*
 * Measures text in the font of a device context, taken from the caller or borrowed from a window.
 * The two wrapping overloads only put a measurer around the caller's context, so the font must
 * already be selected there.
 */
#include "controls/TextMeasure.h"

#include <algorithm>
#include <climits>

#include "toolkit/Gdi.h"

int CDCTextMeasurer::TextWidth(std::wstring_view text) const
{
    if (text.empty()) return 0;
    // The call takes an int count, so a longer text is cut at INT_MAX instead of wrapping to a
    // negative length.
    const int length = static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
    SIZE extent = {0, 0};
    if (!::GetTextExtentPoint32W(m_dc, text.data(), length, &extent)) return 0;
    return extent.cx;
}

size_t WrapTextPieces(std::wstring_view text, std::wstring_view separator, HDC dc, int width,
                      std::vector<std::wstring>& lines)
{
    // The temporary measurer lives until the whole call has returned.
    return WrapTextPieces(text, separator, CDCTextMeasurer(dc), width, lines);
}

void WrapTextLines(std::wstring_view text, HDC dc, int width, std::vector<std::wstring>& lines)
{
    WrapTextLines(text, CDCTextMeasurer(dc), width, lines);
}

RECT MeasureTexts(HWND window, const std::vector<std::wstring>& texts, HFONT font)
{
    RECT extent = {0, 0, 0, 0};
    if (!::IsWindow(window)) return extent;
    WindowDC dc(window);
    if (!dc.get()) return extent;
    // Restores the context's own font when the scope ends.
    SaveDCScope saved(dc.get());
    if (font) ::SelectObject(dc.get(), font);
    for (const std::wstring& text : texts) {
        if (text.empty()) continue;
        RECT rc = {0, 0, 0, 0};
        ::DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &rc,
                    DT_NOPREFIX | DT_CALCRECT | DT_SINGLELINE);
        // Width and height grow independently: texts of 40 x 12 and 30 x 16 give 40 x 16.
        extent.right = std::max(extent.right, rc.right - rc.left);
        extent.bottom = std::max(extent.bottom, rc.bottom - rc.top);
    }
    return extent;
}
