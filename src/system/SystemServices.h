// Services of the operating system that the page asks for: the word size and
// version of Windows, the restart of the computer, and handling one pending
// window message while the user-interface thread waits.
#pragma once

#include <windows.h>

#include <cstdint>

#include "system/Clock.h"

// The system calls behind the version check and the restart. A test gives
// its own to see what would be asked of Windows without asking it.
class WindowsCalls {
public:
    virtual ~WindowsCalls() = default;

    virtual BOOL GetVersionInfo(OSVERSIONINFOW* info) = 0;
    virtual BOOL OpenToken(HANDLE process, DWORD access, HANDLE* token) = 0;
    virtual BOOL LookUpPrivilege(const wchar_t* system, const wchar_t* name, LUID* luid) = 0;
    virtual BOOL AdjustPrivileges(HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* state,
                                       DWORD previousBytes, TOKEN_PRIVILEGES* previous,
                                       DWORD* returnedBytes) = 0;
    virtual BOOL CloseToken(HANDLE handle) = 0;
    virtual BOOL ExitSession(UINT flags, DWORD reason) = 0;
};

// The system's own calls.
class SystemWindowsCalls final : public WindowsCalls {
public:
    BOOL GetVersionInfo(OSVERSIONINFOW* info) override;
    BOOL OpenToken(HANDLE process, DWORD access, HANDLE* token) override;
    BOOL LookUpPrivilege(const wchar_t* system, const wchar_t* name, LUID* luid) override;
    BOOL AdjustPrivileges(HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* state,
                               DWORD previousBytes, TOKEN_PRIVILEGES* previous,
                               DWORD* returnedBytes) override;
    BOOL CloseToken(HANDLE handle) override;
    BOOL ExitSession(UINT flags, DWORD reason) override;
};

// Each of these without WindowsCalls asks the system's own.

// Whether Windows itself is 64-bit, also when asked from a 32-bit process.
bool Is64BitWindows();

// The version of Windows, asked at every call (a page asks once, when it
// is made). Every non-null output is written on success; false when Windows
// is not of the NT family or no way of asking works.
bool GetWindowsVersion(WindowsCalls& calls, uint32_t* major, uint32_t* minor, uint32_t* build,
                       uint16_t* servicePackMajor);
bool GetWindowsVersion(uint32_t* major, uint32_t* minor, uint32_t* build,
                       uint16_t* servicePackMajor);

// Whether Windows is version 6.1 (Windows 7 or Server 2008 R2).
bool IsWindows7(WindowsCalls& calls);
bool IsWindows7();

// Enables the shutdown privilege of the process's token; false when any step
// fails or the token does not hold the privilege.
bool EnableShutdownPrivilege(WindowsCalls& calls);
bool EnableShutdownPrivilege();

// Asks Windows to restart at once, with the shutdown privilege enabled first;
// force also closes programs that do not answer. Returns at once; a refused
// request is not reported.
void RestartWindows(WindowsCalls& calls, bool force);
void RestartWindows(bool force);

// Handles one pending message of the calling thread. False when it was
// WM_QUIT, which is posted again (with its exit code) so that the thread's
// outer message loop still ends.
bool PumpOneMessage();

// The facts of the platform that decide which feature rows a page offers:
// the word size and the version of Windows, which a page reads once, when it
// is made, so that a test can make pages of any platform on any other; and
// the restart of the computer that the page asks for.
class PlatformSystem {
public:
    virtual ~PlatformSystem() = default;

    // Whether Windows itself is 64-bit.
    virtual bool Is64BitWindows() = 0;
    // The major and minor version of Windows; false when no way of asking
    // works.
    virtual bool WindowsVersion(uint32_t& major, uint32_t& minor) = 0;
    // Asks Windows to restart at once (RestartWindows, not forced).
    virtual void RestartWindows() = 0;
};

// This computer's Windows, through Is64BitWindows, GetWindowsVersion and
// RestartWindows.
class WindowsPlatform final : public PlatformSystem {
public:
    bool Is64BitWindows() override { return ::Is64BitWindows(); }
    bool WindowsVersion(uint32_t& major, uint32_t& minor) override
    {
        return GetWindowsVersion(&major, &minor, nullptr, nullptr);
    }
    void RestartWindows() override { ::RestartWindows(false); }
};
