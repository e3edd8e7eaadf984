// Message maps: a class lists the messages it handles, one line a message,
// between BEGIN_MSG_MAP and END_MSG_MAP. The lines are tested top to bottom;
// the first handler that leaves bHandled TRUE answers the message and its
// return value becomes the message result. A handler that sets bHandled to
// FALSE lets the lines below (and in the end the default processing) see
// the message too.
//
//     BEGIN_MSG_MAP(CMyDlg)
//         MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
//         COMMAND_ID_HANDLER(IDOK, OnOk)
//         NOTIFY_HANDLER(IDC_LIST, NM_DBLCLK, OnListDoubleClick)
//         CHAIN_MSG_MAP(CDoubleBufferImpl<CMyDlg>)
//     END_MSG_MAP()
//
// Handler signatures:
//     MESSAGE_*  LRESULT OnX(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
//     COMMAND_*  LRESULT OnX(WORD wNotifyCode, WORD wID, HWND hWndCtl, BOOL& bHandled)
//     NOTIFY_*   LRESULT OnX(int idCtrl, LPNMHDR pnmh, BOOL& bHandled)
//
// The map defines ProcessWindowMessage. In a class derived from CMessageMap
// (every window and dialog implementation) it overrides the virtual
// dispatcher; in a mix-in it is a plain member that CHAIN_MSG_MAP calls.
#pragma once

#include <windows.h>

// The dispatcher that a window or dialog procedure calls for each message.
// Only map 0 exists; dwMsgMapID is passed along by CHAIN_MSG_MAP.
class CMessageMap {
public:
    virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD dwMsgMapID = 0) = 0;

protected:
    virtual ~CMessageMap() = default;
};

#define BEGIN_MSG_MAP(theClass)                                                              \
public:                                                                                      \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,            \
                              LRESULT& lResult, DWORD dwMsgMapID = 0)                        \
    {                                                                                        \
        BOOL bHandled = TRUE;                                                                \
        (void)hWnd;                                                                          \
        (void)uMsg;                                                                          \
        (void)wParam;                                                                        \
        (void)lParam;                                                                        \
        (void)lResult;                                                                       \
        (void)bHandled;                                                                      \
        if (dwMsgMapID != 0) return FALSE;

#define END_MSG_MAP()                                                                        \
        return FALSE;                                                                        \
    }

// One message, or every message from msgFirst to msgLast.
#define MESSAGE_HANDLER(msg, func)                                                           \
    if (uMsg == (msg)) {                                                                     \
        bHandled = TRUE;                                                                     \
        lResult = func(uMsg, wParam, lParam, bHandled);                                      \
        if (bHandled) return TRUE;                                                           \
    }

#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func)                                       \
    if (uMsg >= (msgFirst) && uMsg <= (msgLast)) {                                           \
        bHandled = TRUE;                                                                     \
        lResult = func(uMsg, wParam, lParam, bHandled);                                      \
        if (bHandled) return TRUE;                                                           \
    }

// WM_COMMAND by control id, by id and notification code, by code alone, or
// by a range of ids.
#define TOOLKIT_COMMAND_HANDLER_IF(condition, func)                                          \
    if (uMsg == WM_COMMAND && (condition)) {                                                 \
        bHandled = TRUE;                                                                     \
        lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam),       \
                       bHandled);                                                            \
        if (bHandled) return TRUE;                                                           \
    }

#define COMMAND_ID_HANDLER(id, func)                                                         \
    TOOLKIT_COMMAND_HANDLER_IF(LOWORD(wParam) == (id), func)

#define COMMAND_HANDLER(id, code, func)                                                      \
    TOOLKIT_COMMAND_HANDLER_IF(LOWORD(wParam) == (id) && HIWORD(wParam) == (code), func)

#define COMMAND_CODE_HANDLER(code, func)                                                     \
    TOOLKIT_COMMAND_HANDLER_IF(HIWORD(wParam) == (code), func)

#define COMMAND_RANGE_HANDLER(idFirst, idLast, func)                                         \
    TOOLKIT_COMMAND_HANDLER_IF(LOWORD(wParam) >= (idFirst) && LOWORD(wParam) <= (idLast), func)

