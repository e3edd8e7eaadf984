// Keeps the controls of a resizable dialog T in place as its client area
// changes: each control listed in T's resize map moves and/or grows by the
// change of the client size since DlgResize_Init recorded the layout.
//
//     BEGIN_DLGRESIZE_MAP(CMyDlg)
//         DLGRESIZE_CONTROL(IDC_LIST, DLSZ_SIZE_X | DLSZ_SIZE_Y)
//         DLGRESIZE_CONTROL(IDOK, DLSZ_MOVE_X | DLSZ_MOVE_Y)
//     END_DLGRESIZE_MAP()
//     ...
//     DlgResize_Init(false, false);      // in WM_INITDIALOG, after the layout
//     CHAIN_MSG_MAP(CDialogResize<CMyDlg>)
//
// Controls not in the map keep their place. A control that both moves and
// sizes along an axis moves. Positions are always computed
// from the recorded layout, so resizing back and forth does not drift.
#pragma once

#include <windows.h>

#include <vector>

#include "toolkit/MessageMap.h"

// How a control follows the client size; DLSZ_REPAINT redraws it whole
// after each move.
enum : DWORD {
    DLSZ_SIZE_X = 0x00000001,
    DLSZ_SIZE_Y = 0x00000002,
    DLSZ_MOVE_X = 0x00000004,
    DLSZ_MOVE_Y = 0x00000008,
    DLSZ_REPAINT = 0x00000010,
};

namespace toolkit {

struct DlgResizeEntry {
    int id;         // control id; -1 ends the map
    DWORD flags;    // DLSZ_*
};

}  // namespace toolkit

#define BEGIN_DLGRESIZE_MAP(thisClass)                                                       \
    static const toolkit::DlgResizeEntry* GetDlgResizeMap()                                  \
    {                                                                                        \
        static const toolkit::DlgResizeEntry theMap[] = {
#define DLGRESIZE_CONTROL(id, flags) {(id), (flags)},
#define END_DLGRESIZE_MAP()                                                                  \
            {-1, 0}};                                                                        \
        return theMap;                                                                       \
    }

template <class T>
class CDialogResize {
public:
    BEGIN_MSG_MAP(CDialogResize)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    END_MSG_MAP()

    // Records the current layout as the one that resizing starts from.
    // bUseMinTrackSize keeps the window from being made smaller than it is
    // now. dwForceStyle is added to the dialog's style (WS_CLIPCHILDREN
    // keeps the controls from flickering while the dialog repaints).
    // bAddGripper is accepted for the familiar signature; no size grip is
    // drawn.
    void DlgResize_Init(bool bAddGripper = true, bool bUseMinTrackSize = true,
                        DWORD dwForceStyle = WS_CLIPCHILDREN)
    {
        (void)bAddGripper;
        HWND dialog = static_cast<T*>(this)->m_hWnd;
        if (dwForceStyle != 0) {
            const DWORD style = static_cast<DWORD>(::GetWindowLongW(dialog, GWL_STYLE));
            if ((style & dwForceStyle) != dwForceStyle)
                ::SetWindowLongW(dialog, GWL_STYLE, static_cast<LONG>(style | dwForceStyle));
        }

        RECT client = {};
        ::GetClientRect(dialog, &client);
        m_initialClient = {client.right, client.bottom};

        m_initialised = true;
        m_useMinTrackSize = bUseMinTrackSize;
        RECT window = {};
        ::GetWindowRect(dialog, &window);
        m_minTrackSize = {window.right - window.left, window.bottom - window.top};

        m_controls.clear();
        for (const toolkit::DlgResizeEntry* entry = T::GetDlgResizeMap(); entry->id != -1; ++entry) {
            HWND control = ::GetDlgItem(dialog, entry->id);
            if (!control) continue;
            RECT rc = {};
            ::GetWindowRect(control, &rc);
            ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
            m_controls.push_back({entry->id, entry->flags, rc});
        }
    }

    // Places the controls for a client area of width × height.
    void DlgResize_UpdateLayout(int width, int height)
    {
        HWND dialog = static_cast<T*>(this)->m_hWnd;
        if (!m_initialised || m_controls.empty()) return;
        const int dx = width - m_initialClient.cx;
        const int dy = height - m_initialClient.cy;

        HDWP positions = ::BeginDeferWindowPos(static_cast<int>(m_controls.size()));
        for (const Control& c : m_controls) {
            HWND control = ::GetDlgItem(dialog, c.id);
            if (!control) continue;
            RECT rc = c.initial;
            if (c.flags & DLSZ_MOVE_X) ::OffsetRect(&rc, dx, 0);
            else if (c.flags & DLSZ_SIZE_X) rc.right += dx;
            if (c.flags & DLSZ_MOVE_Y) ::OffsetRect(&rc, 0, dy);
            else if (c.flags & DLSZ_SIZE_Y) rc.bottom += dy;
            if (rc.right < rc.left) rc.right = rc.left;
            if (rc.bottom < rc.top) rc.bottom = rc.top;
            const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
            if (positions) {
                positions = ::DeferWindowPos(positions, control, nullptr, rc.left, rc.top,
                                             rc.right - rc.left, rc.bottom - rc.top, flags);
            } else {
                ::SetWindowPos(control, nullptr, rc.left, rc.top, rc.right - rc.left,
                               rc.bottom - rc.top, flags);
            }
        }
        if (positions) ::EndDeferWindowPos(positions);
        for (const Control& c : m_controls) {
            if (c.flags & DLSZ_REPAINT) ::InvalidateRect(::GetDlgItem(dialog, c.id), nullptr, TRUE);
        }
    }

    LRESULT OnSize(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        if (wParam != SIZE_MINIMIZED)
            static_cast<T*>(this)->DlgResize_UpdateLayout(LOWORD(lParam), HIWORD(lParam));
        return 0;
    }

    LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
    {
        if (!m_initialised || !m_useMinTrackSize) {
            bHandled = FALSE;
            return 0;
        }
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = m_minTrackSize.cx;
        info->ptMinTrackSize.y = m_minTrackSize.cy;
        return 0;
    }

private:
    struct Control {
        int id;
        DWORD flags;
        RECT initial;  // in the dialog's client coordinates
    };

    std::vector<Control> m_controls;
    SIZE m_initialClient = {0, 0};
    SIZE m_minTrackSize = {0, 0};
    bool m_initialised = false;
    bool m_useMinTrackSize = false;
};
