/*
 * Turns configuration text and command-line arguments into one TrayOptions value. The caller
 * starts from DefaultTrayOptions, lays the decoded config text over it and then the arguments, so
 * a later source overwrites single values set by an earlier one. Both routes meet in ApplySetting,
 * which converts the value and stores it by key. The config route ignores values it cannot parse,
 * while the command-line route stops at the first one and reports failure. The address parsers are
 * strict about length and separators, and table rows are built from them.
 */
#include "monitor/TrayOptions.h"

#include <climits>
#include <cstring>
#include <cwchar>

namespace {

// Once a non-blank is found the backward search must succeed too, so the length cannot underflow:
// for "  a b " first is 2, the last non-blank is 4, and 3 characters are kept.
std::wstring Trim(const std::wstring& text)
{
    const wchar_t* blanks = L" \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos) return L"";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The whole text must be consumed: "12x" stops at 'x' and fails. Leading blanks and a sign are
// accepted by wcstoll, and a number beyond long long is clamped to its limit, so callers with a
// narrower field check the range themselves. out may be changed even on failure.
bool ParseNumber(const std::wstring& text, long long& out)
{
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    out = std::wcstoll(text.c_str(), &end, 10);
    return end && *end == L'\0';
}

// Parses in the wider type first, so 2147483648 is refused instead of wrapping to a negative
// number; out is written only on success.
bool ParseInt32(const std::wstring& text, int32_t& out)
{
    long long number = 0;
    if (!ParseNumber(text, number) || number < INT32_MIN || number > INT32_MAX) return false;
    out = static_cast<int32_t>(number);
    return true;
}

// The parts of text between separators; "a/b" gives {"a", "b"}.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator)
{
    // There is always one more part than there are separators: an empty text gives one empty part,
    // and "a//b" gives an empty middle part. Callers rely on this to reject missing or extra
    // fields by count.
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::wstring::npos ? end : end - start));
        if (end == std::wstring::npos) return parts;
        start = end + 1;
    }
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

int HexValue(wchar_t c)
{
    if (IsDigit(c)) return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

}  // namespace

// ip is written only when all four parts are valid. Leading zeros are read as decimal, so "010" is
// 10.
bool ParseIpText(const std::wstring& text, uint32_t& ip)
{
    const std::vector<std::wstring> parts = Split(text, L'.');
    if (parts.size() != 4) return false;
    uint8_t octets[4];
    for (size_t i = 0; i < 4; ++i) {
        const std::wstring& part = parts[i];
        // Three digits at most keep value at 999 or less, so the sum below cannot overflow before
        // the 255 check.
        if (part.empty() || part.size() > 3) return false;
        unsigned value = 0;
        for (wchar_t c : part) {
            if (!IsDigit(c)) return false;
            value = value * 10 + static_cast<unsigned>(c - L'0');
        }
        if (value > 255) return false;
        octets[i] = static_cast<uint8_t>(value);
    }
    std::memcpy(&ip, octets, sizeof ip);
    return true;
}

