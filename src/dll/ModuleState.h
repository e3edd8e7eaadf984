// The module-wide state of the page DLL: one instance per process.
#pragma once

#include <windows.h>

#include "frame/DriverControlLibrary.h"
#include "frame/ModuleContext.h"
#include "toolkit/Handle.h"

class CMainDlg;

struct ModuleState {
    // Manual reset: set when a page goes, reset when InitPage begins the next.
    UniqueHandle hClosingEvent;
    // Manual reset, signalled unless an enable worker runs.
    UniqueHandle hShutdownWaitEvent;
    // What the pages and popups are given: the instance, the folder, the
    // two events above and the floating window's look-up.
    ModuleContext context;
    DriverControlLibrary driver;
    CMainDlg* page = nullptr;
    bool comInitialised = false;
};

ModuleState& Module();

// Module start-up at process attach: instance handle, module folder and the
// one look-up of the floating window.
void StartModule(HINSTANCE hInstance);
