// The skinned push button ("确定", "取消", "立即开启" and the like): the strip
// frame of its state, then its window text in a chosen font and colour.
// It takes over a button control of a dialog template; a click reaches the
// parent as WM_COMMAND (control id, BN_CLICKED, the button's window), like
// a system push button's.
//
//     m_btnOk.SubclassWindow(GetDlgItem(IDC_BTN_OK));
//     m_btnOk.SetImageList(GetSkinRes().ilButton60);
//     m_btnOk.SetImages(0, 2, 1, 3);  // normal, pushed, hover, disabled
//     m_btnOk.SizeToImage();
//     m_btnOk.SetTextStyle(GetSkinRes().font12, 0x000000, 0x666666);
#pragma once

#include <windows.h>

#include "controls/BitmapButtonImpl.h"

class CNorvakButton : public CBitmapButtonImpl<CNorvakButton> {
public:
    // Hover mode, sized to one frame, the strips belong to the skin.
    static constexpr DWORD kDefaultStyle =
        kBitmapButtonHover | kBitmapButtonAutoSize | kBitmapButtonSharedImages;
    static constexpr COLORREF kDefaultTextColor = 0x000000;
    static constexpr COLORREF kDefaultDisabledTextColor = 0x787878;

    CNorvakButton();

    // The caption's font (not owned) and its colours while the button is
    // enabled and disabled; the button repaints.
    void SetTextStyle(HFONT font, COLORREF textColor, COLORREF disabledTextColor);
    HFONT GetTextFont() const { return m_font; }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetDisabledTextColor() const { return m_disabledTextColor; }

    BEGIN_MSG_MAP(CNorvakButton)
        CHAIN_MSG_MAP(CBitmapButtonImpl<CNorvakButton>)
    END_MSG_MAP()

    // The frame of the current look, then the caption centred on it.
    void DoPaint(HDC dc);

private:
    HFONT m_font;
    COLORREF m_textColor = kDefaultTextColor;
    COLORREF m_disabledTextColor = kDefaultDisabledTextColor;
};
