// The program whitelist as the protection service keeps it in arpw.dat, and
// the data block that asks the service to add a program to it. Free of
// window code, so it also compiles natively (fuzzers, sanitizers).
//
// arpw.dat, little-endian, no padding:
//
//   version   uint32, 1 or 2
//   entries   back to back up to the end of the file, each:
//     add time     uint32 (version 1) or int64 (version 2), seconds since 1970 UTC
//     path         string
//     description  string
//
// A string is a uint32 byte length and that many bytes of UTF-16LE text
// without terminator; length 0 means absent (RecordFile.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

constexpr uint32_t kWhitelistVersion1 = 1;  // 4-byte add times
constexpr uint32_t kWhitelistVersion2 = 2;  // 8-byte add times
constexpr wchar_t kWhitelistRelativePath[] = L"..\\ostrel\\arpw.dat";

struct WhitelistRecord {
    int64_t addTime = 0;                      // seconds since 1970-01-01 00:00:00 UTC
    std::optional<std::wstring> path;         // nullopt: the file had none
    std::optional<std::wstring> description;
};

// The entries of one read, in file order.
using WhitelistList = std::list<WhitelistRecord>;

// Fills records (emptied first) from the file at path. The file is opened
// for reading and writing without sharing, and never written. A time of
// version 1 is widened without sign. Entries are read up to the first one
// that cannot be read whole; that one and whatever follows it are ignored
// when the whole file has been read, which is what a cut-off last entry
// looks like. False, with records empty, when the file cannot be opened,
// its version cannot be read or is neither 1 nor 2, or reading stopped
// while file data remained unread (a damaged file).
bool ReadWhitelist(WhitelistList& records, const wchar_t* path);

// Writes a complete file of the given version at path, creating it anew.
// Version 1 keeps the low 32 bits of each time. True only if every byte
// reached the file; false also for a version other than 1 or 2 or an entry
// with a string the reader could not take back.
bool WriteWhitelist(const WhitelistList& records, const wchar_t* path,
                    uint32_t version = kWhitelistVersion2);

// The add block (WM_COPYDATA 301), little-endian:
//
//   0        uint32  add time, its low 32 bits
//   4        uint32  P, the path's size in bytes with its terminating zero
//   8        uint32  D, the description's size in bytes with its terminating zero
//   12       P       path, UTF-16LE, zero-terminated
//   12 + P   D       description, UTF-16LE, zero-terminated (2 bytes when empty)
constexpr size_t kWhitelistAddHeaderSize = 12;

std::vector<uint8_t> BuildWhitelistAddBlock(int64_t addTime, const std::wstring& path,
                                            const std::wstring& description);

// Reads an add block from another process, checking every size against the
// block. The time is widened without sign; each text ends at its first zero
// unit. False for a block too short for its header, sizes that are odd,
// below one unit or run past the block's end, or an empty path.
bool ParseWhitelistAddBlock(const uint8_t* data, size_t size, WhitelistRecord* record);
