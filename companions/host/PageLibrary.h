// The page DLL as a host sees it: loaded by full path, its four exports
// looked up by name.
#pragma once

#include <windows.h>

#include <string>

class PageLibrary {
public:
    using CreatePageFn = HWND(WINAPI*)(HWND parent);
    using InitPageFn = int(WINAPI*)();
    using UnInitPageFn = void(WINAPI*)();
    using IsSupportedFn = int(WINAPI*)();

    PageLibrary() = default;
    // Loads at once; IsLoaded and Error tell how it went.
    explicit PageLibrary(const std::wstring& path) { Load(path, m_error); }
    ~PageLibrary() { Free(); }
    PageLibrary(const PageLibrary&) = delete;
    PageLibrary& operator=(const PageLibrary&) = delete;

    // Loads the DLL at a full path (its own folder first for what it
    // needs) and looks up every export; on failure error says what failed
    // and nothing stays loaded.
    bool Load(const std::wstring& path, std::wstring& error);
    void Free();
    bool IsLoaded() const { return m_module != nullptr; }
    const std::wstring& Error() const { return m_error; }
    // The loaded DLL, for reading its resources; null when none is loaded.
    HMODULE Handle() const { return m_module; }

    CreatePageFn CreatePage = nullptr;
    InitPageFn InitPage = nullptr;
    UnInitPageFn UnInitPage = nullptr;
    IsSupportedFn IsSupported = nullptr;

private:
    HMODULE m_module = nullptr;
    std::wstring m_error;
};
