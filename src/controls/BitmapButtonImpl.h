// A push button drawn from an image strip: one frame of an image list for
// each look (normal, pressed, hover, disabled), chosen from the button's
// state and drawn in WM_PAINT. It takes over a BUTTON control of a dialog
// (SubclassWindow) or creates a window of its own (Create).
//
//     class CMyButton : public CBitmapButtonImpl<CMyButton> {
//     public:
//         BEGIN_MSG_MAP(CMyButton)
//             CHAIN_MSG_MAP(CBitmapButtonImpl<CMyButton>)
//         END_MSG_MAP()
//     };
//     m_btn.SubclassWindow(GetDlgItem(IDC_OK));
//     m_btn.SetImageList(strip);
//     m_btn.SetImages(0, 2, 1, 3);
//
// In hover mode (kBitmapButtonHover) the hover frame follows the mouse, the
// button takes the mouse capture on a press and sends the click to its
// parent itself (WM_COMMAND, BN_CLICKED); the space key does nothing.
// Without it the hover frame shows the focus and clicks are the system
// button's. A derived class T may replace
//     void DoPaint(HDC dc);                                  // whole control
//     const BitmapButtonImages& ShownImages() const;         // frames to draw
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "toolkit/MessageMap.h"
#include "toolkit/Module.h"
#include "toolkit/WindowImpl.h"

// Extended styles of a bitmap button.
enum BitmapButtonStyle : DWORD {
    kBitmapButtonHover = 0x01,         // hover frame follows the mouse; the button clicks itself
    kBitmapButtonAutoSize = 0x08,      // the window takes the size of one frame
    kBitmapButtonSharedImages = 0x10,  // the image lists are not the button's to destroy
};

// The looks of a bitmap button, as indexes into its image indexes.
enum BitmapButtonLook {
    kLookNormal = 0,
    kLookPushed = 1,
    kLookHover = 2,  // the mouse is over the button (hover mode) or it has the focus
    kLookDisabled = 3,
    kLookCount = 4,
};

// An image strip and the frame of each look; -1 means "use the normal frame".
struct BitmapButtonImages {
    HIMAGELIST list = nullptr;
    int frame[kLookCount] = {-1, -1, -1, -1};

    int FrameOf(int look) const { return frame[look] != -1 ? frame[look] : frame[kLookNormal]; }
};

