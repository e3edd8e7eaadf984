// The built page module beside a benchmark program, where the build puts it.
#pragma once

#include <windows.h>

#include <cwchar>

// Loads Norvakarpfw.dll from the benchmark's folder with the given
// LoadLibraryEx flags; null when it is not there.
inline HMODULE LoadPageModuleBesideProgram(DWORD flags)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash || (slash - path) + 17 >= MAX_PATH) return nullptr;
    wcscpy(slash + 1, L"Norvakarpfw.dll");
    return LoadLibraryExW(path, nullptr, flags);
}
