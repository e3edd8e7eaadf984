// The four functions through which a host drives the page.
#pragma once

#include <windows.h>

extern "C" {
HWND WINAPI CreatePage(HWND parent);
int WINAPI InitPage();
void WINAPI UnInitPage();
int WINAPI IsSupported();
}
