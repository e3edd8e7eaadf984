// The protection settings as the monitor keeps them in memory, the changes
// the page's commands and data blocks make to them, and the settings file
// "param.ini" that the monitor writes from them on HostCommand 101.
//
// The file is written with the system's profile functions, the way the
// protection service writes it, so that the page reads exactly what such a
// file holds:
//
//   [Param]   StateARP AutoARP StateInARP StateOutAPP StateIPARP TipInARP
//             TipProcOutARP TipIPConflict TipAttackCount HideMod
//             ActiveDefenseType ActiveDefenseSpeed      (decimal text)
//   [IPBind]  CntIPBind, IPBindData                     (profile structure, 24 bytes a row)
//   [IPMAC]   CntIPMAC, IPMACData                       (profile structure, 12 bytes a row)
//
// A table without rows has its count 0 and no data key.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "peer/PeerContract.h"

// The values are kept as the commands gave them, without the corrections
// the page applies when it reads the file, so that a test can also hand
// the page values it must correct.
using MonitorSettings = peer::Settings;
using SettingKey = peer::SettingKey;

// Every [Param] key in the order in which the file holds them.
inline const std::vector<SettingKey>& ParamKeys() { return peer::ParamKeys(); }

// Stores value under the command's key; false for a code that changes no
// setting.
bool ApplySettingCommand(MonitorSettings& settings, UINT code, int32_t value);

// Two rows name the same guarded address when IP and MAC match; the
// padding bytes do not count.
bool SameGuardedAddress(const peer::GuardedPair& a, const peer::GuardedPair& b);
// Appends the row unless the same address is listed; false when it is.
bool AddGuardedAddress(MonitorSettings& settings, const peer::GuardedPair& row);
// Removes the rows of that address; false when none was listed.
bool RemoveGuardedAddress(MonitorSettings& settings, const peer::GuardedPair& row);