// WM_NOTIFY by control id and code, by code alone, by id alone, or by a
// range of ids.
#define TOOLKIT_NOTIFY_HANDLER_IF(condition, func)                                           \
    if (uMsg == WM_NOTIFY && (condition)) {                                                  \
        bHandled = TRUE;                                                                     \
        lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam),          \
                       bHandled);                                                            \
        if (bHandled) return TRUE;                                                           \
    }

#define TOOLKIT_NOTIFY_ID (reinterpret_cast<LPNMHDR>(lParam)->idFrom)
#define TOOLKIT_NOTIFY_CODE (reinterpret_cast<LPNMHDR>(lParam)->code)

#define NOTIFY_HANDLER(id, code, func)                                                       \
    TOOLKIT_NOTIFY_HANDLER_IF(TOOLKIT_NOTIFY_ID == static_cast<UINT_PTR>(id) &&              \
                                  TOOLKIT_NOTIFY_CODE == static_cast<UINT>(code),            \
                              func)

#define NOTIFY_CODE_HANDLER(code, func)                                                      \
    TOOLKIT_NOTIFY_HANDLER_IF(TOOLKIT_NOTIFY_CODE == static_cast<UINT>(code), func)

#define NOTIFY_ID_HANDLER(id, func)                                                          \
    TOOLKIT_NOTIFY_HANDLER_IF(TOOLKIT_NOTIFY_ID == static_cast<UINT_PTR>(id), func)

#define NOTIFY_RANGE_HANDLER(idFirst, idLast, func)                                          \
    TOOLKIT_NOTIFY_HANDLER_IF(TOOLKIT_NOTIFY_ID >= static_cast<UINT_PTR>(idFirst) &&         \
                                  TOOLKIT_NOTIFY_ID <= static_cast<UINT_PTR>(idLast),        \
                              func)

// Hands the message to the map of a base class or mix-in. A class name with
// commas in its template arguments may be written in parentheses:
//     CHAIN_MSG_MAP((CCtlColored<CMyDlg, kCtlColorAll>))
#define CHAIN_MSG_MAP(...)                                                                   \
    if (TOOLKIT_UNPAREN(__VA_ARGS__)::ProcessWindowMessage(hWnd, uMsg, wParam, lParam,       \
                                                           lResult, dwMsgMapID))             \
        return TRUE;

// Reflection: a parent hands a notification on to the child control that it
// concerns, so that the control can handle it itself (an owner-drawn list
// drawing its own items, a button answering its own colour request). The
// control receives the message number plus OCM__BASE (0x2000) with the
// original wParam and lParam, and its answer is the parent's answer. Put
// the line last in a map, after everything the parent handles itself:
//
//     CHAIN_MSG_MAP(CDoubleBufferImpl<CMyDlg>)
//     REFLECT_NOTIFICATIONS()
//
// Reflected: WM_COMMAND and WM_NOTIFY from a control, WM_DRAWITEM,
// WM_MEASUREITEM, WM_COMPAREITEM and WM_DELETEITEM of a control (not of a
// menu), WM_HSCROLL and WM_VSCROLL of a scroll bar control, WM_VKEYTOITEM,
// WM_CHARTOITEM, every WM_CTLCOLOR* message, and WM_PARENTNOTIFY (to the
// child created or destroyed, or the child whose id it names). A message
// that names no window, or a window that is not a descendant of the
// parent, is left unhandled.
#ifndef OCM__BASE
#define OCM__BASE (WM_USER+0x1c00)
#define OCM_COMMAND (OCM__BASE + WM_COMMAND)
#define OCM_CTLCOLORBTN (OCM__BASE + WM_CTLCOLORBTN)
#define OCM_CTLCOLOREDIT (OCM__BASE + WM_CTLCOLOREDIT)
#define OCM_CTLCOLORDLG (OCM__BASE + WM_CTLCOLORDLG)
#define OCM_CTLCOLORLISTBOX (OCM__BASE + WM_CTLCOLORLISTBOX)
#define OCM_CTLCOLORMSGBOX (OCM__BASE + WM_CTLCOLORMSGBOX)
#define OCM_CTLCOLORSCROLLBAR (OCM__BASE + WM_CTLCOLORSCROLLBAR)
#define OCM_CTLCOLORSTATIC (OCM__BASE + WM_CTLCOLORSTATIC)
#define OCM_DRAWITEM (OCM__BASE + WM_DRAWITEM)
#define OCM_MEASUREITEM (OCM__BASE + WM_MEASUREITEM)
#define OCM_DELETEITEM (OCM__BASE + WM_DELETEITEM)
#define OCM_VKEYTOITEM (OCM__BASE + WM_VKEYTOITEM)
#define OCM_CHARTOITEM (OCM__BASE + WM_CHARTOITEM)
#define OCM_COMPAREITEM (OCM__BASE + WM_COMPAREITEM)
#define OCM_HSCROLL (OCM__BASE + WM_HSCROLL)
#define OCM_VSCROLL (OCM__BASE + WM_VSCROLL)
#define OCM_PARENTNOTIFY (OCM__BASE + WM_PARENTNOTIFY)
#define OCM_NOTIFY (OCM__BASE + WM_NOTIFY)
#endif

