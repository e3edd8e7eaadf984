// Loading a library of the system at run time: always from the system
// folder by its full path, never by a bare name that the search order could
// find in the current folder or on the path first.
#pragma once

#include <windows.h>

// Loads name (a file name such as L"rasapi32.dll") from the system folder;
// null when the path does not fit or the library cannot be loaded.
HMODULE LoadSystemLibrary(const wchar_t* name);
