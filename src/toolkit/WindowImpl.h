// Window objects: a C++ object with a message map that owns a window of its
// own class (Create) or takes over an existing window, typically a control
// of a dialog template (SubclassWindow).
//
//     class CLinkLabel : public CWindowImpl<CLinkLabel> {
//     public:
//         BEGIN_MSG_MAP(CLinkLabel)
//             MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
//         END_MSG_MAP()
//         ...
//     };
//     m_link.SubclassWindow(GetDlgItem(IDC_LINK));
//
// The object receives every message of its window from the first one on
// (WM_GETMINMAXINFO or WM_NCCREATE for an own window); what its map does not
// handle goes to the window's original procedure, or to DefWindowProc for a
// window of its own class. After WM_NCDESTROY the object lets go of the
// window: m_hWnd becomes null and OnFinalMessage(hWnd) runs once the
// outermost message of the window on the stack has returned, so a handler
// that destroys its own window, and an OnFinalMessage that deletes the
// object, are safe.
#pragma once

#include <windows.h>

#include <string>

#include "toolkit/MessageMap.h"
#include "toolkit/Module.h"
#include "toolkit/Window.h"
#include "toolkit/WindowBinding.h"

// Default styles of a window created by CWindowImpl::Create: a style or
// extended style of 0 passed to Create is replaced by the traits' value.
template <DWORD t_dwStyle = 0, DWORD t_dwExStyle = 0>
class CWinTraits {
public:
    static DWORD GetWndStyle(DWORD dwStyle) { return dwStyle == 0 ? t_dwStyle : dwStyle; }
    static DWORD GetWndExStyle(DWORD dwExStyle) { return dwExStyle == 0 ? t_dwExStyle : dwExStyle; }
};

using CControlWinTraits = CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0>;
using CFrameWinTraits = CWinTraits<WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                   WS_EX_APPWINDOW | WS_EX_WINDOWEDGE>;

// What window and dialog objects share: the message being handled, and the
// hand-over of a destroyed window to OnFinalMessage.
template <class TBase = CWindow>
class CWindowImplRoot : public TBase, public CMessageMap {
public:
    CWindowImplRoot() = default;
    CWindowImplRoot(const CWindowImplRoot&) = delete;
    CWindowImplRoot& operator=(const CWindowImplRoot&) = delete;
    ~CWindowImplRoot() override = default;

    // Called after the window is gone (m_hWnd is already null). The object
    // may delete itself here.
    virtual void OnFinalMessage(HWND /*hWnd*/) {}

    // The message the object is handling now, or null between messages.
    const MSG* GetCurrentMessage() const { return m_pCurrentMsg; }

    // Destroys the window; the object learns of it through WM_NCDESTROY and
    // is not touched here afterwards, since OnFinalMessage may delete it.
    BOOL DestroyWindow() { return ::DestroyWindow(this->Existing()); }

protected:
    // Records the message for the time its handlers run; returns the
    // message that was being handled before (null at the outermost level).
    const MSG* EnterMessage(const MSG* msg)
    {
        const MSG* outer = m_pCurrentMsg;
        m_pCurrentMsg = msg;
        return outer;
    }
    void LeaveMessage(const MSG* outer) { m_pCurrentMsg = outer; }

    // The message map, with no exception let out into the system's
    // dispatching: a handler that throws (out of memory, first of all)
    // leaves the message unhandled, so it gets the default processing.
    BOOL ProcessGuarded(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
    {
        try {
            return this->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0);
        } catch (...) {
            lResult = 0;
            return FALSE;
        }
    }

    // WM_NCDESTROY has been handled: forget the window.
    void WindowGone(HWND hWnd)
    {
        toolkit::detail::UnbindObject(hWnd);
        if (this->m_hWnd == hWnd) this->m_hWnd = nullptr;
        m_hWndFinal = hWnd;
    }

    // Whether hWnd was destroyed while one of its messages was being handled.
    bool IsWindowGone(HWND hWnd) const { return m_hWndFinal == hWnd; }

    // The end of one message. Returns true if OnFinalMessage ran, after
    // which the object must not be touched.
    bool FinishMessage(const MSG* outer)
    {
        if (outer != nullptr || m_hWndFinal == nullptr) return false;
        HWND hWnd = m_hWndFinal;
        m_hWndFinal = nullptr;
        OnFinalMessage(hWnd);
        return true;
    }