namespace toolkit {

// The child control of hWnd that a notification concerns, or null.
inline HWND ReflectionTarget(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    HWND target = nullptr;
    switch (uMsg) {
    case WM_COMMAND:  // lParam is null for menus and accelerators
    case WM_HSCROLL:  // and null for the window's own scroll bars
    case WM_VSCROLL:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        target = reinterpret_cast<HWND>(lParam);
        break;
    case WM_NOTIFY:
        if (lParam) target = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
        break;
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_CREATE || LOWORD(wParam) == WM_DESTROY)
            target = reinterpret_cast<HWND>(lParam);
        else if (HIWORD(wParam) != 0)  // mouse notifications name a point, not a child
            target = ::GetDlgItem(hWnd, HIWORD(wParam));
        break;
    // For these a wParam of 0 means a menu item.
    case WM_DRAWITEM:
        if (wParam && lParam) target = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
        break;
    case WM_MEASUREITEM:
        if (wParam && lParam)
            target = ::GetDlgItem(hWnd, reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID);
        break;
    case WM_COMPAREITEM:
        if (wParam && lParam) target = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem;
        break;
    case WM_DELETEITEM:
        if (wParam && lParam) target = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem;
        break;
    default:
        break;
    }
    // A handle from a message can name any window; only the parent's own
    // descendants get the reflected message.
    return target && ::IsChild(hWnd, target) ? target : nullptr;
}

// Sends the reflected message to the control concerned; false when there is
// none, so that the message goes on to the default processing.
inline bool ReflectNotification(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                LRESULT& lResult)
{
    HWND target = ReflectionTarget(hWnd, uMsg, wParam, lParam);
    if (!target) return false;
    lResult = ::SendMessageW(target, OCM__BASE + uMsg, wParam, lParam);
    return true;
}

}  // namespace toolkit

#define REFLECT_NOTIFICATIONS()                                                              \
    if (toolkit::ReflectNotification(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;

// Removes one pair of parentheses around a macro argument if it has them:
// "(A<B, C>)" and "A<B, C>" both become "A<B, C>".
#define TOOLKIT_UNPAREN(...) TOOLKIT_UNPAREN_EXPAND(TOOLKIT_UNPAREN_STRIP __VA_ARGS__)
#define TOOLKIT_UNPAREN_STRIP(...) TOOLKIT_UNPAREN_STRIP __VA_ARGS__
#define TOOLKIT_UNPAREN_EXPAND(...) TOOLKIT_UNPAREN_PASTE(__VA_ARGS__)
#define TOOLKIT_UNPAREN_PASTE(...) TOOLKIT_UNPAREN_DONE_##__VA_ARGS__
#define TOOLKIT_UNPAREN_DONE_TOOLKIT_UNPAREN_STRIP
