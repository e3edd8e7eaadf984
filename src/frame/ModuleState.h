// The module-wide state of the page DLL: one instance per process.
#pragma once

#include <windows.h>

#include <string>

#include "frame/DriverControlLibrary.h"
#include "toolkit/Handle.h"

class CMainDlg;

struct ModuleState {
    HINSTANCE hInstance = nullptr;        // every resource is loaded from here
    std::wstring moduleFolder;            // the DLL's folder, no trailing backslash
    HWND hFloatingWindow = nullptr;       // see FloatingWindow()
    UniqueHandle hClosingEvent;           // manual reset: set when a page goes, reset when InitPage begins the next
    UniqueHandle hShutdownWaitEvent;      // manual reset, signalled unless a worker runs
    DriverControlLibrary driver;
    CMainDlg* page = nullptr;
    bool comInitialised = false;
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

// The traffic monitor's floating window, or null. The kept handle is looked
// up again whenever it no longer names that window: the tray program may
// have started after the module, or restarted since.
HWND FloatingWindow();
