// The module that dialog templates are loaded from, and the module that
// holds the toolkit's code (window classes are registered for it).
#pragma once

#include <windows.h>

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

}  // namespace toolkit
