// CWindow: a window handle with the calls a dialog-based interface makes on
// it. It owns nothing; copying it copies the handle.
#pragma once

#include <windows.h>

#include <string>

class CWindow {
public:
    HWND m_hWnd = nullptr;

    CWindow(HWND hWnd = nullptr) : m_hWnd(hWnd) {}
    CWindow& operator=(HWND hWnd)
    {
        m_hWnd = hWnd;
        return *this;
    }

    operator HWND() const { return m_hWnd; }

    void Attach(HWND hWnd) { m_hWnd = hWnd; }
    HWND Detach()
    {
        HWND hWnd = m_hWnd;
        m_hWnd = nullptr;
        return hWnd;
    }

    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
    BOOL DestroyWindow()
    {
        if (!::DestroyWindow(m_hWnd)) return FALSE;
        m_hWnd = nullptr;
        return TRUE;
    }

    // Visibility and state
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    CWindow SetFocus() { return CWindow(::SetFocus(m_hWnd)); }

    // Geometry
    BOOL GetClientRect(RECT* rect) const { return ::GetClientRect(m_hWnd, rect); }
    BOOL GetWindowRect(RECT* rect) const { return ::GetWindowRect(m_hWnd, rect); }
    BOOL SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
    {
        return ::SetWindowPos(m_hWnd, hWndInsertAfter, x, y, cx, cy, nFlags);
    }
    BOOL SetWindowPos(HWND hWndInsertAfter, const RECT* rect, UINT nFlags)
    {
        return ::SetWindowPos(m_hWnd, hWndInsertAfter, rect->left, rect->top,
                              rect->right - rect->left, rect->bottom - rect->top, nFlags);
    }
    BOOL MoveWindow(int x, int y, int width, int height, BOOL bRepaint = TRUE)
    {
        return ::MoveWindow(m_hWnd, x, y, width, height, bRepaint);
    }
    BOOL MoveWindow(const RECT* rect, BOOL bRepaint = TRUE)
    {
        return ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left,
                            rect->bottom - rect->top, bRepaint);
    }
    BOOL ScreenToClient(POINT* point) const { return ::ScreenToClient(m_hWnd, point); }
    BOOL ScreenToClient(RECT* rect) const { return MapRect(nullptr, m_hWnd, rect); }
    BOOL ClientToScreen(POINT* point) const { return ::ClientToScreen(m_hWnd, point); }
    BOOL ClientToScreen(RECT* rect) const { return MapRect(m_hWnd, nullptr, rect); }

    // Text and font
    BOOL SetWindowText(LPCWSTR text) { return ::SetWindowTextW(m_hWnd, text); }
    BOOL SetWindowText(const std::wstring& text) { return ::SetWindowTextW(m_hWnd, text.c_str()); }
    int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
    std::wstring GetWindowText() const
    {
        std::wstring text(static_cast<size_t>(GetWindowTextLength()) + 1, L'\0');
        const int got = ::GetWindowTextW(m_hWnd, &text[0], static_cast<int>(text.size()));
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return text;
    }
    void SetFont(HFONT font, BOOL bRedraw = TRUE)
    {
        ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(bRedraw, 0));
    }
    HFONT GetFont() const
    {
        return reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    }

    // Relatives
    CWindow GetDlgItem(int nID) const { return CWindow(::GetDlgItem(m_hWnd, nID)); }
    CWindow GetParent() const { return CWindow(::GetParent(m_hWnd)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

    // Painting
    BOOL Invalidate(BOOL bErase = TRUE) { return ::InvalidateRect(m_hWnd, nullptr, bErase); }
    BOOL InvalidateRect(const RECT* rect, BOOL bErase = TRUE)
    {
        return ::InvalidateRect(m_hWnd, rect, bErase);
    }
    BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }

    // Styles. With nFlags other than 0 the frame is recomputed through
    // SetWindowPos (SWP_FRAMECHANGED and the like are added to nFlags).
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }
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
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendDlgItemMessageW(m_hWnd, nID, message, wParam, lParam);
    }
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC timerProc = nullptr)
    {
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, timerProc);
    }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

private:
    // MapWindowPoints answers 0 both for failure and for a zero offset.
    static BOOL MapRect(HWND from, HWND to, RECT* rect)
    {
        ::SetLastError(ERROR_SUCCESS);
        return ::MapWindowPoints(from, to, reinterpret_cast<POINT*>(rect), 2) != 0 ||
               ::GetLastError() == ERROR_SUCCESS;
    }

    BOOL ModifyLong(int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
    {
        const DWORD old = static_cast<DWORD>(::GetWindowLongW(m_hWnd, index));
        const DWORD now = (old & ~dwRemove) | dwAdd;
        if (now == old) return FALSE;
        ::SetWindowLongW(m_hWnd, index, static_cast<LONG>(now));
        if (nFlags != 0) {
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
        }
        return TRUE;
    }
};
