// Messages and codes between the page and the traffic monitor's window.
#pragma once

#include <windows.h>

#include "protocol/HostCommandCodes.h"

// The traffic monitor's hidden window and its floating window.
constexpr wchar_t kHostWindowClass[] =
    L"NorvakDrevanWindowClass{364B97E2-D014-4e2f-88C7-482B040F0D31}";
constexpr wchar_t kFloatingWindowClass[] = L"NorvakLumoClass";
constexpr wchar_t kTrayProgramRelativePath[] = L"..\\..\\ostrel\\Norvaktray.exe";

constexpr UINT kMsgHostCommand = 1425;         // wParam code, lParam value; also the host's notices
constexpr UINT kMsgQueryConnectionKind = 0x401;
constexpr WPARAM kAsk3GConnection = 1;            // wParam of the connection-kind query
constexpr unsigned kConnectionQueryTimeoutMs = 200;  // how long that query waits for the answer
constexpr DWORD kHostSendTimeoutMs = 1000;
// How a message that carries what the user did is sent: the sending thread
// handles no other sent message while it waits, and it waits its whole
// timeout even for a monitor that the system counts as hung, so that a
// monitor that recovers within it still takes the user's change.
constexpr UINT kHostSendFlags = SMTO_BLOCK;
// How the page's own questions and notes to the monitor are sent: the same,
// except that a monitor whose thread has not taken a message for seconds
// (the system counts it as hung) is given up on at once, with the same
// result as a send that timed out. A stream of host notices that each make
// the page ask a hung monitor something then cannot hold the page for a
// second apiece.
constexpr UINT kPageQuerySendFlags = SMTO_BLOCK | SMTO_ABORTIFHUNG;
// After a send to the monitor timed out, the page's own questions to that
// window give up at once for this long, or until a send to it succeeds.
constexpr DWORD kRecentTimeoutMs = 5000;
constexpr DWORD kTrayIdleWaitMs = 1000;

// WM_COPYDATA codes (dwData).
enum HostDataCode : ULONG_PTR {
    kDataAddWhitelistEntry = 301,
    kDataAddGuardedAddress = 308,
    kDataRemoveGuardedAddress = 309,
    kDataFindMacAddress = 312,
    kDataMacFound = 313,
    kDataMacSearchFailed = 314,
    kDataAttackCounters = 1000,
};

// The attack counters notice (kDataAttackCounters): four little-endian
// uint32 values, ARP attacks, outgoing attacks, IP conflicts, DNS spoofing.
constexpr DWORD kCounterNoticeSize = 16;
