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

#include "settings/ProtectionSettings.h"

// The values are kept as the commands gave them, without the corrections
// the page applies when it reads the file, so that a test can also hand
// the page values it must correct.
struct MonitorSettings {
    int32_t StateARP = 0;
    int32_t AutoARP = 1;
    int32_t StateInARP = 1;
    int32_t StateOutAPP = 1;
    int32_t StateIPARP = 1;
    int32_t TipInARP = 1;
    int32_t TipProcOutARP = 1;
    int32_t TipIPConflict = 1;
    int32_t TipAttackCount = 1;
    int32_t HideMod = 0;
    int32_t ActiveDefenseType = kDefenseAutomatic;
    int32_t ActiveDefenseSpeed = kDefaultDefenseSpeed;
    std::vector<BindStatusRecord> IPBindData;      // the local binding status table
    std::vector<GuardedAddressRecord> IPMACData;   // the guarded gateway and DNS addresses
};

// A [Param] key and the field that holds its value.
struct SettingKey {
    const wchar_t* name;
    int32_t MonitorSettings::*field;
};

// Every [Param] key in the order in which the file holds them.
const std::vector<SettingKey>& ParamKeys();

// Stores value under the command's key; false for a code that changes no
// setting.
bool ApplySettingCommand(MonitorSettings& settings, UINT code, int32_t value);

// Two rows name the same guarded address when IP and MAC match; the
// padding bytes do not count.
bool SameGuardedAddress(const GuardedAddressRecord& a, const GuardedAddressRecord& b);
// Appends the row unless the same address is listed; false when it is.
bool AddGuardedAddress(MonitorSettings& settings, const GuardedAddressRecord& row);
// Removes the rows of that address; false when none was listed.
bool RemoveGuardedAddress(MonitorSettings& settings, const GuardedAddressRecord& row);

// Writes the whole file at path (a full path). The file is made beside it
// under another name and then put in its place, so that a reader sees the
// old file or the new one, never half of one. False when it could not be
// written; the old file is then left as it was.
bool WriteSettingsFile(const MonitorSettings& settings, const std::wstring& path);
