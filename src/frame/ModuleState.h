// The module-wide state of the page DLL: one instance per process.
#pragma once

#include <windows.h>

#include <string>

#include "frame/DriverControlLibrary.h"

class CMainDlg;

struct ModuleState {
    HINSTANCE hInstance = nullptr;        // every resource is loaded from here
    std::wstring moduleFolder;            // the DLL's folder, no trailing backslash
    HWND hFloatingWindow = nullptr;       // looked up once at attach
    HANDLE hClosingEvent = nullptr;       // manual reset, never reset once signalled
    HANDLE hShutdownWaitEvent = nullptr;  // manual reset, signalled unless a worker runs
    DriverControlLibrary driver;
    CMainDlg* page = nullptr;
    bool comInitialised = false;
    // Once per module, whatever page objects come and go: the first show
    // of the page, and the first read of the driver state.
    bool pageShownOnce = false;
    bool driverStateQueriedOnce = false;
};

ModuleState& Module();

// Module start-up at process attach: instance handle, module folder and the
// one look-up of the floating window.
void StartModule(HINSTANCE hInstance);

// The module folder combined with a relative path and canonicalised; false
// when the result does not fit the path limit.
bool ModuleRelativePath(const std::wstring& relative, std::wstring& out);

// Whether the closing event is signalled (tested without waiting).
bool IsModuleClosing();
