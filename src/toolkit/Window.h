// CWindow: a window handle with the calls a dialog-based interface makes on
// it. It owns nothing; copying it copies the handle.
#pragma once

#include <windows.h>

#include <string>

#include "toolkit/Assert.h"

// Wraps a window handle so that Win32 calls can be made on it as methods. Apart from the handle
// itself there is no state: queries and changes go to the system each time, and nothing is cached.
// Calls reach the system through Existing(), which checks the handle in assertion builds and then
// yields it, while the rectangle mappings and style changes share private helpers. Going out of
// scope leaves the window alone, so after one copy destroys it, other copies still hold the old
// handle value.
class CWindow {
public:
    HWND m_hWnd = nullptr;

    // Not explicit, so a plain HWND converts to a CWindow, and a default-constructed one holds
    // null until a handle is attached or assigned.
    CWindow(HWND hWnd = nullptr) : m_hWnd(hWnd) {}
    CWindow& operator=(HWND hWnd)
    {
        m_hWnd = hWnd;
        return *this;
    }

    operator HWND() const { return m_hWnd; }

    void Attach(HWND hWnd) { m_hWnd = hWnd; }
    // The handle is saved before the member is cleared, so the caller gets it back while the
    // window lives on.
    HWND Detach()
    {
        HWND hWnd = m_hWnd;
        m_hWnd = nullptr;
        return hWnd;
    }

    // Asks about m_hWnd directly instead of through Existing(), so a null or stale handle gives
    // FALSE and no assertion.
    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
    BOOL DestroyWindow()
    {
        // On failure the handle is kept, since the window may still exist; it is cleared only
        // after success.
        if (!::DestroyWindow(Existing())) return FALSE;
        m_hWnd = nullptr;
        return TRUE;
    }

    // Visibility and state
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(Existing(), nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(Existing()); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(Existing(), bEnable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(Existing()); }
    // Returns the window that had the focus before, which may be a null handle.
    CWindow SetFocus() { return CWindow(::SetFocus(Existing())); }

    // Geometry
    BOOL GetClientRect(RECT* rect) const { return ::GetClientRect(Existing(), rect); }
    BOOL GetWindowRect(RECT* rect) const { return ::GetWindowRect(Existing(), rect); }
    BOOL SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
    {
        return ::SetWindowPos(Existing(), hWndInsertAfter, x, y, cx, cy, nFlags);
    }
    BOOL SetWindowPos(HWND hWndInsertAfter, const RECT* rect, UINT nFlags)
    {
        // The system wants a size, not a right and bottom edge: {10, 20, 110, 70} becomes position
        // 10, 20 and size 100 by 50.
        return ::SetWindowPos(Existing(), hWndInsertAfter, rect->left, rect->top,
                              rect->right - rect->left, rect->bottom - rect->top, nFlags);
    }
    BOOL MoveWindow(int x, int y, int width, int height, BOOL bRepaint = TRUE)
    {
        return ::MoveWindow(Existing(), x, y, width, height, bRepaint);
    }
    BOOL MoveWindow(const RECT* rect, BOOL bRepaint = TRUE)
    {
        return ::MoveWindow(Existing(), rect->left, rect->top, rect->right - rect->left,
                            rect->bottom - rect->top, bRepaint);
    }
    BOOL ScreenToClient(POINT* point) const { return ::ScreenToClient(Existing(), point); }
    BOOL ScreenToClient(RECT* rect) const { return MapRect(nullptr, Existing(), rect); }
    BOOL ClientToScreen(POINT* point) const { return ::ClientToScreen(Existing(), point); }
    BOOL ClientToScreen(RECT* rect) const { return MapRect(Existing(), nullptr, rect); }

    // Text and font
    BOOL SetWindowText(LPCWSTR text) { return ::SetWindowTextW(Existing(), text); }
    BOOL SetWindowText(const std::wstring& text)
    {
        return ::SetWindowTextW(Existing(), text.c_str());
    }
    int GetWindowTextLength() const { return ::GetWindowTextLengthW(Existing()); }
    std::wstring GetWindowText() const
    {
        // The extra character is room for the terminator that GetWindowTextW writes. For "abc" the
        // buffer is 4 long, 3 characters are copied, and the resize below cuts the terminator off.
        std::wstring text(static_cast<size_t>(GetWindowTextLength()) + 1, L'\0');
        const int got = ::GetWindowTextW(Existing(), &text[0], static_cast<int>(text.size()));
        // The reported length may exceed the real text, so the count actually copied decides; 0
        // gives an empty string.
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return text;
    }
    // The control does not take ownership of the font, so the caller must keep it alive while the
    // control uses it.
    void SetFont(HFONT font, BOOL bRedraw = TRUE)
    {
        ::SendMessageW(Existing(), WM_SETFONT, reinterpret_cast<WPARAM>(font),
                       MAKELPARAM(bRedraw, 0));
    }
    HFONT GetFont() const
    {
        return reinterpret_cast<HFONT>(::SendMessageW(Existing(), WM_GETFONT, 0, 0));
    }

    // Relatives
    CWindow GetDlgItem(int nID) const { return CWindow(::GetDlgItem(Existing(), nID)); }
    CWindow GetParent() const { return CWindow(::GetParent(Existing())); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(Existing()); }

    // Painting
    BOOL Invalidate(BOOL bErase = TRUE) { return ::InvalidateRect(Existing(), nullptr, bErase); }
    BOOL InvalidateRect(const RECT* rect, BOOL bErase = TRUE)
    {
        return ::InvalidateRect(Existing(), rect, bErase);
    }
    BOOL UpdateWindow() { return ::UpdateWindow(Existing()); }

    // Styles. With nFlags other than 0 the frame is recomputed through
    // SetWindowPos (SWP_FRAMECHANGED and the like are added to nFlags).
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(Existing(), GWL_STYLE)); }
    DWORD GetExStyle() const
    {
        return static_cast<DWORD>(::GetWindowLongW(Existing(), GWL_EXSTYLE));
    }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0)
    {
        return ModifyLong(GWL_STYLE, dwRemove, dwAdd, nFlags);
    }
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0)
    {
        return ModifyLong(GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
    }

    // Messages and timers
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(Existing(), message, wParam, lParam);
    }
    // Returns before the message is handled, so anything wParam or lParam points to must outlive
    // this call.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(Existing(), message, wParam, lParam);
    }
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendDlgItemMessageW(Existing(), nID, message, wParam, lParam);
    }
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC timerProc = nullptr)
    {
        return ::SetTimer(Existing(), nIDEvent, nElapse, timerProc);
    }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(Existing(), nIDEvent); }

