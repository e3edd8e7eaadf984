// The page module's life as a host drives it: the start-up at process
// attach and the work behind the four exports. The DLL's entry point and
// exports forward here. None of these lets an exception out: each returns
// its failure value instead.
#pragma once

#include <windows.h>

#include "frame/ModuleContext.h"
#include "page/PageServices.h"

class CMainDlg;

// Process attach: the toolkit's resource instance and the module start-up.
// Every page the module makes gets services (each must be set but the
// driver and the module context; null stands for the module's own) and
// they must outlive the module's pages.
void AttachPageModule(HINSTANCE instance, const PageServices& services);
// Process detach.
void DetachPageModule();

// The services that every page of the module is made with: those given at
// attach, with the module's own driver-control library and context where
// they gave none. A host-side test makes a page of its own with these.
PageServices PageModuleServices();
// The module's own context, which its pages and popups are made with: for
// the popups that a host-side test makes itself.
ModuleContext& PageModuleContext();
// The page object that InitPage made, or null.
CMainDlg* PageModulePage();

// InitPage: loads the driver-control library, initialises COM and makes the
// page object; a page whose window has come and gone is replaced, and the
// new page begins a new lifetime (the closing event is reset). 1 when the
// page is ready to be created, else 0.
int InitPageModule();
// CreatePage: the page window in parent, sized to its client area. A page
// that has its window already returns it for the same parent and null for
// any other.
HWND CreatePageWindow(HWND parent);
// UnInitPage: ends a running enable, takes the page down, frees the library
// and ends COM.
void UnInitPageModule();
// IsSupported: whether the driver-control library loads and declares itself
// supported; changes no module state.
int IsPageModuleSupported();
