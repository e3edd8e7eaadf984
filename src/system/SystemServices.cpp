#include "system/SystemServices.h"

#include <atomic>
#include <string>

#include "system/ProgramIdentity.h"

namespace {

constexpr DWORD kVersionInfoExSize = sizeof(OSVERSIONINFOEXW);  // 284
constexpr DWORD kVersionInfoSize = sizeof(OSVERSIONINFOW);      // 276
static_assert(kVersionInfoExSize == 284 && kVersionInfoSize == 276, "version record sizes");

struct WindowsVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    uint16_t servicePackMajor = 0;
};

// Declared as the system's functions are, so that the table takes them as
// they are whichever way the headers spell the parameter types.
BOOL WINAPI SystemGetVersionEx(OSVERSIONINFOW* info) { return GetVersionExW(info); }
BOOL WINAPI SystemOpenProcessToken(HANDLE process, DWORD access, HANDLE* token)
{
    return OpenProcessToken(process, access, token);
}
BOOL WINAPI SystemLookupPrivilegeValue(const wchar_t* system, const wchar_t* name, LUID* luid)
{
    return LookupPrivilegeValueW(system, name, luid);
}
BOOL WINAPI SystemAdjustTokenPrivileges(HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* state,
                                        DWORD previousBytes, TOKEN_PRIVILEGES* previous,
                                        DWORD* returnedBytes)
{
    return AdjustTokenPrivileges(token, disableAll, state, previousBytes, previous, returnedBytes);
}
BOOL WINAPI SystemCloseHandle(HANDLE handle) { return CloseHandle(handle); }
BOOL WINAPI SystemExitWindowsEx(UINT flags, DWORD reason) { return ExitWindowsEx(flags, reason); }

constexpr SystemServiceCalls kCallsOfWindows = {
    SystemGetVersionEx,          SystemOpenProcessToken, SystemLookupPrivilegeValue,
    SystemAdjustTokenPrivileges, SystemCloseHandle,      SystemExitWindowsEx};

SystemServiceCalls g_calls = kCallsOfWindows;

// The version from the file version of kernel32.dll in the system folder.
bool VersionOfKernel(WindowsVersion& version)
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    const std::wstring path = std::wstring(folder, length) + L"\\kernel32.dll";
    DWORD high = 0;
    DWORD low = 0;
    if (!GetFileVersion(path.c_str(), &high, &low)) return false;
    version.major = HIWORD(high);
    version.minor = LOWORD(high);
    version.build = HIWORD(low);
    version.servicePackMajor = 0;
    return true;
}

}  // namespace

SystemServiceCalls SystemCallsOfWindows()
{
    return kCallsOfWindows;
}

SystemServiceCalls& SystemCalls()
{
    return g_calls;
}

bool Is64BitWindows()
{
    using GetNativeSystemInfoFn = void(WINAPI*)(SYSTEM_INFO*);
    SYSTEM_INFO info = {};
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    auto getNative = kernel32 ? reinterpret_cast<GetNativeSystemInfoFn>(reinterpret_cast<void*>(
                                    GetProcAddress(kernel32, "GetNativeSystemInfo")))
                              : nullptr;
    if (getNative)
        getNative(&info);
    else
        GetSystemInfo(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

bool GetWindowsVersion(uint32_t* major, uint32_t* minor, uint32_t* build,
                       uint16_t* servicePackMajor)
{
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = kVersionInfoExSize;
    OSVERSIONINFOW* plain = reinterpret_cast<OSVERSIONINFOW*>(&info);
    bool asked = g_calls.getVersionEx(plain) != FALSE;
    if (!asked) {
        // The short record leaves the service-pack fields as cleared here.
        info = OSVERSIONINFOEXW();
        info.dwOSVersionInfoSize = kVersionInfoSize;
        asked = g_calls.getVersionEx(plain) != FALSE;
    }
    WindowsVersion version;
    if (asked) {
        if (info.dwPlatformId != VER_PLATFORM_WIN32_NT) return false;
        version.major = info.dwMajorVersion;
        version.minor = info.dwMinorVersion;
        version.build = info.dwBuildNumber;
        version.servicePackMajor = info.wServicePackMajor;
    } else if (!VersionOfKernel(version)) {
        return false;
    }
    if (major) *major = version.major;
    if (minor) *minor = version.minor;
    if (build) *build = version.build;
    if (servicePackMajor) *servicePackMajor = version.servicePackMajor;
    return true;
}

bool IsWindows7()
{
    uint32_t major = 0;
    uint32_t minor = 0;
    GetWindowsVersion(&major, &minor, nullptr, nullptr);
    return major == 6 && minor == 1;
}

bool EnableShutdownPrivilege()
{
    HANDLE token = nullptr;
    if (!g_calls.openProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token))
        return false;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool enabled = false;
    if (g_calls.lookupPrivilegeValue(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) {
        // Success with ERROR_NOT_ALL_ASSIGNED means the token lacks the privilege.
        enabled = g_calls.adjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                  GetLastError() == ERROR_SUCCESS;
    }
    g_calls.closeHandle(token);
    return enabled;
}

void RestartWindows(bool force)
{
    // Without the privilege the request is refused; it is made all the same.
    EnableShutdownPrivilege();
    g_calls.exitWindowsEx(force ? (EWX_REBOOT | EWX_FORCE) : EWX_REBOOT, 0);
}

bool PumpOneMessage()
{
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    return true;
}

namespace {

class SystemPlatform final : public PlatformSystem {
public:
    bool Is64BitWindows() override { return ::Is64BitWindows(); }
    bool WindowsVersion(uint32_t& major, uint32_t& minor) override
    {
        return GetWindowsVersion(&major, &minor, nullptr, nullptr);
    }
};

}  // namespace

PlatformSystem& RealPlatformSystem()
{
    static SystemPlatform system;
    return system;
}

namespace {

std::atomic<PlatformSystem*> g_pagePlatform{nullptr};

}  // namespace

PlatformSystem& PagePlatform()
{
    PlatformSystem* platform = g_pagePlatform.load();
    return platform ? *platform : RealPlatformSystem();
}

void SetPagePlatform(PlatformSystem* platform)
{
    g_pagePlatform.store(platform);
}

Clock& PageClock()
{
    return PagePlatform().TimeSource();
}
