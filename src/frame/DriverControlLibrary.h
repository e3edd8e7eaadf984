// The driver-control library of the suite ("Norvakwebpro.dll"), which
// installs, switches and queries the protection driver.
#pragma once

#include <windows.h>

#include <string>

#include "frame/DriverStates.h"

extern const wchar_t kDriverControlFileName[];  // "Norvakwebpro.dll"

struct DriverControlLibrary {
    using IsSupportedFn = int(WINAPI*)();
    using GetArpStateFn = int(WINAPI*)(int* state);
    using SetArpStateFn = int(WINAPI*)(int on);
    using IsDrvInstallFn = int(WINAPI*)(int* installed);
    using IsNeedUpdateFn = int(WINAPI*)();

    HMODULE hModule = nullptr;
    IsSupportedFn IsSupported = nullptr;
    GetArpStateFn GetArpState = nullptr;
    SetArpStateFn SetArpState = nullptr;
    IsDrvInstallFn IsDrvInstall = nullptr;
    IsNeedUpdateFn IsNeedUpdate = nullptr;  // may stay null: no upgrade

    // Loads "Norvakwebpro.dll" from folder (a full path, with or without a
    // trailing backslash) after checking its signature, looks up the entry
    // points and asks the library whether it works here. On any failure the
    // record is left empty and false is returned.
    bool Load(const std::wstring& folder);
    void Unload();
    bool IsLoaded() const { return hModule != nullptr; }

    // The upgrade flag, 0 when the library has no IsNeedUpdate entry.
    int NeedUpdate() const { return IsNeedUpdate ? IsNeedUpdate() : kNoUpgrade; }
};
