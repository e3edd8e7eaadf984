#include "system/SystemLibrary.h"

#include <string>

#include "system/Trace.h"

HMODULE LoadSystemLibrary(const wchar_t* name)
{
    if (!name || !*name) return nullptr;
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::wstring path(folder, length);
    if (path.back() != L'\\') path += L'\\';
    path += name;
    if (path.size() >= MAX_PATH) {
        TraceRefusal(L"path too long", path);
        return nullptr;
    }
    // The library's own imports are looked up beside it, in the system folder.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
