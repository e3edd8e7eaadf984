// The host's own window classes, and the object behind such a window:
// handed over as the creation parameter, kept in the window's user data.
#pragma once

#include <windows.h>

// Registers a class of this program with the arrow cursor and the
// application icon; false when the system refused it.
inline bool RegisterHostWindowClass(const wchar_t* name, WNDPROC proc, HBRUSH background = nullptr)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0;
}

// Null until WM_NCCREATE has bound the object.
template <class T>
T* WindowObject(HWND hwnd, UINT msg, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}
