// What the components around the page exchange with it, written down for
// the stand-ins on their own: every message number, command and data code,
// notice, window class, record layout and file layout, with the numbers and
// byte offsets of the wire tables, and the stand-ins' own writers and
// readers of the files and blocks. The product never includes this file; a
// contract test compares the page's constants and codecs with it.
//
// All integers on the wire and in the files are little-endian. An IPv4
// address is 4 bytes in network order (first octet first); a MAC address
// is 6 bytes, first byte first.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace peer {

// ---------------------------------------------------------------------------
// Windows and messages

// The traffic monitor's hidden top-level window and its floating window.
constexpr wchar_t kHostWindowClass[] =
    L"NorvakDrevanWindowClass{364B97E2-D014-4e2f-88C7-482B040F0D31}";
constexpr wchar_t kFloatingWindowClass[] = L"NorvakLumoClass";
constexpr wchar_t kTrayProgramName[] = L"Norvaktray.exe";
constexpr wchar_t kDriverLibraryName[] = L"Norvakwebpro.dll";

// Page to monitor: wParam the command code, lParam the 32-bit value. The
// host side uses the same number for its notices to the page window.
constexpr UINT kMsgHostCommand = 1425;
// Page to monitor: the connection-kind query, wParam 1, lParam 0; a
// non-zero reply says the computer is online through a 3G line.
constexpr UINT kMsgConnectionKind = 0x401;
constexpr WPARAM kConnectionKindQuery = 1;

// Host side to the page window. Messages 4025, 4034 and 4035 carry the
// caller tag in lParam.
constexpr UINT kMsgQueryDriverState = 4025;  // reply 1 done, 0 the module is closing
constexpr UINT kMsgSetDriverState = 4034;    // wParam non-zero: switch on
constexpr UINT kMsgGetDriverState = 4035;    // reply the raw driver state, -1 refused
constexpr LPARAM kDriverCallerTag = 0x4E56524B;  // "NVRK", agreed with the page
constexpr UINT kMsgSetTipInArp = 4055;       // wParam 1 on, anything else off
constexpr UINT kMsgGetTipInArp = 4056;       // reply 1 or 0
constexpr UINT kMsgSetTipProcOutArp = 4057;
constexpr UINT kMsgGetTipProcOutArp = 4058;
constexpr UINT kMsgSetTipIpConflict = 4059;
constexpr UINT kMsgGetTipIpConflict = 4060;
constexpr UINT kMsgSetTipAttackCount = 4061;
constexpr UINT kMsgGetTipAttackCount = 4062;

// Notice codes of message 1425 to the page window, and the values of 1002.
constexpr WPARAM kNoticeOutgoingChanged = 3;
constexpr WPARAM kNoticeBindingTableChanged = 1001;
constexpr WPARAM kNoticeAutoBindProgress = 1002;
constexpr LPARAM kAutoBindFinding = 1;
constexpr LPARAM kAutoBindFinished = 2;

// HostCommand codes (message 1425 to the monitor).
constexpr UINT kCmdBindMode = 1;             // 1 automatic binding, 0 manual (AutoARP)
constexpr UINT kCmdOutgoingIntercept = 3;    // StateOutAPP
constexpr UINT kCmdIpConflictIntercept = 4;  // StateIPARP
constexpr UINT kCmdTipInArp = 5;             // TipInARP
constexpr UINT kCmdTipProcOutArp = 6;        // TipProcOutARP
constexpr UINT kCmdRemoveWhitelistEntry = 10;  // value: low 32 bits of the add time
constexpr UINT kCmdTipIpConflict = 14;       // TipIPConflict
constexpr UINT kCmdDefenceType = 15;         // ActiveDefenseType
constexpr UINT kCmdDefenceSpeed = 16;        // ActiveDefenseSpeed
constexpr UINT kCmdTipAttackCount = 17;      // TipAttackCount
constexpr UINT kCmdStealth = 18;             // HideMod
constexpr UINT kCmdWriteSettings = 101;      // write param.ini
constexpr UINT kCmdUpdateLog = 102;          // bring arp.log up to date
constexpr UINT kCmdClearLog = 103;           // clear the logs; non-zero reply: cleared
constexpr UINT kCmdUpdateWhitelist = 104;    // bring arpw.dat up to date
constexpr UINT kCmdRegisterPage = 401;       // value: the page window
constexpr UINT kCmdUnregisterPage = 402;     // value: the page window

