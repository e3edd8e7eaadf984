// The module that dialog templates are loaded from, and the module that
// holds the toolkit's code (window classes are registered for it).
#pragma once

#include <windows.h>

#include <string>

namespace toolkit {

namespace detail {

// One per module (executable or DLL) that compiles the toolkit in.
inline HINSTANCE g_resourceInstance = nullptr;

}  // namespace detail

// The module whose resources CDialogImpl loads its templates from. A DLL sets
// its own instance handle at process attach; null goes back to the default,
// the process's executable.
inline void SetResourceInstance(HINSTANCE instance)
{
    detail::g_resourceInstance = instance;
}

inline HINSTANCE GetResourceInstance()
{
    return detail::g_resourceInstance ? detail::g_resourceInstance : ::GetModuleHandleW(nullptr);
}

// The module this code is linked into: the DLL when the toolkit is part of a
// DLL, else the executable. Window classes belong to it.
inline HINSTANCE GetModuleInstance()
{
    static const HINSTANCE instance = [] {
        HMODULE module = nullptr;
        ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                 GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             reinterpret_cast<LPCWSTR>(&GetResourceInstance), &module);
        return module ? module : ::GetModuleHandleW(nullptr);
    }();
    return instance;
}

// A string of the resource module's string table; empty when it has none.
inline std::wstring LoadResourceString(UINT id)
{
    const wchar_t* text = nullptr;
    // With a zero buffer size LoadStringW hands out a pointer to the text.
    const int length = ::LoadStringW(GetResourceInstance(), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

}  // namespace toolkit
