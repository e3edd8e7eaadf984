// The link to the traffic monitor's window: finding it (starting the tray
// program when it is missing) and sending it commands and data blocks.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/HostCommands.h"

// The monitor's window, after starting the tray program when it is absent;
// null when it cannot be found.
HWND FindHostWindow();

// Who a message to the monitor speaks for. A message that carries what the
// user did waits its whole timeout, so that a monitor that recovers within
// it still takes the change. The page's own questions and notes give up at
// once on a monitor that is hung, or that let a send time out a moment ago.
enum class HostSendOrigin {
    kPage,
    kUser,
};

// Sends HostCommand code with value; the reply, 0 when the host cannot be
// reached, the call fails or the host does not answer within a second.
int32_t SendHostCommand(UINT code, int32_t value, HostSendOrigin origin = HostSendOrigin::kPage);

// Sends a WM_COPYDATA block; the reply, 0 in the same cases.
int32_t SendHostData(ULONG_PTR dataCode, const void* payload, size_t size,
                     HostSendOrigin origin = HostSendOrigin::kPage);

// Asks the monitor to write its current settings to the file (HostCommand
// 101), also when it cannot be reached; what a settings reload sends first.
void AskMonitorToWriteSettings();

// The monitor window's reply to the connection-kind query. Only a look-up:
// this query never starts the tray program. False when there is no such
// window or it did not answer within kConnectionQueryTimeoutMs.
bool QueryHostConnection(uintptr_t& reply);

// Sends one message to the monitor's window host with the rules of origin;
// false when it failed, timed out or was given up on. Every send to the
// monitor goes through here, so that a timeout is seen by the sends after it.
bool SendToHostWindow(HWND host, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                      HostSendOrigin origin, DWORD_PTR& reply);

// The tray program's full path for a host executable path; false when it
// does not fit the path limit.
bool TrayProgramPath(const std::wstring& hostExePath, std::wstring& out);

// Checks and starts the tray program at a full path and waits until it has
// made the host window, at most a second; null when it has not by then.
HWND StartTrayAndFindHost(const std::wstring& trayPath);

// The link to the monitor as a service of the page: its commands and data
// blocks, with the replies and rules of SendHostCommand and SendHostData.
class HostLink {
public:
    virtual ~HostLink() = default;

    virtual int32_t SendCommand(UINT code, int32_t value,
                                HostSendOrigin origin = HostSendOrigin::kPage) = 0;
    virtual int32_t SendData(ULONG_PTR dataCode, const void* payload, size_t size,
                             HostSendOrigin origin = HostSendOrigin::kPage) = 0;
};

// The monitor's window of this desktop, found (or its tray program started)
// at every send.
class MonitorHostLink final : public HostLink {
public:
    int32_t SendCommand(UINT code, int32_t value, HostSendOrigin origin) override
    {
        return SendHostCommand(code, value, origin);
    }
    int32_t SendData(ULONG_PTR dataCode, const void* payload, size_t size,
                     HostSendOrigin origin) override
    {
        return SendHostData(dataCode, payload, size, origin);
    }
};
