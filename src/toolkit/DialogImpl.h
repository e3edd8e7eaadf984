// Dialog objects: a C++ object with a message map over a dialog template of
// the resource module (toolkit::GetResourceInstance()).
//
//     class CAboutDlg : public CDialogImpl<CAboutDlg> {
//     public:
//         enum { IDD = IDD_ABOUT };
//         BEGIN_MSG_MAP(CAboutDlg)
//             MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
//             COMMAND_ID_HANDLER(IDOK, OnOk)
//         END_MSG_MAP()
//         ...
//     };
//     CAboutDlg dlg;
//     INT_PTR result = dlg.DoModal(owner);
//
// The object is bound to the dialog before its first message, so WM_SETFONT
// and WM_INITDIALOG reach the map. A handled message's result is what the
// dialog manager expects: returned directly for the messages whose dialog
// procedure result is the answer (WM_INITDIALOG, WM_CTLCOLOR*,
// WM_COMPAREITEM, WM_VKEYTOITEM, WM_CHARTOITEM, WM_QUERYDRAGICON), stored
// as DWLP_MSGRESULT for all others. Unhandled messages get the dialog
// manager's default processing. Destruction works as for CWindowImpl:
// m_hWnd is cleared at WM_NCDESTROY and OnFinalMessage follows.
#pragma once

#include <windows.h>

#include "toolkit/MessageMap.h"
#include "toolkit/Module.h"
#include "toolkit/Window.h"
#include "toolkit/WindowBinding.h"
#include "toolkit/WindowImpl.h"

// Dialog procedures, independent of the derived class.
template <class TBase = CWindow>
class CDialogImplBaseT : public CWindowImplRoot<TBase> {
public:
    ~CDialogImplBaseT() override
    {
        // The dialog outlives its object: it keeps the default processing.
        if (this->m_hWnd) {
            ::SetWindowLongPtrW(this->m_hWnd, DWLP_DLGPROC, 0);
            toolkit::detail::UnbindObject(this->m_hWnd);
            this->m_hWnd = nullptr;
        }
    }

    // Whether the dialog runs modally (DoModal) rather than modeless (Create).
    bool IsModal() const { return m_bModal; }

protected:
    // The dialog procedure the template is created with: binds the object
    // being created at the first message and then hands over to DialogProc.
    static INT_PTR CALLBACK StartDialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = toolkit::detail::TakeObjectBeingCreated<CDialogImplBaseT>();
        if (!self) return FALSE;
        if (!toolkit::detail::BindObject(hWnd, self)) {
            // No window without its object: a modal dialog ends before its
            // loop starts; the modeless one is destroyed by Create.
            self->m_bBindingFailed = true;
            if (self->m_bModal) ::EndDialog(hWnd, -1);
            return FALSE;
        }
        self->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&DialogProc));
        return self->DispatchDialogMessage(hWnd, uMsg, wParam, lParam);
    }

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = static_cast<CDialogImplBaseT*>(toolkit::detail::BoundObject(hWnd));
        if (!self) return FALSE;
        return self->DispatchDialogMessage(hWnd, uMsg, wParam, lParam);
    }

    INT_PTR DispatchDialogMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        const MSG msg = {hWnd, uMsg, wParam, lParam, 0, {0, 0}};
        const MSG* outer = this->EnterMessage(&msg);
        LRESULT lResult = 0;
        const BOOL handled = this->ProcessGuarded(hWnd, uMsg, wParam, lParam, lResult);
        this->LeaveMessage(outer);

        INT_PTR answer = FALSE;
        if (handled) {
            if (ReturnsResultDirectly(uMsg)) {
                answer = static_cast<INT_PTR>(lResult);
            } else {
                if (uMsg != WM_NCDESTROY && !this->IsWindowGone(hWnd))
                    ::SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, static_cast<LONG_PTR>(lResult));
                answer = TRUE;
            }
        }
        if (uMsg == WM_NCDESTROY) this->WindowGone(hWnd);
        this->FinishMessage(outer);
        return answer;
    }

    // The messages whose answer is the dialog procedure's return value
    // itself rather than DWLP_MSGRESULT.
    static bool ReturnsResultDirectly(UINT uMsg)
    {
        switch (uMsg) {
        case WM_INITDIALOG:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return true;
        default:
            return false;
        }
    }

    bool m_bModal = false;
};

// A dialog object over the derived class T, which names its template with
// enum { IDD = ... }.
template <class T, class TBase = CWindow>
class CDialogImpl : public CDialogImplBaseT<TBase> {
public:
    // Creates the dialog modeless; WM_INITDIALOG gets initParam as lParam.
    // Returns null if the template is missing, the object has a window
    // already, or the object cannot be bound (last error ERROR_OUTOFMEMORY).
    HWND Create(HWND hWndParent, LPARAM initParam = 0)
    {
        if (this->m_hWnd) {
            ::SetLastError(ERROR_INVALID_STATE);
            return nullptr;
        }
        this->m_bModal = false;
        this->m_bBindingFailed = false;
        HWND hWnd = nullptr;
        {
            toolkit::detail::CreationScope creating(this);
            hWnd = ::CreateDialogParamW(toolkit::GetResourceInstance(), MAKEINTRESOURCEW(T::IDD),
                                        hWndParent, &CDialogImpl::StartDialogProc, initParam);
        }
        if (this->m_bBindingFailed) {
            if (hWnd) ::DestroyWindow(hWnd);
            ::SetLastError(ERROR_OUTOFMEMORY);
            return nullptr;
        }
        return hWnd;
    }

    // Runs the dialog modally and returns what EndDialog was given, or -1 if
    // it could not run (for an object that cannot be bound, with the last
    // error ERROR_OUTOFMEMORY).
    INT_PTR DoModal(HWND hWndParent = ::GetActiveWindow(), LPARAM initParam = 0)
    {
        if (this->m_hWnd) {
            ::SetLastError(ERROR_INVALID_STATE);
            return -1;
        }
        this->m_bModal = true;
        this->m_bBindingFailed = false;
        INT_PTR result = -1;
        {
            toolkit::detail::CreationScope creating(this);
            result = ::DialogBoxParamW(toolkit::GetResourceInstance(), MAKEINTRESOURCEW(T::IDD),
                                       hWndParent, &CDialogImpl::StartDialogProc, initParam);
        }
        if (this->m_bBindingFailed) {
            ::SetLastError(ERROR_OUTOFMEMORY);
            return -1;
        }
        return result;
    }

    // Ends a modal dialog with a result for DoModal. A modeless dialog is
    // ended with DestroyWindow instead; for it this returns FALSE.
    BOOL EndDialog(int nRetCode)
    {
        if (!this->m_bModal || !this->m_hWnd) return FALSE;
        return ::EndDialog(this->m_hWnd, nRetCode);
    }

    // Destroys a modeless dialog; a modal one must use EndDialog.
    BOOL DestroyWindow()
    {
        if (this->m_bModal) return FALSE;
        return ::DestroyWindow(this->Existing());
    }
};
