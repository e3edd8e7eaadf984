#include "frame/HostLink.h"

#include <algorithm>

#include "frame/FileTrust.h"
#include "frame/ModulePath.h"
#include "system/Trace.h"

namespace {

constexpr DWORD kTrayLookUpPauseMs = 10;

HWND LookUpHostWindow()
{
    return FindWindowW(kHostWindowClass, nullptr);
}

bool HostExecutablePath(std::wstring& out)
{
    wchar_t path[kMaxPathChars];
    const DWORD length = GetModuleFileNameW(nullptr, path, kMaxPathChars);
    if (length >= kMaxPathChars)
        TraceRefusal(L"path too long", L"the host's file name fills ", kMaxPathChars,
                     L" characters");
    if (length == 0 || length >= kMaxPathChars) return false;
    out.assign(path, length);
    return true;
}

}  // namespace

bool MonitorHostLink::TimedOutAMomentAgo(HWND host)
{
    return m_timedOutHost.load() == host &&
           m_clock.NowMs() - m_timedOutAt.load() < kRecentTimeoutMs;
}

// Waits until a tray program just started has made the host window, at most
// kTrayIdleWaitMs in all on the link's clock. A program can be idle for input
// before its window exists (it took messages while starting, or the system
// counted it idle early), so the window is looked up again until the time is
// up or the process has ended.
HWND MonitorHostLink::WaitForTrayHost(HANDLE process)
{
    const ULONGLONG deadline = m_clock.NowMs() + kTrayIdleWaitMs;
    WaitForInputIdle(process, kTrayIdleWaitMs);
    for (;;) {
        if (HWND host = LookUpHostWindow()) return host;
        const ULONGLONG now = m_clock.NowMs();
        if (now >= deadline) return nullptr;
        const DWORD pause =
            static_cast<DWORD>(std::min<ULONGLONG>(kTrayLookUpPauseMs, deadline - now));
        if (m_clock.Wait(process, pause) != WAIT_TIMEOUT) return LookUpHostWindow();
    }
}

bool TrayProgramPath(const std::wstring& hostExePath, std::wstring& out)
{
    if (CombinePath(hostExePath, kTrayProgramRelativePath, out)) return true;
    TraceRefusal(L"path too long", hostExePath, L" + ", kTrayProgramRelativePath);
    return false;
}

HWND MonitorHostLink::StartTrayAndFindHost(const std::wstring& trayPath)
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
    if (!started) return LookUpHostWindow();
    HWND host = WaitForTrayHost(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return host;
}

HWND MonitorHostLink::FindHostWindow()
{
    if (HWND host = LookUpHostWindow()) return host;
    std::wstring exePath, trayPath;
    if (!HostExecutablePath(exePath) || !TrayProgramPath(exePath, trayPath)) return nullptr;
    return StartTrayAndFindHost(trayPath);
}

bool MonitorHostLink::SendToHostWindow(HWND host, UINT message, WPARAM wParam, LPARAM lParam,
                                       DWORD timeoutMs, HostSendOrigin origin, DWORD_PTR& reply)
{
    const bool byUser = origin == HostSendOrigin::kUser;
    if (!byUser && TimedOutAMomentAgo(host)) return false;
    reply = 0;
    if (SendMessageTimeoutW(host, message, wParam, lParam,
                            byUser ? kHostSendFlags : kPageQuerySendFlags, timeoutMs, &reply)) {
        if (m_timedOutHost.load() == host) m_timedOutHost.store(nullptr);
        return true;
    }
    // A window that went away is no reason to hold back later sends to
    // whatever window is found next; a timeout or a hung monitor is.
    if (IsWindow(host)) {
        m_timedOutAt.store(m_clock.NowMs());
        m_timedOutHost.store(host);
    }
    return false;
}

int32_t MonitorHostLink::SendHostCommand(UINT code, int32_t value, HostSendOrigin origin)
{
    HWND host = FindHostWindow();
    if (!host) return 0;
    DWORD_PTR reply = 0;
    if (!SendToHostWindow(host, kMsgHostCommand, code, static_cast<LPARAM>(value),
                          kHostSendTimeoutMs, origin, reply))
        return 0;
    return static_cast<int32_t>(reply);
}

int32_t MonitorHostLink::SendHostData(ULONG_PTR dataCode, const void* payload, size_t size,
                                      HostSendOrigin origin)
{
    if (size > MAXDWORD || (size && !payload)) {
        TraceRefusal(L"message size refused", L"WM_COPYDATA ", dataCode, L" of ", size, L" bytes");
        return 0;
    }
    HWND host = FindHostWindow();
    if (!host) return 0;
    COPYDATASTRUCT data = {};
    data.dwData = dataCode;
    data.cbData = static_cast<DWORD>(size);
    data.lpData = const_cast<void*>(payload);
    DWORD_PTR reply = 0;
    if (!SendToHostWindow(host, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), kHostSendTimeoutMs,
                          origin, reply))
        return 0;
    return static_cast<int32_t>(reply);
}

bool MonitorHostLink::QueryConnection(uintptr_t& reply)
{
    HWND host = LookUpHostWindow();
    if (!host) return false;
    DWORD_PTR result = 0;
    if (!SendToHostWindow(host, kMsgQueryConnectionKind, kAsk3GConnection, 0,
                          kConnectionQueryTimeoutMs, HostSendOrigin::kPage, result))
        return false;
    reply = result;
    return true;
}
