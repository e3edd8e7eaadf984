// Protection log records for tests, built in a line, and the raw bytes of a
// file for the tests that compare a log byte for byte.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formats/ArpLog.h"

namespace logfixtures {

// A record from an attacker at 192.168.1.<host>, whose MAC ends in <host>.
// A null name or program is an absent one.
inline ArpLogRecord Attack(int64_t time, uint32_t kind, uint8_t host, uint32_t count,
                           const wchar_t* machine = L"PC-1", const wchar_t* program = nullptr)
{
    ArpLogRecord r;
    r.time = time;
    r.kind = kind;
    const uint8_t address[4] = {192, 168, 1, host};
    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, host};
    std::memcpy(r.address, address, sizeof address);
    std::memcpy(r.mac, mac, sizeof mac);
    if (machine) r.machineName = machine;
    if (program) r.program = program;
    r.count = count;
    return r;
}

// Every field equal, the time and the count included.
inline bool SameRecord(const ArpLogRecord& a, const ArpLogRecord& b)
{
    return IsSameAttack(a, b) && a.time == b.time && a.count == b.count;
}

inline bool SameRecords(const ArpLogList& a, const ArpLogList& b)
{
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (!SameRecord(*i, *j)) return false;
    return true;
}

// The whole file, shared with whoever holds it; empty when it is missing.
inline std::vector<uint8_t> FileBytes(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    uint8_t chunk[8192];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    CloseHandle(file);
    return bytes;
}

inline bool PutFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    const bool ok = bytes.empty() ||
                    (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                     put == bytes.size());
    CloseHandle(file);
    return ok;
}

}  // namespace logfixtures
