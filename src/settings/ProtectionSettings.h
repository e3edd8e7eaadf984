// The protection settings as the protection service keeps them in
// "..\ostrel\param.ini", and their reading. The page only reads the file;
// changes go to the monitor, which writes the file on HostCommand 101.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

// One manually guarded gateway or DNS server: a row of IPMACData.
struct GuardedAddressRecord {
    uint8_t mac[6];      // first byte first
    uint8_t padding[2];
    uint32_t ip;         // network byte order
};
static_assert(sizeof(GuardedAddressRecord) == 12, "a row of IPMACData is 12 bytes");
static_assert(offsetof(GuardedAddressRecord, mac) == 0, "");
static_assert(offsetof(GuardedAddressRecord, ip) == 8, "");
static_assert(std::is_trivially_copyable<GuardedAddressRecord>::value, "decoded from bytes");

// One local adapter and the gateway (or DNS server) bound to it: a row of IPBindData.
struct BindStatusRecord {
    uint8_t localMac[6];
    uint8_t localPadding[2];
    uint32_t localIp;    // network byte order
    uint8_t gatewayMac[6];
    uint8_t gatewayPadding[2];
    uint32_t gatewayIp;  // network byte order
};
static_assert(sizeof(BindStatusRecord) == 24, "a row of IPBindData is 24 bytes");
static_assert(offsetof(BindStatusRecord, localMac) == 0, "");
static_assert(offsetof(BindStatusRecord, localIp) == 8, "");
static_assert(offsetof(BindStatusRecord, gatewayMac) == 12, "");
static_assert(offsetof(BindStatusRecord, gatewayIp) == 20, "");
static_assert(std::is_trivially_copyable<BindStatusRecord>::value, "decoded from bytes");

// Active-defence modes as the file keeps them.
enum DefenseType : int32_t {
    kDefenseAutomatic = 0,
    kDefenseAlwaysOn = 1,   // uses the speed
    kDefenseOff = 2,
    kDefenseStrong = 3,
};
constexpr int32_t kMinDefenseSpeed = 1;
constexpr int32_t kMaxDefenseSpeed = 50;
constexpr int32_t kDefaultDefenseSpeed = 5;

// The settings file relative to the module folder.
constexpr wchar_t kSettingsRelativePath[] = L"..\\ostrel\\param.ini";

// Asks the monitor to write its current settings to the file. The holder
// of the link to the monitor gives it to the record it reads.
using SettingsWriteRequest = std::function<void()>;

// The page's copy of the settings file. The fields carry the file's key
// names. A fresh record holds the same defaults that a read gives for
// missing keys. It owns its tables and is passed around by pointer.
struct ProtectionSettings {
    // The defaults, reading the given file; with no path every read gives
    // the defaults. A reload asks the monitor to write the file through
    // askToWrite first; without one a reload only reads.
    explicit ProtectionSettings(std::wstring filePath = std::wstring(),
                                SettingsWriteRequest askToWrite = nullptr);
    ~ProtectionSettings();
    ProtectionSettings(const ProtectionSettings&) = delete;
    ProtectionSettings& operator=(const ProtectionSettings&) = delete;

    // Frees IPMACData, then IPBindData, and leaves both empty.
    void ReleaseTables();

    int32_t StateARP = 0;        // read, but nothing of the page uses it
    int32_t AutoARP = 1;         // gateway binding: 0 manual, else automatic
    int32_t StateInARP = 1;      // read, but nothing of the page uses it
    int32_t StateOutAPP = 1;     // outgoing ARP attack interception
    int32_t StateIPARP = 1;      // IP conflict interception
    int32_t TipInARP = 1;        // notify on ARP attacks
    int32_t TipProcOutARP = 1;   // notify on outgoing attacks by local programs
    int32_t TipIPConflict = 1;   // notify on IP conflicts
    int32_t TipAttackCount = 1;  // notify with attack counts
    int32_t HideMod = 0;         // LAN stealth
    int32_t CntIPBind = 0;       // rows in IPBindData
    std::unique_ptr<BindStatusRecord[]> IPBindData;      // null when none
    int32_t CntIPMAC = 0;        // rows in IPMACData
    std::unique_ptr<GuardedAddressRecord[]> IPMACData;   // null when none
    int32_t ActiveDefenseType = kDefenseAutomatic;
    int32_t ActiveDefenseSpeed = kDefaultDefenseSpeed;   // packets per second
    std::wstring FilePath;       // the file that is read
    SettingsWriteRequest AskToWrite = nullptr;  // what a reload asks the monitor first
};

// Reads the record's file into the record: the tables are released first;
// missing keys take their defaults; a table whose value does not match its
// count in length or checksum, or whose count cannot be allocated, is left
// empty with count 0. Returns true.
bool ReadProtectionSettings(ProtectionSettings& settings);

// Asks the monitor to write its current settings to the file (the record's
// AskToWrite, HostCommand 101), then reads the file, also when the monitor
// cannot be reached. The page reads the settings only through this.
bool ReloadProtectionSettings(ProtectionSettings& settings);
