// Services of the operating system that the page asks for: the word size and
// version of Windows, the restart of the computer, and handling one pending
// window message while the user-interface thread waits.
#pragma once

#include <windows.h>

#include <cstdint>

#include "system/Clock.h"

// Whether Windows itself is 64-bit, also when asked from a 32-bit process.
bool Is64BitWindows();

// The version of Windows, asked at every call (a page asks once, when it
// is made). Every non-null output is written on success; false when Windows
// is not of the NT family or no way of asking works.
bool GetWindowsVersion(uint32_t* major, uint32_t* minor, uint32_t* build,
                       uint16_t* servicePackMajor);

// Whether Windows is version 6.1 (Windows 7 or Server 2008 R2).
bool IsWindows7();

// Enables the shutdown privilege of the process's token; false when any step
// fails or the token does not hold the privilege.
bool EnableShutdownPrivilege();

// Asks Windows to restart at once, with the shutdown privilege enabled first;
// force also closes programs that do not answer. Returns at once; a refused
// request is not reported.
void RestartWindows(bool force);

// Handles one pending message of the calling thread. False when it was
// WM_QUIT, which is posted again (with its exit code) so that the thread's
// outer message loop still ends.
bool PumpOneMessage();

// The system calls behind the version check and the restart. A test puts its
// own functions here to see what would be asked of Windows without asking it.
struct SystemServiceCalls {
    BOOL(WINAPI* getVersionEx)(OSVERSIONINFOW* info);
    BOOL(WINAPI* openProcessToken)(HANDLE process, DWORD access, HANDLE* token);
    BOOL(WINAPI* lookupPrivilegeValue)(const wchar_t* system, const wchar_t* name, LUID* luid);
    BOOL(WINAPI* adjustTokenPrivileges)(HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* state,
                                        DWORD previousBytes, TOKEN_PRIVILEGES* previous,
                                        DWORD* returnedBytes);
    BOOL(WINAPI* closeHandle)(HANDLE handle);
    BOOL(WINAPI* exitWindowsEx)(UINT flags, DWORD reason);
};

// The calls in use; they start as the system's own.
SystemServiceCalls& SystemCalls();
// The system's own calls, to put back after a test.
SystemServiceCalls SystemCallsOfWindows();

// The facts of the platform that decide which feature rows a page offers:
// the word size and the version of Windows, which a page reads once, when it
// is made, so that a test can make pages of any platform on any other; and
// the clock that the page, its dialogs, its lists, its worker and its link
// to the monitor read their time from.
class PlatformSystem {
public:
    virtual ~PlatformSystem() = default;

    // Whether Windows itself is 64-bit.
    virtual bool Is64BitWindows() = 0;
    // The major and minor version of Windows; false when no way of asking
    // works.
    virtual bool WindowsVersion(uint32_t& major, uint32_t& minor) = 0;
    // The clock of this platform: the system's own unless a platform says
    // otherwise.
    virtual Clock& TimeSource() { return RealClock(); }
};

// This computer's Windows, through Is64BitWindows and GetWindowsVersion.
PlatformSystem& RealPlatformSystem();

// The platform that pages are made with and that the page's parts read
// their clock from: the real one unless another was put here (null puts
// the real one back). Set it before a page is made, not while one runs.
PlatformSystem& PagePlatform();
void SetPagePlatform(PlatformSystem* platform);

// The clock of the page platform.
Clock& PageClock();
