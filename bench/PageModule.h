// The page module beside the benchmark program, for its resources and its
// activation context.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cwchar>

// Loads Norvakarpfw.dll from the benchmark's folder with LoadLibraryExW's
// flags (0: as a program module, the only way it gives an activation
// context under Wine). Null, with a line saying so, when it is not there.
inline HMODULE LoadPageModule(DWORD flags = 0)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    wchar_t* slash = length && length < MAX_PATH ? wcsrchr(path, L'\\') : nullptr;
    HMODULE module = nullptr;
    if (slash && static_cast<size_t>(slash + 1 - path) + 16 < MAX_PATH) {
        wcscpy(slash + 1, L"Norvakarpfw.dll");
        module = LoadLibraryExW(path, nullptr, flags);
    }
    if (!module) std::printf("Norvakarpfw.dll not found beside the benchmark\n");
    return module;
}
