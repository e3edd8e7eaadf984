// Messages that the host side sends to the page window, and the notice
// codes it sends with message 1425. The host must use the same caller tag.
#pragma once

#include <windows.h>

// Driver-state requests; lParam carries the caller tag.
constexpr UINT kMsgQueryDriverState = 4025;  // read and apply the driver state
constexpr UINT kMsgSetDriverState = 4034;    // wParam non-zero: switch on
constexpr UINT kMsgGetDriverState = 4035;    // the raw driver state, -1 when refused

// The value host and page agree on for the caller tag ("NVRK").
constexpr LPARAM kDriverCallerTag = 0x4E56524B;

// Notification flags: set (wParam 1 means on) and get.
constexpr UINT kMsgSetTipInArp = 4055;
constexpr UINT kMsgGetTipInArp = 4056;
constexpr UINT kMsgSetTipProcOutArp = 4057;
constexpr UINT kMsgGetTipProcOutArp = 4058;
constexpr UINT kMsgSetTipIpConflict = 4059;
constexpr UINT kMsgGetTipIpConflict = 4060;
constexpr UINT kMsgSetTipAttackCount = 4061;
constexpr UINT kMsgGetTipAttackCount = 4062;

// Notice codes of message 1425 to the page.
enum HostNotice : WPARAM {
    kNoticeOutgoingChanged = 3,       // the outgoing interception setting changed
    kNoticeBindingTableChanged = 1001,
    kNoticeAutoBindProgress = 1002,   // value 1 finding the gateway, 2 finished
};

enum AutoBindProgress : LPARAM {
    kAutoBindFinding = 1,
    kAutoBindFinished = 2,
};
