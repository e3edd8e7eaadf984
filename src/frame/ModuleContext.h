// What the page module tells the page and its popups about itself: the
// instance that their resources come from, the module's folder, its two
// events and the kept look-up of the traffic monitor's floating window. The
// module owns one and gives every page and popup it makes a reference; they
// must not outlive it.
#pragma once

#include <windows.h>

#include <string>

struct ModuleContext {
    // Bitmaps, icons and the manifest of common controls 6 come from here.
    HINSTANCE instance = nullptr;
    // The DLL's folder, no trailing backslash; empty when unknown.
    std::wstring folder;
    // Manual reset: set when a page goes, reset when InitPage begins the next.
    HANDLE closingEvent = nullptr;
    // Manual reset, signalled unless an enable worker runs.
    HANDLE shutdownWaitEvent = nullptr;
    // The last look-up, see FloatingWindow().
    HWND floatingWindow = nullptr;
};

// The module's folder combined with a relative path and canonicalised;
// false when the folder is unknown or the result does not fit the path
// limit.
bool ModuleRelativePath(const ModuleContext& module, const std::wstring& relative,
                        std::wstring& out);

// Whether the module's closing event is signalled (tested without waiting).
bool IsModuleClosing(const ModuleContext& module);

// The traffic monitor's floating window, or null. The kept handle is looked
// up again whenever it no longer names that window: the tray program may
// have started after the module, or restarted since.
HWND FloatingWindow(ModuleContext& module);
