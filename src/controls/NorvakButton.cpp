/*
 * Paints a button as the strip frame for its current state with the window text centred on top.
 * State and caption are read anew at each paint; font and colours come from SetTextStyle.
 */
#include "controls/NorvakButton.h"

#include <string>

#include "toolkit/Gdi.h"

CNorvakButton::CNorvakButton()
    : CBitmapButtonImpl<CNorvakButton>(kDefaultStyle),
      m_font(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)))
{
}

void CNorvakButton::SetTextStyle(HFONT font, COLORREF textColor, COLORREF disabledTextColor)
{
    m_font = font;
    m_textColor = textColor;
    m_disabledTextColor = disabledTextColor;
    // Before a window is attached the values are just stored for the first paint.
    if (IsWindow()) Repaint();
}

void CNorvakButton::DoPaint(HDC dc)
{
    // Pressed wins over hover; the focus has no look of its own.
    const bool enabled = IsWindowEnabled() != FALSE;
    int look = kLookNormal;
    if (!enabled)
        look = kLookDisabled;
    else if (IsPressed())
        look = kLookPushed;
    else if (IsMouseOver())
        look = kLookHover;
    DrawStripFrame(dc, m_images.list, m_images.FrameOf(look), 0, 0);

    SaveDCScope saved(dc);
    ::SelectObject(dc, m_font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, enabled ? m_textColor : m_disabledTextColor);
    RECT rc = {};
    GetClientRect(&rc);
    // Centring in two pixels less height raises the caption by one.
    rc.bottom -= 2;
    const std::wstring caption = GetWindowText();
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rc,
                DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}
