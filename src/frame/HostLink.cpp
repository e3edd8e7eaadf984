#include "frame/HostLink.h"

#include "frame/FileTrust.h"
#include "frame/ModulePath.h"

namespace {

HWND LookUpHostWindow()
{
    return FindWindowW(kHostWindowClass, nullptr);
}

bool HostExecutablePath(std::wstring& out)
{
    wchar_t path[kMaxPathChars];
    const DWORD length = GetModuleFileNameW(nullptr, path, kMaxPathChars);
    if (length == 0 || length >= kMaxPathChars) return false;
    out.assign(path, length);
    return true;
}

}  // namespace

bool TrayProgramPath(const std::wstring& hostExePath, std::wstring& out)
{
    return CombinePath(hostExePath, kTrayProgramRelativePath, out);
}

HWND StartTrayAndFindHost(const std::wstring& trayPath)
{
    // Held open without write sharing from the check until the process runs.
    VerifiedFile file;
    if (file.Open(trayPath) != TrustResult::Trusted) return nullptr;

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessW(trayPath.c_str(), nullptr, nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &process);
    file.Close();
    if (started) {
        WaitForInputIdle(process.hProcess, kTrayIdleWaitMs);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return LookUpHostWindow();
}

HWND FindHostWindow()
{
    if (HWND host = LookUpHostWindow()) return host;
    std::wstring exePath, trayPath;
    if (!HostExecutablePath(exePath) || !TrayProgramPath(exePath, trayPath)) return nullptr;
    return StartTrayAndFindHost(trayPath);
}

int32_t SendHostCommand(UINT code, int32_t value)
{
    HWND host = FindHostWindow();
    if (!host) return 0;
    DWORD_PTR reply = 0;
    if (!SendMessageTimeoutW(host, kMsgHostCommand, code, static_cast<LPARAM>(value), kHostSendFlags,
                             kHostSendTimeoutMs, &reply))
        return 0;
    return static_cast<int32_t>(reply);
}

int32_t SendHostData(ULONG_PTR dataCode, const void* payload, size_t size)
{
    if (size > MAXDWORD || (size && !payload)) return 0;
    HWND host = FindHostWindow();
    if (!host) return 0;
    COPYDATASTRUCT data = {};
    data.dwData = dataCode;
    data.cbData = static_cast<DWORD>(size);
    data.lpData = const_cast<void*>(payload);
    DWORD_PTR reply = 0;
    if (!SendMessageTimeoutW(host, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), kHostSendFlags,
                             kHostSendTimeoutMs, &reply))
        return 0;
    return static_cast<int32_t>(reply);
}
