#include "peer/PeerContract.h"

#include <cstring>

namespace peer {

namespace {

constexpr wchar_t kNewFileSuffix[] = L".new";

void PutUInt32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutInt64(std::vector<uint8_t>& out, int64_t value)
{
    const uint64_t bits = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// The 4 bytes of an address as they lie in memory: network order.
void PutAddress(std::vector<uint8_t>& out, uint32_t ip)
{
    PutBytes(out, &ip, 4);
}

void PutUtf16(std::vector<uint8_t>& out, const std::wstring& text)
{
    for (wchar_t unit : text) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>((unit >> 8) & 0xFF));
    }
}

void PutString(std::vector<uint8_t>& out, const std::optional<std::wstring>& text)
{
    const size_t units = text ? text->size() : 0;
    PutUInt32(out, static_cast<uint32_t>(units * 2));
    if (units) PutUtf16(out, *text);
}

uint32_t GetUInt32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

// Text of UTF-16LE units up to the first zero unit.
std::wstring GetUtf16(const uint8_t* at, size_t units)
{
    std::wstring text;
    for (size_t i = 0; i < units; ++i) {
        const wchar_t unit = static_cast<wchar_t>(at[2 * i] | (at[2 * i + 1] << 8));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

// Reads fields from the bytes of a record file; every read fails once
// the bytes run out.
class Cursor {
public:
    explicit Cursor(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}

    bool UInt32(uint32_t& value)
    {
        if (Left() < 4) return false;
        value = GetUInt32(&m_bytes[m_at]);
        m_at += 4;
        return true;
    }
    bool Int64(int64_t& value)
    {
        uint32_t low = 0, high = 0;
        if (Left() < 8 || !UInt32(low) || !UInt32(high)) return false;
        value = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
        return true;
    }
    bool Bytes(void* out, size_t size)
    {
        if (Left() < size) return false;
        std::memcpy(out, &m_bytes[m_at], size);
        m_at += size;
        return true;
    }
    bool String(std::optional<std::wstring>& text)
    {
        uint32_t size = 0;
        if (!UInt32(size) || Left() < size) return false;
        if (size == 0) {
            text.reset();
            return true;
        }
        text = GetUtf16(&m_bytes[m_at], size / 2);
        m_at += size;
        return true;
    }
    size_t Left() const { return m_bytes.size() - m_at; }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_at = 0;
};

bool WriteNumber(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                 int32_t value)
{
    return WritePrivateProfileStringW(section, key, std::to_wstring(value).c_str(),
                                      file.c_str()) != FALSE;
}

// The count, then the rows as one profile structure. The file is new, so
// a table without rows simply has no data key.
bool WriteTable(const std::wstring& file, const wchar_t* section, const wchar_t* countKey,
                const wchar_t* dataKey, size_t rows, std::vector<uint8_t> bytes)
{
    if (!WriteNumber(file, section, countKey, static_cast<int32_t>(rows))) return false;
    if (rows == 0) return true;
    return WritePrivateProfileStructW(section, dataKey, bytes.data(),
                                      static_cast<UINT>(bytes.size()), file.c_str()) != FALSE;
}

}  // namespace

std::vector<uint8_t> PairBytes(const GuardedPair& pair)
{
    std::vector<uint8_t> out;
    PutBytes(out, pair.mac, 6);
    PutBytes(out, pair.padding, 2);
    PutAddress(out, pair.ip);
    return out;
}

bool ReadPair(const uint8_t* data, size_t size, GuardedPair& pair)
{
    if (!data || size != kGuardedPairSize) return false;
    std::memcpy(pair.mac, data, 6);
    std::memcpy(pair.padding, data + 6, 2);
    std::memcpy(&pair.ip, data + 8, 4);
    return true;
}

std::vector<uint8_t> BindingBytes(const BindingRow& row)
{
    std::vector<uint8_t> out;
    PutBytes(out, row.localMac, 6);
    PutBytes(out, row.localPadding, 2);
    PutAddress(out, row.localIp);
    PutBytes(out, row.gatewayMac, 6);
    PutBytes(out, row.gatewayPadding, 2);
    PutAddress(out, row.gatewayIp);
    return out;
}

bool ReadMacSearchRequest(const uint8_t* data, size_t size, MacSearchRequest& request)
{
    if (!data || size != kMacSearchRequestSize) return false;
    request.answerWindow = GetUInt32(data);
    std::memcpy(&request.ip, data + 4, 4);
    return true;
}

std::vector<uint8_t> CounterNoticeBytes(uint32_t arp, uint32_t outgoing, uint32_t ipConflict,
                                        uint32_t dns)
{
    std::vector<uint8_t> out;
    for (uint32_t value : {arp, outgoing, ipConflict, dns}) PutUInt32(out, value);
    return out;
}

const std::vector<SettingKey>& ParamKeys()
{
    static const std::vector<SettingKey> keys = {
        {L"StateARP", &Settings::StateARP},
        {L"AutoARP", &Settings::AutoARP},
        {L"StateInARP", &Settings::StateInARP},
        {L"StateOutAPP", &Settings::StateOutAPP},
        {L"StateIPARP", &Settings::StateIPARP},
        {L"TipInARP", &Settings::TipInARP},
        {L"TipProcOutARP", &Settings::TipProcOutARP},
        {L"TipIPConflict", &Settings::TipIPConflict},
        {L"TipAttackCount", &Settings::TipAttackCount},
        {L"HideMod", &Settings::HideMod},
        {L"ActiveDefenseType", &Settings::ActiveDefenseType},
        {L"ActiveDefenseSpeed", &Settings::ActiveDefenseSpeed},
    };
    return keys;
}

bool WriteSettingsFile(const Settings& settings, const std::wstring& path)
{
    const std::wstring newFile = path + kNewFileSuffix;
    // Start from an empty file: the profile functions add to what a file
    // holds, and one left over from a write cut short must not add its keys.
    HANDLE file = CreateFileW(newFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);

    std::vector<uint8_t> bindings, pairs;
    for (const BindingRow& row : settings.IPBindData) {
        const std::vector<uint8_t> bytes = BindingBytes(row);
        bindings.insert(bindings.end(), bytes.begin(), bytes.end());
    }
    for (const GuardedPair& pair : settings.IPMACData) {
        const std::vector<uint8_t> bytes = PairBytes(pair);
        pairs.insert(pairs.end(), bytes.begin(), bytes.end());
    }
    bool written = true;
    for (const SettingKey& key : ParamKeys())
        written = written && WriteNumber(newFile, kSectionParam, key.name, settings.*key.field);
    written = written && WriteTable(newFile, kSectionIPBind, kKeyCntIPBind, kKeyIPBindData,
                                    settings.IPBindData.size(), bindings);
    written = written && WriteTable(newFile, kSectionIPMAC, kKeyCntIPMAC, kKeyIPMACData,
                                    settings.IPMACData.size(), pairs);
    if (written && MoveFileExW(newFile.c_str(), path.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(newFile.c_str());
    return false;
}

std::vector<uint8_t> LogVersionBytes()
{
    std::vector<uint8_t> out;
    PutUInt32(out, kLogVersion);
    return out;
}

std::vector<uint8_t> LogRecordBytes(const LogRecord& record)
{
    std::vector<uint8_t> out;
    PutInt64(out, record.time);
    PutUInt32(out, record.kind);
    PutBytes(out, record.address, 4);
    PutUInt32(out, record.count);
    PutBytes(out, record.mac, 6);
    PutString(out, record.machineName);
    PutString(out, record.program);
    return out;
}

std::vector<uint8_t> LogFileBytes(const LogRecords& records)
{
    std::vector<uint8_t> out = LogVersionBytes();
    for (const LogRecord& record : records) {
        const std::vector<uint8_t> bytes = LogRecordBytes(record);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

bool ParseLogFile(const std::vector<uint8_t>& bytes, LogRecords& records)
{
    records.clear();
    Cursor in(bytes);
    uint32_t version = 0;
    if (!in.UInt32(version) || version != kLogVersion) return false;
    for (;;) {
        LogRecord r;
        if (!in.Int64(r.time) || !in.UInt32(r.kind) || !in.Bytes(r.address, 4) ||
            !in.UInt32(r.count) || !in.Bytes(r.mac, 6) || !in.String(r.machineName) ||
            !in.String(r.program))
            return true;
        records.push_back(r);
    }
}

std::vector<uint8_t> WhitelistFileBytes(const WhitelistEntries& entries, uint32_t version)
{
    std::vector<uint8_t> out;
    PutUInt32(out, version);
    for (const WhitelistEntry& entry : entries) {
        if (version == kWhitelistVersion1)
            PutUInt32(out, static_cast<uint32_t>(entry.addTime));
        else
            PutInt64(out, entry.addTime);
        PutString(out, entry.path);
        PutString(out, entry.description);
    }
    return out;
}

bool ParseWhitelistFile(const std::vector<uint8_t>& bytes, WhitelistEntries& entries)
{
    entries.clear();
    Cursor in(bytes);
    uint32_t version = 0;
    if (!in.UInt32(version) || (version != kWhitelistVersion1 && version != kWhitelistVersion2))
        return false;
    for (;;) {
        WhitelistEntry e;
        if (version == kWhitelistVersion1) {
            uint32_t time = 0;
            if (!in.UInt32(time)) return true;
            e.addTime = time;
        } else if (!in.Int64(e.addTime)) {
            return true;
        }
        if (!in.String(e.path) || !in.String(e.description)) return true;
        entries.push_back(e);
    }
}

std::vector<uint8_t> WhitelistAddBlock(uint32_t addTime, const std::wstring& path,
                                       const std::wstring& description)
{
    std::vector<uint8_t> out;
    PutUInt32(out, addTime);
    PutUInt32(out, static_cast<uint32_t>(2 * (path.size() + 1)));
    PutUInt32(out, static_cast<uint32_t>(2 * (description.size() + 1)));
    PutUtf16(out, path);
    PutUtf16(out, std::wstring(1, L'\0'));
    PutUtf16(out, description);
    PutUtf16(out, std::wstring(1, L'\0'));
    return out;
}

bool ParseWhitelistAddBlock(const uint8_t* data, size_t size, WhitelistEntry& entry)
{
    if (!data || size < kWhitelistAddHeaderSize) return false;
    const uint32_t time = GetUInt32(data);
    const uint64_t pathSize = GetUInt32(data + 4);
    const uint64_t descriptionSize = GetUInt32(data + 8);
    const auto fits = [](uint64_t bytes) { return bytes >= 2 && bytes % 2 == 0; };
    if (!fits(pathSize) || !fits(descriptionSize) ||
        kWhitelistAddHeaderSize + pathSize + descriptionSize > size)
        return false;
    const uint8_t* pathAt = data + kWhitelistAddHeaderSize;
    std::wstring path = GetUtf16(pathAt, static_cast<size_t>(pathSize / 2));
    if (path.empty()) return false;
    entry = WhitelistEntry{};
    entry.addTime = time;
    entry.path = std::move(path);
    entry.description = GetUtf16(pathAt + pathSize, static_cast<size_t>(descriptionSize / 2));
    return true;
}

bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    uint8_t chunk[8192];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    CloseHandle(file);
    return ok;
}

bool ReplaceFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    const std::wstring newFile = path + kNewFileSuffix;
    HANDLE file = CreateFileW(newFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    bool ok = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()),
                                          &put, nullptr) &&
                                put == bytes.size());
    ok = FlushFileBuffers(file) && ok;
    CloseHandle(file);
    if (ok && MoveFileExW(newFile.c_str(), path.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(newFile.c_str());
    return false;
}

}  // namespace peer
