#include "monitor/MonitorSettings.h"

#include <algorithm>
#include <cstring>

#include "frame/HostCommands.h"

namespace {

constexpr wchar_t kSectionParam[] = L"Param";
constexpr wchar_t kSectionIPBind[] = L"IPBind";
constexpr wchar_t kSectionIPMAC[] = L"IPMAC";
// The name the new file is made under, beside the settings file.
constexpr wchar_t kNewFileSuffix[] = L".new";

// The setting each command changes.
struct CommandKey {
    UINT code;
    int32_t MonitorSettings::*field;
};

const CommandKey kCommandKeys[] = {
    {kCmdBindMode, &MonitorSettings::AutoARP},
    {kCmdOutgoingIntercept, &MonitorSettings::StateOutAPP},
    {kCmdIpConflictIntercept, &MonitorSettings::StateIPARP},
    {kCmdTipInArp, &MonitorSettings::TipInARP},
    {kCmdTipProcOutArp, &MonitorSettings::TipProcOutARP},
    {kCmdTipIpConflict, &MonitorSettings::TipIPConflict},
    {kCmdDefenceType, &MonitorSettings::ActiveDefenseType},
    {kCmdDefenceSpeed, &MonitorSettings::ActiveDefenseSpeed},
    {kCmdTipAttackCount, &MonitorSettings::TipAttackCount},
    {kCmdStealth, &MonitorSettings::HideMod},
};

bool WriteNumber(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                 int32_t value)
{
    return WritePrivateProfileStringW(section, key, std::to_wstring(value).c_str(),
                                      file.c_str()) != FALSE;
}

// The count, then the rows as one profile structure. The file is new, so
// an empty table simply has no data key.
template <typename Record>
bool WriteTable(const std::wstring& file, const wchar_t* section, const wchar_t* countKey,
                const wchar_t* dataKey, const std::vector<Record>& rows)
{
    if (!WriteNumber(file, section, countKey, static_cast<int32_t>(rows.size()))) return false;
    if (rows.empty()) return true;
    return WritePrivateProfileStructW(section, dataKey, const_cast<Record*>(rows.data()),
                                      static_cast<UINT>(rows.size() * sizeof(Record)),
                                      file.c_str()) != FALSE;
}

}  // namespace

const std::vector<SettingKey>& ParamKeys()
{
    static const std::vector<SettingKey> keys = {
        {L"StateARP", &MonitorSettings::StateARP},
        {L"AutoARP", &MonitorSettings::AutoARP},
        {L"StateInARP", &MonitorSettings::StateInARP},
        {L"StateOutAPP", &MonitorSettings::StateOutAPP},
        {L"StateIPARP", &MonitorSettings::StateIPARP},
        {L"TipInARP", &MonitorSettings::TipInARP},
        {L"TipProcOutARP", &MonitorSettings::TipProcOutARP},
        {L"TipIPConflict", &MonitorSettings::TipIPConflict},
        {L"TipAttackCount", &MonitorSettings::TipAttackCount},
        {L"HideMod", &MonitorSettings::HideMod},
        {L"ActiveDefenseType", &MonitorSettings::ActiveDefenseType},
        {L"ActiveDefenseSpeed", &MonitorSettings::ActiveDefenseSpeed},
    };
    return keys;
}

bool ApplySettingCommand(MonitorSettings& settings, UINT code, int32_t value)
{
    for (const CommandKey& key : kCommandKeys) {
        if (key.code == code) {
            settings.*key.field = value;
            return true;
        }
    }
    return false;
}

bool SameGuardedAddress(const GuardedAddressRecord& a, const GuardedAddressRecord& b)
{
    return a.ip == b.ip && std::memcmp(a.mac, b.mac, sizeof a.mac) == 0;
}

bool AddGuardedAddress(MonitorSettings& settings, const GuardedAddressRecord& row)
{
    for (const GuardedAddressRecord& listed : settings.IPMACData)
        if (SameGuardedAddress(listed, row)) return false;
    settings.IPMACData.push_back(row);
    return true;
}

bool RemoveGuardedAddress(MonitorSettings& settings, const GuardedAddressRecord& row)
{
    std::vector<GuardedAddressRecord>& rows = settings.IPMACData;
    const auto kept = std::remove_if(rows.begin(), rows.end(), [&](const GuardedAddressRecord& r) {
        return SameGuardedAddress(r, row);
    });
    const bool removed = kept != rows.end();
    rows.erase(kept, rows.end());
    return removed;
}

bool WriteSettingsFile(const MonitorSettings& settings, const std::wstring& path)
{
    const std::wstring newFile = path + kNewFileSuffix;
    // Start from an empty file: the profile functions add to what a file
    // holds, and one left over from a write cut short must not add its keys.
    HANDLE file = CreateFileW(newFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);

    bool written = true;
    for (const SettingKey& key : ParamKeys())
        written = written && WriteNumber(newFile, kSectionParam, key.name, settings.*key.field);
    written = written && WriteTable(newFile, kSectionIPBind, L"CntIPBind", L"IPBindData",
                                    settings.IPBindData);
    written = written && WriteTable(newFile, kSectionIPMAC, L"CntIPMAC", L"IPMACData",
                                    settings.IPMACData);
    if (written &&
        MoveFileExW(newFile.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(newFile.c_str());
    return false;
}
