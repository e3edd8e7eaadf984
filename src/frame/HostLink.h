// The link to the traffic monitor's window: finding it (starting the tray
// program when it is missing) and sending it commands and data blocks.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/HostCommands.h"
#include "system/Clock.h"

// Who a message to the monitor speaks for. A message that carries what the
// user did waits its whole timeout, so that a monitor that recovers within
// it still takes the change. The page's own questions and notes give up at
// once on a monitor that is hung, or that let a send time out a moment ago.
enum class HostSendOrigin {
    kPage,
    kUser,
};

// The tray program's full path for a host executable path; false when it
// does not fit the path limit.
bool TrayProgramPath(const std::wstring& hostExePath, std::wstring& out);

// The link to the monitor as a service of the page and its dialogs: its
// commands and data blocks.
class HostLink {
public:
    virtual ~HostLink() = default;

    // Sends HostCommand code with value; the reply, 0 when the host cannot
    // be reached, the call fails or the host does not answer within a second.
    virtual int32_t SendHostCommand(UINT code, int32_t value,
                                    HostSendOrigin origin = HostSendOrigin::kPage) = 0;
    // Sends a WM_COPYDATA block; the reply, 0 in the same cases.
    virtual int32_t SendHostData(ULONG_PTR dataCode, const void* payload, size_t size,
                                 HostSendOrigin origin = HostSendOrigin::kPage) = 0;

    // Asks the monitor to write its current settings to the file (HostCommand
    // 101), also when it cannot be reached; what a settings reload sends first.
    void AskToWriteSettings() { SendHostCommand(kCmdWriteSettings, 0); }
};

// The monitor's window of this desktop, found (or its tray program started)
// at every send. It keeps which window let a send time out, and when on its
// clock, so that the page's own sends after it give up on that window for a
// moment (kRecentTimeoutMs); the user's sends are still tried.
class MonitorHostLink final : public HostLink {
public:
    // clock: what the give-up after a timeout and the wait for a tray
    // program just started read, the system's own when none is given; it
    // must outlive the link.
    MonitorHostLink() : m_clock(m_systemClock) {}
    explicit MonitorHostLink(Clock& clock) : m_clock(clock) {}
    MonitorHostLink(const MonitorHostLink&) = delete;
    MonitorHostLink& operator=(const MonitorHostLink&) = delete;

    int32_t SendHostCommand(UINT code, int32_t value,
                            HostSendOrigin origin = HostSendOrigin::kPage) override;
    int32_t SendHostData(ULONG_PTR dataCode, const void* payload, size_t size,
                         HostSendOrigin origin = HostSendOrigin::kPage) override;

    // The monitor window's reply to the connection-kind query. Only a
    // look-up: this query never starts the tray program. False when there is
    // no such window or it did not answer within kConnectionQueryTimeoutMs.
    bool QueryConnection(uintptr_t& reply);

    // The monitor's window, after starting the tray program when it is
    // absent; null when it cannot be found.
    HWND FindHostWindow();

    // Checks and starts the tray program at a full path and waits until it
    // has made the host window, at most a second on the clock; null when it
    // has not by then.
    HWND StartTrayAndFindHost(const std::wstring& trayPath);

private:
    // Sends one message to the monitor's window host with the rules of
    // origin; false when it failed, timed out or was given up on. Every send
    // to the monitor goes through here, so that a timeout is seen by the
    // sends after it.
    bool SendToHostWindow(HWND host, UINT message, WPARAM wParam, LPARAM lParam,
                          DWORD timeoutMs, HostSendOrigin origin, DWORD_PTR& reply);
    bool TimedOutAMomentAgo(HWND host);
    HWND WaitForTrayHost(HANDLE process);

    SystemClock m_systemClock;
    Clock& m_clock;
    // The monitor window whose last send timed out, and when. Sends happen
    // on the user-interface thread; the atomics keep a stray one from
    // elsewhere from tearing the pair.
    std::atomic<HWND> m_timedOutHost{nullptr};
    std::atomic<ULONGLONG> m_timedOutAt{0};
};