protected:
    // The handle for a call on the window. A build with the toolkit's debug
    // assertions checks here that the window exists, naming the wrapper.
    HWND Existing(const char* call = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                  int line = __builtin_LINE()) const
    {
        // The defaulted arguments are evaluated where Existing() is called, so a failure inside
        // SetFocus reports "SetFocus" and its line.
        TOOLKIT_ASSERT_AT(::IsWindow(m_hWnd), call, file, line);
        return m_hWnd;
    }

private:
    // MapWindowPoints answers 0 both for failure and for a zero offset.
    static BOOL MapRect(HWND from, HWND to, RECT* rect)
    {
        ::SetLastError(ERROR_SUCCESS);
        // A RECT is laid out as two POINTs, hence the count of 2. Clearing the last error first
        // makes a 0 result with no error count as success.
        return ::MapWindowPoints(from, to, reinterpret_cast<POINT*>(rect), 2) != 0 ||
               ::GetLastError() == ERROR_SUCCESS;
    }

    BOOL ModifyLong(int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
    {
        const DWORD old = static_cast<DWORD>(::GetWindowLongW(Existing(), index));
        // Removal comes before addition, so a bit in both masks ends up set. With old 0x5, remove
        // 0x1 and add 0x2, the result is 0x6.
        const DWORD now = (old & ~dwRemove) | dwAdd;
        // FALSE here means that nothing needed changing, and the frame is not touched even when
        // nFlags is given.
        if (now == old) return FALSE;
        ::SetWindowLongW(m_hWnd, index, static_cast<LONG>(now));
        // The zero position and size are ignored because of the flags below. SWP_FRAMECHANGED is
        // not among them, so a caller who needs the frame recomputed passes it in nFlags.
        if (nFlags != 0) {
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
        }
        return TRUE;
    }
};
