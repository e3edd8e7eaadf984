// The page module beside the benchmark program, for its resources and its
// activation context.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>

#include "frame/ModuleState.h"
#include "frame/PageModule.h"
#include "toolkit/Module.h"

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

// Makes the page module the source of the resources of the page's code
// linked into the benchmark (dialogs, strings, skin) and registers the list
// view class; false when the module is not there.
inline bool UsePageModuleResources()
{
    HMODULE module = LoadPageModule();
    if (!module) return false;
    AttachPageModule(module);  // the module's start-up, as at its attach
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    return true;
}
