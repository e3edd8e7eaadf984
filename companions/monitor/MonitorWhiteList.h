// The program whitelist as the monitor keeps it in memory, the changes the
// page's add block (WM_COPYDATA 301) and removal command (HostCommand 10)
// make to it, and the file arpw.dat that the monitor writes from it, in
// version 2, on HostCommand 104.
//
// The tray program's Norvaktray.cfg seeds it (TrayOptions.h):
//
//   whitelist=<add time>|<path>[|<description>]
//       one more entry; the time in seconds since 1970, decimal, e.g.
//       whitelist=1700000000|C:\Tools\tool.exe|A tool
//   whitelistFile=<file>   where arpw.dat is written (--whitelist-file <file>)
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "peer/PeerContract.h"

constexpr const wchar_t* kTrayWhitelistFileName = peer::kWhitelistFileName;

// Safe from any thread.
class MonitorWhiteList {
public:
    peer::WhitelistEntries Entries() const;
    void SetEntries(const peer::WhitelistEntries& entries);

    // Appends the entry of an add block, unless the block is malformed or
    // the same program (its path without regard to case) is listed already.
    bool Add(const uint8_t* block, size_t size);
    // Removes every entry whose add time has these low 32 bits; how many.
    size_t Remove(uint32_t addTimeLow);

    // Writes the whole file at path, made beside it under another name and
    // then put in its place, so that a reader sees the old file or the new
    // one. False when it could not be written; the old file then stays.
    bool Write(const std::wstring& path) const;

private:
    mutable std::mutex m_lock;
    peer::WhitelistEntries m_entries;
};

// "<add time>|<path>[|<description>]" as one entry; false when the time is
// not a decimal number or the path is empty.
bool ParseWhitelistSeed(const std::wstring& text, peer::WhitelistEntry& entry);
