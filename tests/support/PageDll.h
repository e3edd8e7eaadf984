// The page DLL loaded from a staged install tree, with its four exports.
#pragma once

#include <windows.h>

#include <string>

namespace uitest {

class PageDll {
public:
    using CreatePageFn = HWND(WINAPI*)(HWND);
    using InitPageFn = int(WINAPI*)();
    using UnInitPageFn = void(WINAPI*)();
    using IsSupportedFn = int(WINAPI*)();

    explicit PageDll(const std::wstring& path);
    ~PageDll();  // UnInitPage is the caller's; this only frees the library
    PageDll(const PageDll&) = delete;
    PageDll& operator=(const PageDll&) = delete;

    bool Loaded() const { return m_module && CreatePage && InitPage && UnInitPage && IsSupported; }
    HMODULE Module() const { return m_module; }

    CreatePageFn CreatePage = nullptr;
    InitPageFn InitPage = nullptr;
    UnInitPageFn UnInitPage = nullptr;
    IsSupportedFn IsSupported = nullptr;

private:
    HMODULE m_module = nullptr;
};

}  // namespace uitest
