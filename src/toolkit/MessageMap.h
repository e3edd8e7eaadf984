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

// Removes one pair of parentheses around a macro argument if it has them:
// "(A<B, C>)" and "A<B, C>" both become "A<B, C>".
#define TOOLKIT_UNPAREN(...) TOOLKIT_UNPAREN_EXPAND(TOOLKIT_UNPAREN_STRIP __VA_ARGS__)
#define TOOLKIT_UNPAREN_STRIP(...) TOOLKIT_UNPAREN_STRIP __VA_ARGS__
#define TOOLKIT_UNPAREN_EXPAND(...) TOOLKIT_UNPAREN_PASTE(__VA_ARGS__)
#define TOOLKIT_UNPAREN_PASTE(...) TOOLKIT_UNPAREN_DONE_##__VA_ARGS__
#define TOOLKIT_UNPAREN_DONE_TOOLKIT_UNPAREN_STRIP