// WM_COPYDATA codes (dwData). Every data message goes with wParam 0.
constexpr ULONG_PTR kDataAddWhitelistEntry = 301;     // page to monitor, the add block
constexpr ULONG_PTR kDataAddGuardedAddress = 308;     // page to monitor, 12 bytes
constexpr ULONG_PTR kDataRemoveGuardedAddress = 309;  // page to monitor, 12 bytes
constexpr ULONG_PTR kDataFindMacAddress = 312;        // page to monitor, 8 bytes
constexpr ULONG_PTR kDataMacFound = 313;              // monitor to add dialog, 12 bytes
constexpr ULONG_PTR kDataMacSearchFailed = 314;       // monitor to add dialog, no payload
constexpr ULONG_PTR kDataAttackCounters = 1000;       // monitor to page window, 16 bytes

// ---------------------------------------------------------------------------
// Blocks

// A guarded address pair: a row of IPMACData and the payload of 308, 309
// and 313.
//   0  6  MAC
//   6  2  padding
//   8  4  IPv4 address
constexpr size_t kGuardedPairSize = 12;
struct GuardedPair {
    uint8_t mac[6];
    uint8_t padding[2];
    uint32_t ip;  // network order: first octet in the first byte
};

// A row of IPBindData: the local adapter, then the gateway bound to it,
// each laid out like a guarded pair.
//   0  6  local MAC     6  2  padding   8  4  local IPv4
//  12  6  gateway MAC  18  2  padding  20  4  gateway IPv4
constexpr size_t kBindingRowSize = 24;
struct BindingRow {
    uint8_t localMac[6];
    uint8_t localPadding[2];
    uint32_t localIp;
    uint8_t gatewayMac[6];
    uint8_t gatewayPadding[2];
    uint32_t gatewayIp;
};

std::vector<uint8_t> PairBytes(const GuardedPair& pair);
// False unless size is exactly 12.
bool ReadPair(const uint8_t* data, size_t size, GuardedPair& pair);
std::vector<uint8_t> BindingBytes(const BindingRow& row);

// The MAC search request (312): uint32 window for the answer, uint32 IPv4
// address (0: the default gateway).
constexpr size_t kMacSearchRequestSize = 8;
struct MacSearchRequest {
    uint32_t answerWindow;
    uint32_t ip;
};
bool ReadMacSearchRequest(const uint8_t* data, size_t size, MacSearchRequest& request);

// The counter notice (1000): four uint32, ARP attacks, outgoing attacks,
// IP conflicts, DNS spoofing.
constexpr size_t kCounterNoticeSize = 16;
std::vector<uint8_t> CounterNoticeBytes(uint32_t arp, uint32_t outgoing, uint32_t ipConflict,
                                        uint32_t dns);

// ---------------------------------------------------------------------------
// param.ini, written through the system's profile functions

constexpr wchar_t kSettingsFileName[] = L"param.ini";
constexpr wchar_t kSectionParam[] = L"Param";
constexpr wchar_t kSectionIPBind[] = L"IPBind";
constexpr wchar_t kSectionIPMAC[] = L"IPMAC";
constexpr wchar_t kKeyCntIPBind[] = L"CntIPBind";
constexpr wchar_t kKeyIPBindData[] = L"IPBindData";
constexpr wchar_t kKeyCntIPMAC[] = L"CntIPMAC";
constexpr wchar_t kKeyIPMACData[] = L"IPMACData";

// What the service writes, as it holds it; nothing is corrected.
struct Settings {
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
    int32_t ActiveDefenseType = 0;   // 0 automatic, 1 always on, 2 off, 3 strong
    int32_t ActiveDefenseSpeed = 5;  // 1..50
    std::vector<BindingRow> IPBindData;
    std::vector<GuardedPair> IPMACData;
};

