/*
 * Asks Windows for its version and processor type, restarts it, and pumps single window messages.
 * The version and restart functions reach the system through a WindowsCalls object passed in by
 * the caller; the overloads without that parameter create a SystemWindowsCalls, which forwards to
 * the real API. The version is asked for with the long record, then the short one, and last read
 * from a system file. A restart first enables the shutdown privilege in the process token and then
 * asks for the session to end.
 */
#include "system/SystemServices.h"

#include <string>

#include "system/ProgramIdentity.h"

namespace {

constexpr DWORD kVersionInfoExSize = sizeof(OSVERSIONINFOEXW);  // 284
constexpr DWORD kVersionInfoSize = sizeof(OSVERSIONINFOW);      // 276
static_assert(kVersionInfoExSize == 284 && kVersionInfoSize == 276, "version record sizes");

// Collects the answer from either source, so that the caller's outputs are written in one place
// and only on success.
struct WindowsVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    uint16_t servicePackMajor = 0;
};

// The version from the file version of kernel32.dll in the system folder.
bool VersionOfKernel(WindowsVersion& version)
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // A length of MAX_PATH or more is the size that would have been needed; the folder was then
    // not written.
    if (length == 0 || length >= MAX_PATH) return false;
    const std::wstring path = std::wstring(folder, length) + L"\\kernel32.dll";
    DWORD high = 0;
    DWORD low = 0;
    if (!GetFileVersion(path.c_str(), &high, &low)) return false;
    // Each DWORD packs two 16-bit numbers: a high of 0x00060001 gives major 6 and minor 1.
    version.major = HIWORD(high);
    version.minor = LOWORD(high);
    version.build = HIWORD(low);
    // The file version has no service-pack field, so this source reports 0.
    version.servicePackMajor = 0;
    return true;
}

}  // namespace

BOOL SystemWindowsCalls::GetVersionInfo(OSVERSIONINFOW* info)
{
    return GetVersionExW(info);
}

BOOL SystemWindowsCalls::OpenToken(HANDLE process, DWORD access, HANDLE* token)
{
    return ::OpenProcessToken(process, access, token);
}

BOOL SystemWindowsCalls::LookUpPrivilege(const wchar_t* system, const wchar_t* name, LUID* luid)
{
    return LookupPrivilegeValueW(system, name, luid);
}

BOOL SystemWindowsCalls::AdjustPrivileges(HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* state,
                                               DWORD previousBytes, TOKEN_PRIVILEGES* previous,
                                               DWORD* returnedBytes)
{
    // EnableShutdownPrivilege reads GetLastError after this returns, so nothing that could change
    // the last error may follow the call here.
    return ::AdjustTokenPrivileges(token, disableAll, state, previousBytes, previous, returnedBytes);
}

BOOL SystemWindowsCalls::CloseToken(HANDLE handle)
{
    return ::CloseHandle(handle);
}

BOOL SystemWindowsCalls::ExitSession(UINT flags, DWORD reason)
{
    return ::ExitWindowsEx(flags, reason);
}

bool Is64BitWindows()
{
    using GetNativeSystemInfoFn = void(WINAPI*)(SYSTEM_INFO*);
    SYSTEM_INFO info = {};
    // Takes no reference on the module, so there is nothing to free afterwards.
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    auto getNative = kernel32 ? reinterpret_cast<GetNativeSystemInfoFn>(reinterpret_cast<void*>(
                                    GetProcAddress(kernel32, "GetNativeSystemInfo")))
                              : nullptr;
    // In a 32-bit process on 64-bit Windows, GetSystemInfo describes the emulated x86 processor;
    // only the native call shows the real one.
    if (getNative)
        getNative(&info);
    else
        GetSystemInfo(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

bool GetWindowsVersion(WindowsCalls& calls, uint32_t* major, uint32_t* minor, uint32_t* build,
                       uint16_t* servicePackMajor)
{
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = kVersionInfoExSize;
    // The long record begins with the fields of the short one, and dwOSVersionInfoSize tells the
    // call which of the two it was given.
    OSVERSIONINFOW* plain = reinterpret_cast<OSVERSIONINFOW*>(&info);
    bool asked = calls.GetVersionInfo(plain) != FALSE;
    if (!asked) {
        // The short record leaves the service-pack fields as cleared here.
        info = OSVERSIONINFOEXW();
        // The clearing above also wiped the size, which must be set again before the second call.
        info.dwOSVersionInfoSize = kVersionInfoSize;
        asked = calls.GetVersionInfo(plain) != FALSE;
    }
    WindowsVersion version;
    if (asked) {
        // An answer from another platform ends the function; the kernel32 file is consulted only
        // when both calls failed.
        if (info.dwPlatformId != VER_PLATFORM_WIN32_NT) return false;
        version.major = info.dwMajorVersion;
        version.minor = info.dwMinorVersion;
        version.build = info.dwBuildNumber;
        version.servicePackMajor = info.wServicePackMajor;
    } else if (!VersionOfKernel(version)) {
        return false;
    }
    // Each output may be null, and on failure none is touched.
    if (major) *major = version.major;
    if (minor) *minor = version.minor;
    if (build) *build = version.build;
    if (servicePackMajor) *servicePackMajor = version.servicePackMajor;
    return true;
}

bool GetWindowsVersion(uint32_t* major, uint32_t* minor, uint32_t* build,
                       uint16_t* servicePackMajor)
{
    SystemWindowsCalls calls;
    return GetWindowsVersion(calls, major, minor, build, servicePackMajor);
}

bool IsWindows7(WindowsCalls& calls)
{
    uint32_t major = 0;
    uint32_t minor = 0;
    // The result can be ignored: on failure both numbers stay 0, which does not match 6.1.
    GetWindowsVersion(calls, &major, &minor, nullptr, nullptr);
    return major == 6 && minor == 1;
}

bool IsWindows7()
{
    SystemWindowsCalls calls;
    return IsWindows7(calls);
}

bool EnableShutdownPrivilege(WindowsCalls& calls)
{
    HANDLE token = nullptr;
    // Adjusting is the only right requested, which is enough because no previous state is asked
    // for below.
    if (!calls.OpenToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token))
        return false;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool enabled = false;
    // The privilege is known to the system by a LUID that is looked up by name; if that fails, the
    // token is left unchanged but still closed.
    if (calls.LookUpPrivilege(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) {
        // Success with ERROR_NOT_ALL_ASSIGNED means the token lacks the privilege.
        enabled = calls.AdjustPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                  GetLastError() == ERROR_SUCCESS;
    }
    // Comes after GetLastError has been read, since closing the handle could change the last
    // error.
    calls.CloseToken(token);
    return enabled;
}

bool EnableShutdownPrivilege()
{
    SystemWindowsCalls calls;
    return EnableShutdownPrivilege(calls);
}

void RestartWindows(WindowsCalls& calls, bool force)
{
    // Without the privilege the request is refused; it is made all the same.
    EnableShutdownPrivilege(calls);
    // EWX_FORCE ends programs without waiting for their consent, so their unsaved data can be
    // lost.
    calls.ExitSession(force ? (EWX_REBOOT | EWX_FORCE) : EWX_REBOOT, 0);
}

void RestartWindows(bool force)
{
    SystemWindowsCalls calls;
    RestartWindows(calls, force);
}

// Handles at most one waiting message and does not block. True means carry on, also when the queue
// was empty; false means that the program is to quit.
bool PumpOneMessage()
{
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (msg.message == WM_QUIT) {
        // PM_REMOVE has taken WM_QUIT off the queue. It is posted again with its exit code so that
        // the outer message loop also sees it and ends.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    return true;
}
