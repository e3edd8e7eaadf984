// Colours for a dialog T and its controls: for each WM_CTLCOLOR* message
// that the flags select, the control's device context gets the text colour
// and the background colour, and the background brush is the answer.
// Messages not selected get the default colours.
//
//     class CMyDlg : public CDialogImpl<CMyDlg>,
//                    public CCtlColored<CMyDlg, kCtlColorAll> { ...
//         CHAIN_MSG_MAP((CCtlColored<CMyDlg, kCtlColorAll>))
//
// A control that needs other colours gets its own WM_CTLCOLOR* handler in
// T's map before the chain line.
#pragma once

#include <windows.h>

#include "toolkit/Gdi.h"
#include "toolkit/MessageMap.h"

// Which control-colour messages CCtlColored answers.
enum : DWORD {
    kCtlColorDialog = 0x01,     // WM_CTLCOLORDLG
    kCtlColorStatic = 0x02,     // WM_CTLCOLORSTATIC
    kCtlColorEdit = 0x04,       // WM_CTLCOLOREDIT
    kCtlColorButton = 0x08,     // WM_CTLCOLORBTN
    kCtlColorListBox = 0x10,    // WM_CTLCOLORLISTBOX
    kCtlColorScrollBar = 0x20,  // WM_CTLCOLORSCROLLBAR
    // Everything a dialog page colours: itself, statics, edits and buttons.
    // List boxes and scroll bars keep the system colours unless asked for.
    kCtlColorAll = kCtlColorDialog | kCtlColorStatic | kCtlColorEdit | kCtlColorButton,
};

template <class T, DWORD t_dwFlags = kCtlColorAll>
class CCtlColored {
public:
    // Defaults: the system's window text and window colours, and its window
    // brush (owned by the system).
    CCtlColored()
        : m_clrText(::GetSysColor(COLOR_WINDOWTEXT)),
          m_clrBk(::GetSysColor(COLOR_WINDOW)),
          m_brBk(::GetSysColorBrush(COLOR_WINDOW))
    {
    }
    CCtlColored(const CCtlColored&) = delete;
    CCtlColored& operator=(const CCtlColored&) = delete;

    BEGIN_MSG_MAP(CCtlColored)
        MESSAGE_RANGE_HANDLER(WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC, OnCtlColor)
    END_MSG_MAP()

    COLORREF GetTextColor() const { return m_clrText; }
    COLORREF GetBkColor() const { return m_clrBk; }
    HBRUSH GetBkBrush() const { return m_brBk.get(); }

    COLORREF SetTextColor(COLORREF clr) { return Exchange(m_clrText, clr); }
    COLORREF SetBkColor(COLORREF clr) { return Exchange(m_clrBk, clr); }

    // The brush that paints the controls' backgrounds. With owned set, it is
    // deleted when it is replaced or the object goes away.
    void SetBkBrush(HBRUSH brush, bool owned = false) { m_brBk.reset(brush, owned); }

    // The GDI calls of the same names, so that T's own handlers can call
    // them unqualified although the members above hide the global ones.
    static COLORREF SetTextColor(HDC dc, COLORREF clr) { return ::SetTextColor(dc, clr); }
    static COLORREF SetBkColor(HDC dc, COLORREF clr) { return ::SetBkColor(dc, clr); }

    LRESULT OnCtlColor(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled)
    {
        if ((t_dwFlags & FlagFor(uMsg)) == 0) {
            bHandled = FALSE;
            return 0;
        }
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, m_clrText);
        ::SetBkColor(dc, m_clrBk);
        return reinterpret_cast<LRESULT>(m_brBk.get());
    }

private:
    static DWORD FlagFor(UINT uMsg)
    {
        switch (uMsg) {
        case WM_CTLCOLORDLG: return kCtlColorDialog;
        case WM_CTLCOLORSTATIC: return kCtlColorStatic;
        case WM_CTLCOLOREDIT: return kCtlColorEdit;
        case WM_CTLCOLORBTN: return kCtlColorButton;
        case WM_CTLCOLORLISTBOX: return kCtlColorListBox;
        case WM_CTLCOLORSCROLLBAR: return kCtlColorScrollBar;
        default: return 0;
        }
    }

    static COLORREF Exchange(COLORREF& slot, COLORREF clr)
    {
        const COLORREF old = slot;
        slot = clr;
        return old;
    }

    COLORREF m_clrText;
    COLORREF m_clrBk;
    MaybeOwned<GdiObject<HBRUSH>> m_brBk;
};