// A [Param] key and the field that holds its value.
struct SettingKey {
    const wchar_t* name;
    int32_t Settings::*field;
};
// Every [Param] key, in the order the file holds them.
const std::vector<SettingKey>& ParamKeys();

// Writes the whole file at path (a full path): the [Param] keys as decimal
// text, then each table's count and, when it has rows, its rows as one
// profile structure. The file is made beside it under another name and
// then put in its place. False when it could not be written; the old file
// then stays.
bool WriteSettingsFile(const Settings& settings, const std::wstring& path);

// ---------------------------------------------------------------------------
// Record files: arp.log and arpw.dat
//
// A string field is a uint32 byte length n and n bytes of UTF-16LE text
// without terminator; n = 0 means absent.

// arp.log: uint32 version 2, then records back to back:
//   0   8  time, int64 seconds since 1970 UTC
//   8   4  kind
//  12   4  attacker IPv4
//  16   4  count
//  20   6  attacker MAC
//  26   …  machine name (string), then program (string)
constexpr wchar_t kLogFileName[] = L"arp.log";
constexpr uint32_t kLogVersion = 2;
constexpr uint32_t kLogKindArpInbound = 1;
constexpr uint32_t kLogKindArpOutbound = 2;
constexpr uint32_t kLogKindIpConflict = 3;
constexpr uint32_t kLogKindDnsSpoofing = 4;

struct LogRecord {
    int64_t time = 0;
    uint32_t kind = 0;
    uint8_t address[4] = {};
    uint8_t mac[6] = {};
    std::optional<std::wstring> machineName;
    std::optional<std::wstring> program;
    uint32_t count = 0;
};
using LogRecords = std::list<LogRecord>;

std::vector<uint8_t> LogVersionBytes();
std::vector<uint8_t> LogRecordBytes(const LogRecord& record);
// A whole log: the version, then every record.
std::vector<uint8_t> LogFileBytes(const LogRecords& records);
// The records of a whole log file's bytes, up to the first one that is not
// whole. False (records empty) when the version is not 2.
bool ParseLogFile(const std::vector<uint8_t>& bytes, LogRecords& records);

// arpw.dat: uint32 version 1 or 2, then entries back to back: the add
// time (uint32 in version 1, int64 in version 2), path (string),
// description (string).
constexpr wchar_t kWhitelistFileName[] = L"arpw.dat";
constexpr uint32_t kWhitelistVersion1 = 1;
constexpr uint32_t kWhitelistVersion2 = 2;

struct WhitelistEntry {
    int64_t addTime = 0;
    std::optional<std::wstring> path;
    std::optional<std::wstring> description;
};
using WhitelistEntries = std::list<WhitelistEntry>;

std::vector<uint8_t> WhitelistFileBytes(const WhitelistEntries& entries,
                                        uint32_t version = kWhitelistVersion2);
// The entries of a whole file's bytes, up to the first one that is not
// whole. False (entries empty) when the version is neither 1 nor 2.
bool ParseWhitelistFile(const std::vector<uint8_t>& bytes, WhitelistEntries& entries);

// The add block (301):
//   0       4  add time, low 32 bits
//   4       4  P, path size in bytes with its terminating zero
//   8       4  D, description size in bytes with its terminating zero
//  12       P  path, UTF-16LE, zero-terminated
//  12 + P   D  description, UTF-16LE, zero-terminated
constexpr size_t kWhitelistAddHeaderSize = 12;
std::vector<uint8_t> WhitelistAddBlock(uint32_t addTime, const std::wstring& path,
                                       const std::wstring& description);
// False for a block shorter than its header, sizes that are odd, below one
// unit or past the block's end, or an empty path. Each text ends at its
// first zero unit; the time is widened without sign.
bool ParseWhitelistAddBlock(const uint8_t* data, size_t size, WhitelistEntry& entry);

// ---------------------------------------------------------------------------
// Files

// The whole file, read with sharing; false when it cannot be opened.
bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes);
// Writes bytes to a file beside path, then puts it in place of path.
bool ReplaceFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes);

}  // namespace peer