// The client point of a mouse message (windowsx.h would bring in a
// SubclassWindow macro that clashes with the window classes).
inline POINT PointFromLParam(LPARAM lParam)
{
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// Draws frame `index` of `list` at (x, y). A missing list or a frame
// outside the strip draws nothing.
inline bool DrawStripFrame(HDC dc, HIMAGELIST list, int index, int x, int y)
{
    if (!list || index < 0 || index >= ::ImageList_GetImageCount(list)) return false;
    return ::ImageList_Draw(list, index, dc, x, y, ILD_NORMAL) != FALSE;
}

// Gives a window a client area of cx by cy pixels, keeping its place.
inline BOOL ResizeClientArea(HWND hWnd, int cx, int cy)
{
    RECT window = {}, client = {};
    if (!::GetWindowRect(hWnd, &window) || !::GetClientRect(hWnd, &client)) return FALSE;
    const int width = (window.right - window.left) - client.right + cx;
    const int height = (window.bottom - window.top) - client.bottom + cy;
    return ::SetWindowPos(hWnd, nullptr, 0, 0, width, height,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Makes a button control owner-drawn, so that the system never paints it
// and the dialog manager never turns it into a default push button.
inline void MakeOwnerDrawn(HWND hWnd)
{
    const LONG style = ::GetWindowLongW(hWnd, GWL_STYLE);
    ::SetWindowLongW(hWnd, GWL_STYLE, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
}

// An empty, inactive tooltip control owned by hWnd's window.
inline HWND CreateToolTipFor(HWND hWnd)
{
    return ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, hWnd, nullptr,
                             toolkit::GetModuleInstance(), nullptr);
}

// Hands a mouse message of hWnd to its tooltip, if it has one.
inline void RelayToToolTip(HWND tip, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!tip) return;
    MSG msg = {hWnd, uMsg, wParam, lParam, 0, {0, 0}};
    ::SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

// Destroys a control's tooltip and forgets it.
inline void DestroyToolTip(HWND& tip)
{
    if (tip) ::DestroyWindow(tip);
    tip = nullptr;
}

template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CBitmapButtonImpl : public CWindowImpl<T, TBase, TWinTraits> {
public:
    explicit CBitmapButtonImpl(DWORD extendedStyle = kBitmapButtonAutoSize,
                               HIMAGELIST list = nullptr)
        : m_dwExtendedStyle(extendedStyle)
    {
        m_images.list = list;
    }

    ~CBitmapButtonImpl() override
    {
        if (m_tip && ::IsWindow(m_tip)) ::DestroyWindow(m_tip);
        if (!(m_dwExtendedStyle & kBitmapButtonSharedImages) && m_images.list)
            ::ImageList_Destroy(m_images.list);
    }

    // Takes over a button control and sets it up as WM_CREATE would.
    BOOL SubclassWindow(HWND hWnd)
    {
        if (!CWindowImpl<T, TBase, TWinTraits>::SubclassWindow(hWnd)) return FALSE;
        static_cast<T*>(this)->Init();
        return TRUE;
    }

    DWORD GetBitmapButtonExtendedStyle() const { return m_dwExtendedStyle; }
    // Replaces the styles under mask (all of them when mask is 0); returns
    // the previous styles.
    DWORD SetBitmapButtonExtendedStyle(DWORD style, DWORD mask = 0)
    {
        const DWORD previous = m_dwExtendedStyle;
        m_dwExtendedStyle = mask == 0 ? style : (m_dwExtendedStyle & ~mask) | (style & mask);
        return previous;
    }

    HIMAGELIST GetImageList() const { return m_images.list; }
    // Sets the strip and returns the previous one; with kBitmapButtonAutoSize
    // the window takes the size of one frame.
    HIMAGELIST SetImageList(HIMAGELIST list)
    {
        const HIMAGELIST previous = m_images.list;
        m_images.list = list;
        if ((m_dwExtendedStyle & kBitmapButtonAutoSize) && ::IsWindow(this->m_hWnd))
            SizeToImage();
        RepaintLater();
        return previous;
    }

    // The frame of each look; an argument of -1 leaves that look as it is.
    void SetImages(int normal, int pushed = -1, int hover = -1, int disabled = -1)
    {
        SetFrames(m_images, normal, pushed, hover, disabled);
        RepaintLater();
    }
    const BitmapButtonImages& GetImages() const { return m_images; }

    // Gives the window's client area the size of one frame of the strip.
    BOOL SizeToImage() { return SizeToImage(m_images.list); }

    // The tooltip's text; null turns the tooltip off. Without a text it
    // never shows.
    bool SetToolTipText(LPCWSTR text)
    {
        m_bHasToolTipText = text != nullptr;
        m_strToolTipText = text ? text : L"";
        if (m_tip) {
            ::SendMessageW(m_tip, TTM_ACTIVATE, m_bHasToolTipText, 0);
            if (m_bHasToolTipText) AddToolTipTool();
        }
        return true;
    }
    HWND GetToolTip() const { return m_tip; }

    bool IsMouseOver() const { return m_bMouseOver; }
    bool IsPressed() const { return m_bPressed; }
    bool HasFocus() const { return m_bFocus; }

    // The look of the button's state.
    int CurrentLook() const
    {
        if (!::IsWindowEnabled(this->m_hWnd)) return kLookDisabled;
        if (m_bPressed) return kLookPushed;
        if (IsHoverMode() ? m_bMouseOver : m_bFocus) return kLookHover;
        return kLookNormal;
    }

    // The frames to draw now; a derived class with more than one set of
    // pictures chooses among them.
    const BitmapButtonImages& ShownImages() const { return m_images; }

    void DoPaint(HDC dc)
    {
        const BitmapButtonImages& images = static_cast<T*>(this)->ShownImages();
        DrawStripFrame(dc, images.list, images.FrameOf(CurrentLook()), 0, 0);
    }

    BEGIN_MSG_MAP(CBitmapButtonImpl)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_RANGE_HANDLER(WM_MOUSEFIRST, WM_XBUTTONDBLCLK, OnMouseMessage)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
        MESSAGE_HANDLER(WM_SETFOCUS, OnFocus)
        MESSAGE_HANDLER(WM_KILLFOCUS, OnFocus)
        MESSAGE_HANDLER(WM_ENABLE, OnEnable)
        MESSAGE_HANDLER(WM_SETTEXT, OnSetText)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDblClk)
        MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
        MESSAGE_HANDLER(WM_CAPTURECHANGED, OnCaptureChanged)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
        MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKey)
        MESSAGE_HANDLER(WM_KEYUP, OnKey)
        MESSAGE_HANDLER(WM_UPDATEUISTATE, OnUpdateUiState)
        MESSAGE_HANDLER(BM_CLICK, OnClick)
    END_MSG_MAP()

protected:
    // What attaching or WM_CREATE sets up: the owner-drawn style, the
    // tooltip control and the size of one frame.
    void Init()
    {
        MakeOwnerDrawn(this->m_hWnd);
        if (!m_tip) m_tip = CreateToolTipFor(this->m_hWnd);
        if (m_tip && m_bHasToolTipText) {
            ::SendMessageW(m_tip, TTM_ACTIVATE, TRUE, 0);
            AddToolTipTool();
        }
        if (m_images.list && (m_dwExtendedStyle & kBitmapButtonAutoSize)) SizeToImage();
    }

    static void SetFrames(BitmapButtonImages& images, int normal, int pushed, int hover,
                          int disabled)
    {
        const int frames[kLookCount] = {normal, pushed, hover, disabled};
        for (int look = 0; look < kLookCount; ++look)
            if (frames[look] != -1) images.frame[look] = frames[look];
    }

    BOOL SizeToImage(HIMAGELIST list)
    {
        int cx = 0, cy = 0;
        if (!list || !::ImageList_GetIconSize(list, &cx, &cy)) return FALSE;
        return ResizeClientArea(this->m_hWnd, cx, cy);
    }

    bool IsHoverMode() const { return (m_dwExtendedStyle & kBitmapButtonHover) != 0; }

    // Shows new pictures at the next paint.
    void RepaintLater()
    {
        if (::IsWindow(this->m_hWnd)) ::InvalidateRect(this->m_hWnd, nullptr, TRUE);
    }

    // Shows a state change at once.
    void Repaint()
    {
        ::InvalidateRect(this->m_hWnd, nullptr, TRUE);
        ::UpdateWindow(this->m_hWnd);
    }

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        static_cast<T*>(this)->Init();
        bHandled = FALSE;
        return 0;
    }

    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        DestroyToolTip(m_tip);
        bHandled = FALSE;
        return 0;
    }

    LRESULT OnMouseMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
    {
        RelayToToolTip(m_tip, this->m_hWnd, uMsg, wParam, lParam);
        bHandled = FALSE;
        return 0;
    }

    LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&)
    {
        return 1;  // the frame covers the whole control
    }

    LRESULT OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        T* self = static_cast<T*>(this);
        if (wParam) {
            self->DoPaint(reinterpret_cast<HDC>(wParam));
        } else {
            PAINTSTRUCT ps;
            if (HDC dc = ::BeginPaint(this->m_hWnd, &ps)) {
                self->DoPaint(dc);
                ::EndPaint(this->m_hWnd, &ps);
            }
        }
        return 0;
    }

    LRESULT OnFocus(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled)
    {
        m_bFocus = uMsg == WM_SETFOCUS;
        Repaint();
        bHandled = FALSE;
        return 0;
    }

    LRESULT OnEnable(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        Repaint();
        bHandled = FALSE;
        return 0;
    }

    // The system button clears the caption's area on the screen when its
    // text changes; store the text without that and paint it ourselves.
    LRESULT OnSetText(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        const LRESULT result = ::DefWindowProcW(this->m_hWnd, uMsg, wParam, lParam);
        Repaint();
        return result;
    }

    // A disabled button takes no press, whoever sends it.
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (!::IsWindowEnabled(this->m_hWnd)) return 0;
        LRESULT result = 0;
        if (IsHoverMode())
            ::SetCapture(this->m_hWnd);
        else
            result = this->DefWindowProc();
        if (::GetCapture() == this->m_hWnd) {
            m_bPressed = true;
            Repaint();
        }
        return result;
    }

    LRESULT OnLButtonDblClk(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (!::IsWindowEnabled(this->m_hWnd)) return 0;
        LRESULT result = 0;
        if (!IsHoverMode()) result = this->DefWindowProc();
        if (::GetCapture() != this->m_hWnd) ::SetCapture(this->m_hWnd);
        if (!m_bPressed) {
            m_bPressed = true;
            Repaint();
        }
        return result;
    }

    // The click goes to the parent before the capture is released, so the
    // parent's handler runs while the button still looks pressed. The
    // handler may destroy the button: nothing of the object is used after.
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&)
    {
        const bool hover = IsHoverMode();
        LRESULT result = 0;
        if (!hover) result = this->DefWindowProc();
        HWND hWnd = this->m_hWnd;
        if (::GetCapture() == hWnd) {
            if (hover && m_bPressed) {
                ::SendMessageW(::GetParent(hWnd), WM_COMMAND,
                               MAKEWPARAM(::GetDlgCtrlID(hWnd), BN_CLICKED),
                               reinterpret_cast<LPARAM>(hWnd));
            }
            ::ReleaseCapture();
        }
        return result;
    }

    LRESULT OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        if (m_bPressed) {
            m_bPressed = false;
            Repaint();
        }
        bHandled = FALSE;
        return 0;
    }

    LRESULT OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
    {
        if (::GetCapture() == this->m_hWnd) {
            // Pressed while the cursor is over the button.
            POINT cursor = PointFromLParam(lParam);
            ::ClientToScreen(this->m_hWnd, &cursor);
            RECT window = {};
            ::GetWindowRect(this->m_hWnd, &window);
            const bool pressed = ::PtInRect(&window, cursor) != FALSE;
            if (pressed != m_bPressed) {
                m_bPressed = pressed;
                Repaint();
            }
        } else if (IsHoverMode() && !m_bMouseOver) {
            m_bMouseOver = true;
            Repaint();
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, this->m_hWnd, 0};
            ::TrackMouseEvent(&tme);
        }
        bHandled = FALSE;
        return 0;
    }

    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (m_bMouseOver) {
            m_bMouseOver = false;
            Repaint();
        }
        return 0;
    }

    LRESULT OnKey(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled)
    {
        bHandled = FALSE;
        if (wParam != VK_SPACE) return 0;
        if (IsHoverMode()) {
            bHandled = TRUE;  // clicks come from the mouse only
            return 0;
        }
        const bool pressed = uMsg == WM_KEYDOWN;
        if (pressed != m_bPressed) {
            m_bPressed = pressed;
            Repaint();
        }
        return 0;
    }

    // The system button may redraw itself on this without WM_PAINT.
    LRESULT OnUpdateUiState(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

    // A programmatic click is a press and a release over the button.
    LRESULT OnClick(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (!::IsWindowEnabled(this->m_hWnd)) return 0;
        HWND hWnd = this->m_hWnd;
        ::SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        if (::IsWindow(hWnd)) ::SendMessageW(hWnd, WM_LBUTTONUP, 0, 0);
        return 0;
    }

    void AddToolTipTool()
    {
        TOOLINFOW ti = {};
        ti.cbSize = TTTOOLINFOW_V2_SIZE;
        ti.uFlags = TTF_IDISHWND;
        ti.hwnd = this->m_hWnd;
        ti.uId = reinterpret_cast<UINT_PTR>(this->m_hWnd);
        ti.hinst = toolkit::GetModuleInstance();
        ti.lpszText = const_cast<LPWSTR>(m_strToolTipText.c_str());
        ::SendMessageW(m_tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        ::SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }

    DWORD m_dwExtendedStyle;
    BitmapButtonImages m_images;
    HWND m_tip = nullptr;
    std::wstring m_strToolTipText;
    bool m_bHasToolTipText = false;
    bool m_bMouseOver = false;
    bool m_bFocus = false;
    bool m_bPressed = false;
};
