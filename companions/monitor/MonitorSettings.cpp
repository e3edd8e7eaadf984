#include "monitor/MonitorSettings.h"

#include <algorithm>
#include <cstring>

namespace {

// The setting each command changes.
struct CommandKey {
    UINT code;
    int32_t MonitorSettings::*field;
};

const CommandKey kCommandKeys[] = {
    {peer::kCmdBindMode, &MonitorSettings::AutoARP},
    {peer::kCmdOutgoingIntercept, &MonitorSettings::StateOutAPP},
    {peer::kCmdIpConflictIntercept, &MonitorSettings::StateIPARP},
    {peer::kCmdTipInArp, &MonitorSettings::TipInARP},
    {peer::kCmdTipProcOutArp, &MonitorSettings::TipProcOutARP},
    {peer::kCmdTipIpConflict, &MonitorSettings::TipIPConflict},
    {peer::kCmdDefenceType, &MonitorSettings::ActiveDefenseType},
    {peer::kCmdDefenceSpeed, &MonitorSettings::ActiveDefenseSpeed},
    {peer::kCmdTipAttackCount, &MonitorSettings::TipAttackCount},
    {peer::kCmdStealth, &MonitorSettings::HideMod},
};

}  // namespace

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

bool SameGuardedAddress(const peer::GuardedPair& a, const peer::GuardedPair& b)
{
    return a.ip == b.ip && std::memcmp(a.mac, b.mac, sizeof a.mac) == 0;
}

bool AddGuardedAddress(MonitorSettings& settings, const peer::GuardedPair& row)
{
    for (const peer::GuardedPair& listed : settings.IPMACData)
        if (SameGuardedAddress(listed, row)) return false;
    settings.IPMACData.push_back(row);
    return true;
}

bool RemoveGuardedAddress(MonitorSettings& settings, const peer::GuardedPair& row)
{
    std::vector<peer::GuardedPair>& rows = settings.IPMACData;
    const auto kept = std::remove_if(rows.begin(), rows.end(), [&](const peer::GuardedPair& r) {
        return SameGuardedAddress(r, row);
    });
    const bool removed = kept != rows.end();
    rows.erase(kept, rows.end());
    return removed;
}