    const MSG* m_pCurrentMsg = nullptr;
    HWND m_hWndFinal = nullptr;     // destroyed, OnFinalMessage still to run
    bool m_bBindingFailed = false;  // the last creation could not bind the object
};

// Window procedures and subclassing, independent of the derived class.
template <class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImplBaseT : public CWindowImplRoot<TBase> {
public:
    WNDPROC m_pfnSuperWindowProc = ::DefWindowProcW;

    ~CWindowImplBaseT() override
    {
        // The window outlives its object: leave it working without us.
        if (this->m_hWnd) {
            if (m_bSubclassed) {
                UnsubclassWindow(TRUE);
            } else {
                toolkit::detail::UnbindObject(this->m_hWnd);
                this->m_hWnd = nullptr;
            }
        }
    }

    // Takes over an existing window of this thread: its messages go through
    // the object's map first and then to its original procedure. Fails for
    // a window that another object has already taken over.
    BOOL SubclassWindow(HWND hWnd)
    {
        if (this->m_hWnd || !::IsWindow(hWnd) || toolkit::detail::BoundObject(hWnd) ||
            ::GetWindowThreadProcessId(hWnd, nullptr) != ::GetCurrentThreadId()) {
            ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (!toolkit::detail::BindObject(hWnd, this)) {
            ::SetLastError(ERROR_OUTOFMEMORY);
            return FALSE;
        }
        const WNDPROC original = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc)));
        if (!original) {
            toolkit::detail::UnbindObject(hWnd);
            return FALSE;
        }
        m_pfnSuperWindowProc = original;
        m_bSubclassed = true;
        this->m_hWnd = hWnd;
        return TRUE;
    }

    // Gives the window its original procedure back and returns it. If
    // another procedure was put over ours since, nothing happens and null is
    // returned, unless bForce is set: then the original procedure replaces
    // both.
    HWND UnsubclassWindow(BOOL bForce = FALSE)
    {
        if (!m_bSubclassed || !this->m_hWnd) return nullptr;
        HWND hWnd = this->m_hWnd;
        const bool ours = ::GetWindowLongPtrW(hWnd, GWLP_WNDPROC) ==
                          reinterpret_cast<LONG_PTR>(&WindowProc);
        if (!ours && !bForce) return nullptr;
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuperWindowProc));
        toolkit::detail::UnbindObject(hWnd);
        m_pfnSuperWindowProc = ::DefWindowProcW;
        m_bSubclassed = false;
        this->m_hWnd = nullptr;
        return hWnd;
    }

    // The processing the window gets without the object: its original
    // procedure, or DefWindowProc.
    LRESULT DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        return ::CallWindowProcW(m_pfnSuperWindowProc, this->m_hWnd, uMsg, wParam, lParam);
    }
    // The same for the message being handled now.
    LRESULT DefWindowProc()
    {
        const MSG* msg = this->m_pCurrentMsg;
        if (!msg) return 0;
        return ::CallWindowProcW(m_pfnSuperWindowProc, msg->hwnd, msg->message, msg->wParam,
                                 msg->lParam);
    }

protected:
    // The class procedure of windows created by CWindowImpl: binds the
    // object being created at the window's first message, then hands over
    // to WindowProc for good.
    static LRESULT CALLBACK StartWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = toolkit::detail::TakeObjectBeingCreated<CWindowImplBaseT>();
        if (self && !toolkit::detail::BindObject(hWnd, self)) {
            self->m_bBindingFailed = true;
            self = nullptr;
        }
        if (!self) {
            // No object for this window: let its creation fail.
            return uMsg == WM_NCCREATE ? FALSE : ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        }
        self->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
        return self->DispatchWindowMessage(hWnd, uMsg, wParam, lParam);
    }

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        auto* self = static_cast<CWindowImplBaseT*>(toolkit::detail::BoundObject(hWnd));
        if (!self) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
        return self->DispatchWindowMessage(hWnd, uMsg, wParam, lParam);
    }

    LRESULT DispatchWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        const MSG msg = {hWnd, uMsg, wParam, lParam, 0, {0, 0}};
        const MSG* outer = this->EnterMessage(&msg);
        // The procedure to fall back on is the one of the window the message
        // came for, even if a handler unsubclasses it.
        const WNDPROC super = m_pfnSuperWindowProc;
        LRESULT lResult = 0;
        const BOOL handled = this->ProcessGuarded(hWnd, uMsg, wParam, lParam, lResult);
        this->LeaveMessage(outer);
        // A window destroyed by the handler gets no default processing of
        // the message that destroyed it.
        if (!handled && (uMsg == WM_NCDESTROY || !this->IsWindowGone(hWnd)))
            lResult = ::CallWindowProcW(super, hWnd, uMsg, wParam, lParam);
        if (uMsg == WM_NCDESTROY) {
            if (this->m_hWnd == hWnd) {
                m_pfnSuperWindowProc = ::DefWindowProcW;
                m_bSubclassed = false;
            }
            this->WindowGone(hWnd);
        }
        this->FinishMessage(outer);
        return lResult;
    }

    bool m_bSubclassed = false;
};

