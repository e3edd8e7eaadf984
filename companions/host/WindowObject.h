// The object behind a window of the host's own classes: handed over as the
// creation parameter, kept in the window's user data.
#pragma once

#include <windows.h>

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
