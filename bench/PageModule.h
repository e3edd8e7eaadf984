// The page module beside the benchmark program, for its resources and its
// activation context.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "dll/PageModule.h"
#include "dll/SystemPageServices.h"
#include "toolkit/Module.h"

// The built Norvakarpfw.dll beside the benchmark program; empty when the
// path does not fit.
inline std::wstring BuiltPageModulePath()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    wchar_t* slash = length && length < MAX_PATH ? wcsrchr(path, L'\\') : nullptr;
    if (!slash || static_cast<size_t>(slash + 1 - path) + 16 >= MAX_PATH) return std::wstring();
    wcscpy(slash + 1, L"Norvakarpfw.dll");
    return path;
}

// Loads Norvakarpfw.dll from path (by default the built one beside the
// benchmark) with LoadLibraryExW's flags (0: as a program module, the only
// way it gives an activation context under Wine). Null, with a line saying
// so, when it is not there.
inline HMODULE LoadPageModule(DWORD flags = 0, const std::wstring& path = BuiltPageModulePath())
{
    HMODULE module = path.empty() ? nullptr : LoadLibraryExW(path.c_str(), nullptr, flags);
    if (!module) std::printf("Norvakarpfw.dll not found\n");
    return module;
}

// The system's page services, one set for the benchmark's life.
inline PageServices BenchServices()
{
    static SystemPageServices services;
    return services.Services();
}

// Makes the page module at path (by default the built one beside the
// benchmark) the source of the resources of the page's code linked into
// the benchmark (dialogs, strings, skin), its folder the module's folder,
// and registers the list view class; null when the module is not there.
inline HMODULE UsePageModuleResources(const std::wstring& path = BuiltPageModulePath())
{
    HMODULE module = LoadPageModule(0, path);
    if (!module) return nullptr;
    AttachPageModule(module, BenchServices());  // the module's start-up, as at its attach
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    return module;
}