namespace toolkit {

// A rectangle argument that may be given as a reference, a pointer or null.
struct RectArg {
    const RECT* rect = nullptr;
    RectArg() = default;
    RectArg(const RECT* r) : rect(r) {}
    RectArg(const RECT& r) : rect(&r) {}
};

}  // namespace toolkit

// A window object over the derived class T. Create registers a window class
// for T once per process: T may name it with
//     static const wchar_t* GetWndClassName() { return L"MyClass"; }
// otherwise the class gets a generated name.
template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImpl : public CWindowImplBaseT<TBase, TWinTraits> {
public:
    static const wchar_t* GetWndClassName() { return nullptr; }

    // Creates the window; nID becomes the control id of a child window.
    // Fails if the object has a window already. If the object cannot be
    // bound to the new window, there is no window and the last error is
    // ERROR_OUTOFMEMORY.
    HWND Create(HWND hWndParent, toolkit::RectArg rect = {}, LPCWSTR szWindowName = nullptr,
                DWORD dwStyle = 0, DWORD dwExStyle = 0, UINT nID = 0,
                LPVOID lpCreateParam = nullptr)
    {
        if (this->m_hWnd) {
            ::SetLastError(ERROR_INVALID_STATE);
            return nullptr;
        }
        const wchar_t* className = T::GetWndClassName();
        if (!className) className = GeneratedClassName().c_str();
        if (!RegisterWindowClass(className)) return nullptr;

        dwStyle = TWinTraits::GetWndStyle(dwStyle);
        dwExStyle = TWinTraits::GetWndExStyle(dwExStyle);
        const bool child = (dwStyle & WS_CHILD) != 0;
        int x = child ? 0 : CW_USEDEFAULT, y = child ? 0 : CW_USEDEFAULT;
        int cx = child ? 0 : CW_USEDEFAULT, cy = child ? 0 : CW_USEDEFAULT;
        if (rect.rect) {
            x = rect.rect->left;
            y = rect.rect->top;
            cx = rect.rect->right - rect.rect->left;
            cy = rect.rect->bottom - rect.rect->top;
        }
        HMENU menu = child ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr;

        this->m_bBindingFailed = false;
        HWND hWnd = nullptr;
        {
            toolkit::detail::CreationScope creating(this);
            hWnd = ::CreateWindowExW(dwExStyle, className, szWindowName, dwStyle, x, y, cx, cy,
                                     hWndParent, menu, toolkit::GetModuleInstance(),
                                     lpCreateParam);
        }
        if (this->m_bBindingFailed) {
            if (hWnd) ::DestroyWindow(hWnd);
            ::SetLastError(ERROR_OUTOFMEMORY);
            return nullptr;
        }
        return hWnd;
    }

private:
    static const std::wstring& GeneratedClassName()
    {
        // The address of this function is distinct for every T in a module.
        static const std::wstring name =
            L"toolkit.Window." +
            std::to_wstring(reinterpret_cast<UINT_PTR>(&CWindowImpl::GeneratedClassName));
        return name;
    }

    static bool RegisterWindowClass(const wchar_t* className)
    {
        HINSTANCE instance = toolkit::GetModuleInstance();
        WNDCLASSEXW existing = {};
        existing.cbSize = sizeof(existing);
        if (::GetClassInfoExW(instance, className, &existing)) {
            if (existing.lpfnWndProc == &CWindowImpl::StartWindowProc) return true;
            // Left behind by an earlier load of this module at the same
            // address, with a procedure that may be gone: register anew.
            ::UnregisterClassW(className, instance);
        }
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = &CWindowImpl::StartWindowProc;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = className;
        return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
};
