// The HostCommand codes, free of Windows headers, so that the page's
// decisions can name the commands they send.
#pragma once

// HostCommand codes (message 1425 to the monitor).
enum HostCommand : unsigned int {
    kCmdBindMode = 1,            // 1 automatic gateway binding, 0 manual
    kCmdOutgoingIntercept = 3,
    kCmdIpConflictIntercept = 4,
    kCmdTipInArp = 5,
    kCmdTipProcOutArp = 6,
    kCmdRemoveWhitelistEntry = 10,
    kCmdTipIpConflict = 14,
    kCmdDefenceType = 15,
    kCmdDefenceSpeed = 16,
    kCmdTipAttackCount = 17,
    kCmdStealth = 18,
    kCmdWriteSettings = 101,
    kCmdUpdateLog = 102,
    kCmdClearLog = 103,
    kCmdUpdateWhitelist = 104,
    kCmdRegisterPage = 401,
    kCmdUnregisterPage = 402,
};