// Bytes are stored as they are parsed, so a failure partway leaves the earlier ones changed in
// mac.
bool ParseMacText(const std::wstring& text, uint8_t (&mac)[6])
{
    if (text.size() != 17) return false;
    // The first separator fixes the one expected at positions 5, 8, 11 and 14; a mix such as
    // "00-11:22" is refused.
    const wchar_t separator = text[2];
    if (separator != L'-' && separator != L':') return false;
    for (size_t i = 0; i < 6; ++i) {
        const size_t at = i * 3;
        if (i > 0 && text[at - 1] != separator) return false;
        const int high = HexValue(text[at]);
        const int low = HexValue(text[at + 1]);
        if (high < 0 || low < 0) return false;
        mac[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

bool ParseGuardedRow(const std::wstring& text, peer::GuardedPair& row)
{
    const std::vector<std::wstring> parts = Split(text, L'/');
    // Clears the row before parsing, so nothing from the caller's earlier use remains. After a
    // failure the row may hold the address alone and must not be used.
    row = peer::GuardedPair{};
    return parts.size() == 2 && ParseIpText(parts[0], row.ip) && ParseMacText(parts[1], row.mac);
}

namespace {

// "<local ip>/<local mac>/<gateway ip>/<gateway mac>" as one row of the binding table.
bool ParseBoundRow(const std::wstring& text, peer::BindingRow& row)
{
    const std::vector<std::wstring> parts = Split(text, L'/');
    row = peer::BindingRow{};
    return parts.size() == 4 && ParseIpText(parts[0], row.localIp) &&
           ParseMacText(parts[1], row.localMac) && ParseIpText(parts[2], row.gatewayIp) &&
           ParseMacText(parts[3], row.gatewayMac);
}

// A line of the settings the monitor starts with; false when the key is
// one of them but the value is not understood. Other keys are left alone.
bool ApplyInitialSetting(const std::wstring& key, const std::wstring& value,
                         MonitorSettings& settings)
{
    constexpr wchar_t kSettingPrefix[] = L"settings.";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (key.rfind(kSettingPrefix, 0) == 0) {
        const std::wstring name = key.substr(std::wcslen(kSettingPrefix));
        for (const SettingKey& param : ParamKeys()) {
            if (name != param.name) continue;
            int32_t number = 0;
            if (!ParseInt32(value, number)) return false;
            // The key table supplies a pointer to the member, so a key listed there needs no
            // branch of its own here.
            settings.*param.field = number;
            return true;
        }
        return false;
    }
    if (key == L"guarded") {
        peer::GuardedPair row;
        if (!ParseGuardedRow(value, row)) return false;
        // Rows are appended, so repeated lines add up, duplicates included, whereas a repeated
        // settings key keeps its last value.
        settings.IPMACData.push_back(row);
    } else if (key == L"bound") {
        peer::BindingRow row;
        if (!ParseBoundRow(value, row)) return false;
        settings.IPBindData.push_back(row);
    }
    return true;
}

// Applies one setting; false when the key is known but the value is not
// understood. Unknown keys are left alone.
bool ApplySetting(const std::wstring& key, const std::wstring& value,
                  const std::wstring& exeFolder, TrayOptions& options)
{
    long long number = 0;
    // File names are handled before the numeric parse, as they need not be numbers; an empty one
    // is refused so the default stays in place.
    if (key == L"record" || key == L"settingsFile" || key == L"whitelistFile") {
        if (value.empty()) return false;
        std::wstring& file = key == L"record"         ? options.monitor.recordFile
                             : key == L"settingsFile" ? options.monitor.settingsFile
                                                      : options.monitor.whitelistFile;
        file = BesideProgram(value, exeFolder);
        return true;
    }
    if (key == L"startOnEvent") {
        // An empty name is accepted and means that the start waits for no event.
        options.startEvent = value;
        return true;
    }
    // Parsed once for the numeric keys below. When it fails, their fields keep their former values
    // and the final return reports the failure; an unknown key returns true regardless.
    const bool numeric = ParseNumber(value, number);
    if (key == L"clearLogReply") {
        if (numeric) options.monitor.clearLogReply = static_cast<LRESULT>(number);
    } else if (key == L"hang") {
        if (numeric) options.monitor.hang = number != 0;
    } else if (key == L"connectionKind") {
        if (numeric) options.monitor.connectionKind = static_cast<LRESULT>(number);
    } else if (key == L"applyCommands") {
        if (numeric) options.monitor.applyCommands = number != 0;
    } else if (key == L"exitAfterMs" || key == L"startDelayMs") {
        DWORD& field = key == L"exitAfterMs" ? options.exitAfterMs : options.startDelayMs;
        // Checked before the cast, so -1 is refused rather than becoming a wait of about 49 days.
        if (!numeric || number < 0 || number > MAXDWORD) return false;
        field = static_cast<DWORD>(number);
    } else {
        return true;
    }
    return numeric;
}

}  // namespace

std::wstring BesideProgram(const std::wstring& name, const std::wstring& exeFolder)
{
    // A drive colon in second place or a leading double backslash counts as a full path. Anything
    // else is appended, so "rec.txt" with "C:\App\" gives "C:\App\rec.txt".
    const bool absolute = (name.size() > 1 && name[1] == L':') || name.rfind(L"\\\\", 0) == 0;
    return absolute ? name : exeFolder + name;
}

TrayOptions DefaultTrayOptions(const std::wstring& exeFolder)
{
    TrayOptions options;
    options.monitor.settingsFile = exeFolder + kTraySettingsFileName;
    options.monitor.whitelistFile = exeFolder + kTrayWhitelistFileName;
    // The service's log beside it, taken up again at every start.
    options.monitor.log.logFile = exeFolder + kTrayLogFileName;
    // Copies the path just set, so this must follow the logFile assignment.
    options.monitor.log.seedFile = options.monitor.log.logFile;
    return options;
}

std::wstring DecodeConfigText(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        // The division drops an odd last byte, which keeps the index 3 + 2 * i within bytes: 7
        // bytes give 2 units.
        std::wstring text((bytes.size() - 2) / 2, L'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<wchar_t>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
        return text;
    }
    size_t start = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
    if (bytes.size() <= start) return L"";
    const char* utf8 = reinterpret_cast<const char*>(bytes.data() + start);
    const int length = static_cast<int>(bytes.size() - start);
    // The first call only measures. With an explicit length no terminator is needed in the input
    // or counted in the result, and a failure returns 0, which yields an empty text.
    const int wide = MultiByteToWideChar(CP_UTF8, 0, utf8, length, nullptr, 0);
    std::wstring text(static_cast<size_t>(wide), L'\0');
    if (wide > 0) MultiByteToWideChar(CP_UTF8, 0, utf8, length, &text[0], wide);
    return text;
}

void ApplyConfigText(const std::wstring& text, const std::wstring& exeFolder,
                     TrayOptions& options)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        // Trimming also removes the carriage return left by a CRLF line end.
        const std::wstring line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == L'#' || line[0] == L';') continue;
        // Splits at the first '=', so a value may itself contain the character.
        const size_t equals = line.find(L'=');
        if (equals == std::wstring::npos) continue;
        const std::wstring key = Trim(line.substr(0, equals));
        const std::wstring value = Trim(line.substr(equals + 1));
        // Each line is offered to every group of settings, since a group leaves keys it does not
        // know alone. The result is dropped so that one bad value does not stop the lines after
        // it.
        ApplySetting(key, value, exeFolder, options);
        ApplyInitialSetting(key, value, options.monitor.settings);
        peer::WhitelistEntry entry;
        if (key == L"whitelist" && ParseWhitelistSeed(value, entry))
            options.monitor.whitelist.push_back(std::move(entry));
        ApplyLogOption(key, value, exeFolder, options.monitor.log);
        ApplyMacSearchSetting(key, value, options.monitor.macSearch);
    }
}

// Arguments are applied as they are read, so those before a bad one have already changed options
// when this returns false.
bool ApplyCommandLine(const std::vector<std::wstring>& args, const std::wstring& exeFolder,
                      TrayOptions& options)
{
    // Maps flags to config keys so both sources share the same value checks.
    struct Flag { const wchar_t* flag; const wchar_t* key; };
    static const Flag kValueFlags[] = {
        {L"--record", L"record"},
        {L"--clear-log-reply", L"clearLogReply"},
        {L"--connection-kind", L"connectionKind"},
        {L"--exit-after-ms", L"exitAfterMs"},
        {L"--settings-file", L"settingsFile"},
        {L"--whitelist-file", L"whitelistFile"},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        // The one flag without a value, so it is handled before the lookup that demands one.
        if (args[i] == L"--hang") {
            options.monitor.hang = true;
            continue;
        }
        const Flag* match = nullptr;
        for (const Flag& f : kValueFlags)
            if (args[i] == f.flag) match = &f;
        if (!match || i + 1 >= args.size()) return false;
        // The increment consumes the value, so the loop resumes at the next flag; a value starting
        // with "--" is still taken as a value.
        if (!ApplySetting(match->key, args[++i], exeFolder, options)) return false;
    }
    return true;
}
