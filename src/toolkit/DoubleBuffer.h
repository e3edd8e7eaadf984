// Double-buffered painting for a window or dialog T that draws everything
// itself in
//     void DoPaint(HDC dc);
// DoPaint draws in client coordinates into an off-screen bitmap, which is
// copied to the window in one step, so the window never shows a half-drawn
// or erased state. WM_ERASEBKGND is answered with 1 and erases nothing.
// WM_PAINT paints the update rectangle; WM_PRINTCLIENT (and a WM_PAINT that
// brings its own device context in wParam) paints the whole client area into
// the given context.
//
//     CHAIN_MSG_MAP(CDoubleBufferImpl<CMyDlg>)
#pragma once

#include <windows.h>

#include "toolkit/Gdi.h"
#include "toolkit/MessageMap.h"

template <class T>
class CDoubleBufferImpl {
public:
    BEGIN_MSG_MAP(CDoubleBufferImpl)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
    END_MSG_MAP()

    LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&)
    {
        return 1;  // the background is part of what DoPaint draws
    }

    LRESULT OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        T* self = static_cast<T*>(this);
        if (wParam) {
            RECT client = {};
            ::GetClientRect(self->m_hWnd, &client);
            PaintBuffered(reinterpret_cast<HDC>(wParam), client);
        } else {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(self->m_hWnd, &ps);
            if (dc) {
                PaintBuffered(dc, ps.rcPaint);
                ::EndPaint(self->m_hWnd, &ps);
            }
        }
        return 0;
    }

private:
    void PaintBuffered(HDC target, const RECT& area)
    {
        if (::IsRectEmpty(&area)) return;
        MemoryDC buffer(target, area);
        static_cast<T*>(this)->DoPaint(buffer);
    }
};
