#include "settings/ProtectionSettings.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <vector>

#include "settings/ProfileValues.h"
#include "system/Trace.h"

namespace {

constexpr wchar_t kSectionParam[] = L"Param";
constexpr wchar_t kSectionIPBind[] = L"IPBind";
constexpr wchar_t kSectionIPMAC[] = L"IPMAC";

// A number key is read into a buffer of this many characters, terminator included.
constexpr DWORD kNumberTextChars = 40;
// First buffer for a table value; it grows only while the value fills it.
constexpr uint64_t kFirstTableTextChars = 4096;

// A number key of the Param section and the value it has when missing.
struct NumberKey {
    const wchar_t* name;
    const wchar_t* missingValue;
    int32_t ProtectionSettings::*field;
};

// In the order in which they are read; HideMod comes after these.
const NumberKey kSwitchKeys[] = {
    {L"StateARP", L"0", &ProtectionSettings::StateARP},
    {L"AutoARP", L"1", &ProtectionSettings::AutoARP},
    {L"StateInARP", L"1", &ProtectionSettings::StateInARP},
    {L"StateOutAPP", L"1", &ProtectionSettings::StateOutAPP},
    {L"StateIPARP", L"1", &ProtectionSettings::StateIPARP},
    {L"TipInARP", L"1", &ProtectionSettings::TipInARP},
    {L"TipProcOutARP", L"1", &ProtectionSettings::TipProcOutARP},
    {L"TipIPConflict", L"1", &ProtectionSettings::TipIPConflict},
    {L"TipAttackCount", L"1", &ProtectionSettings::TipAttackCount},
};

// Every read goes through these, so that an empty path (no module folder)
// never reaches the profile functions, which would look for a file of
// that name in the Windows folder.
int32_t ReadNumber(const std::wstring& path, const wchar_t* section, const wchar_t* key,
                   const wchar_t* missingValue)
{
    if (path.empty()) return ProfileTextToInt(missingValue);
    wchar_t text[kNumberTextChars] = {};
    const DWORD length =
        GetPrivateProfileStringW(section, key, missingValue, text, kNumberTextChars, path.c_str());
    return ProfileTextToInt(std::wstring_view(text, std::min<DWORD>(length, kNumberTextChars - 1)));
}

int32_t ReadSystemInt(const std::wstring& path, const wchar_t* section, const wchar_t* key)
{
    if (path.empty()) return 0;
    return static_cast<int32_t>(GetPrivateProfileIntW(section, key, 0, path.c_str()));
}

// The key's value when it is exactly length characters long. The buffer
// grows only while the value fills it, so a huge count next to a short
// value costs no more memory than the value.
bool ReadValueOfLength(const std::wstring& path, const wchar_t* section, const wchar_t* key,
                       uint64_t length, std::vector<wchar_t>& value)
{
    // One character more than the value and one for the terminator, so
    // that a longer value shows by filling the buffer.
    const uint64_t fullRoom = length + 2;
    if (path.empty() || fullRoom > MAXDWORD || fullRoom > SIZE_MAX / sizeof(wchar_t)) return false;
    uint64_t room = std::min(fullRoom, kFirstTableTextChars);
    for (;;) {
        value.resize(static_cast<size_t>(room));
        const DWORD got = GetPrivateProfileStringW(section, key, L"", value.data(),
                                                   static_cast<DWORD>(room), path.c_str());
        if (got + 1 < room) {  // the whole value fitted
            value.resize(got);
            return got == length;
        }
        if (room == fullRoom) return false;  // longer than length
        room = std::min(room * 2, fullRoom);
    }
}

// A table of rows of Record: its count key, then its structure value of
// exactly count rows. A count that cannot be allocated or a value that
// does not match gives count 0 and no table.
template <typename Record>
void ReadTable(const std::wstring& path, const wchar_t* section, const wchar_t* countKey,
               const wchar_t* dataKey, int32_t& count, std::unique_ptr<Record[]>& table)
{
    count = ReadNumber(path, section, countKey, L"0");
    if (count == 0) return;

    uint32_t bytes = 0;
    if (TableByteSize(count, sizeof(Record), bytes)) {
        try {
            std::vector<wchar_t> value;
            if (ReadValueOfLength(path, section, dataKey, ProfileStructTextLength(bytes), value)) {
                std::unique_ptr<Record[]> rows(new (std::nothrow) Record[static_cast<size_t>(count)]);
                if (rows && DecodeProfileStruct(std::wstring_view(value.data(), value.size()),
                                                rows.get(), bytes)) {
                    table = std::move(rows);
                    return;
                }
            }
        } catch (const std::bad_alloc&) {
            // The value's buffer could not grow: the table stays empty.
        }
    }
    TraceRefusal(L"settings table refused", dataKey, L" of ", count, L" rows: ", path);
    count = 0;
    table.reset();
}

int32_t CorrectDefenseType(int32_t type)
{
    return (type == kDefenseAlwaysOn || type == kDefenseOff || type == kDefenseStrong)
               ? type
               : kDefenseAutomatic;
}

int32_t CorrectDefenseSpeed(int32_t speed)
{
    return (speed < kMinDefenseSpeed || speed > kMaxDefenseSpeed) ? kDefaultDefenseSpeed : speed;
}

}  // namespace

bool ReadProtectionSettings(ProtectionSettings& settings)
{
    settings.ReleaseTables();
    const std::wstring& path = settings.FilePath;

    for (const NumberKey& key : kSwitchKeys)
        settings.*key.field = ReadNumber(path, kSectionParam, key.name, key.missingValue);
    settings.HideMod = ReadSystemInt(path, kSectionParam, L"HideMod");

    ReadTable(path, kSectionIPBind, L"CntIPBind", L"IPBindData", settings.CntIPBind,
              settings.IPBindData);
    ReadTable(path, kSectionIPMAC, L"CntIPMAC", L"IPMACData", settings.CntIPMAC,
              settings.IPMACData);

    settings.ActiveDefenseType =
        CorrectDefenseType(ReadNumber(path, kSectionParam, L"ActiveDefenseType", L"0"));
    settings.ActiveDefenseSpeed =
        CorrectDefenseSpeed(ReadNumber(path, kSectionParam, L"ActiveDefenseSpeed", L"5"));
    return true;
}

bool ReloadProtectionSettings(ProtectionSettings& settings)
{
    if (settings.AskToWrite) settings.AskToWrite();
    return ReadProtectionSettings(settings);
}
