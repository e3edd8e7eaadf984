// The page's records and the stand-ins' records of the same thing, field
// by field, for the tests that hand the monitor what the page should then
// read, or compare what the page read with what the monitor holds.
#pragma once

#include <cstring>
#include <vector>

#include "formats/ArpLog.h"
#include "formats/WhiteListFile.h"
#include "peer/PeerContract.h"
#include "settings/ProtectionSettings.h"

// The two sides' records carry the same field names; each is copied by name.
template <typename To, typename From>
To CopyPairFields(const From& from)
{
    // Only the fields named here are copied, so a field added to both records must be added here
    // too. Each length comes from the destination array, so the source array must be at least as
    // long.
    To to;
    std::memcpy(to.mac, from.mac, sizeof to.mac);
    std::memcpy(to.padding, from.padding, sizeof to.padding);
    to.ip = from.ip;
    return to;
}

// The target type is named by the caller and the source type is deduced, so one body serves both
// directions.
template <typename To, typename From>
To CopyLogFields(const From& from)
{
    To to;
    to.time = from.time;
    to.kind = from.kind;
    std::memcpy(to.address, from.address, sizeof to.address);
    std::memcpy(to.mac, from.mac, sizeof to.mac);
    to.machineName = from.machineName;
    to.program = from.program;
    to.count = from.count;
    return to;
}

template <typename To, typename From>
To CopyWhitelistFields(const From& from)
{
    To to;
    to.addTime = from.addTime;
    to.path = from.path;
    to.description = from.description;
    return to;
}

// These one-record overloads must stay declared above the list versions, whose lambdas call ToPeer
// and ToPage by name and let the element's type pick the overload.
inline peer::GuardedPair ToPeer(const GuardedAddressRecord& r) { return CopyPairFields<peer::GuardedPair>(r); }
inline GuardedAddressRecord ToPage(const peer::GuardedPair& p) { return CopyPairFields<GuardedAddressRecord>(p); }
inline peer::LogRecord ToPeer(const ArpLogRecord& r) { return CopyLogFields<peer::LogRecord>(r); }
inline ArpLogRecord ToPage(const peer::LogRecord& p) { return CopyLogFields<ArpLogRecord>(p); }
inline peer::WhitelistEntry ToPeer(const WhitelistRecord& r) { return CopyWhitelistFields<peer::WhitelistEntry>(r); }
inline WhitelistRecord ToPage(const peer::WhitelistEntry& p) { return CopyWhitelistFields<WhitelistRecord>(p); }

// Both ends of a binding, local and gateway, are written out by hand because the paired field
// names do not fit CopyPairFields.
inline peer::BindingRow ToPeer(const BindStatusRecord& r)
{
    peer::BindingRow p;
    std::memcpy(p.localMac, r.localMac, sizeof p.localMac);
    std::memcpy(p.localPadding, r.localPadding, sizeof p.localPadding);
    p.localIp = r.localIp;
    std::memcpy(p.gatewayMac, r.gatewayMac, sizeof p.gatewayMac);
    std::memcpy(p.gatewayPadding, r.gatewayPadding, sizeof p.gatewayPadding);
    p.gatewayIp = r.gatewayIp;
    return p;
}

// Every element of a table or list, converted by convert.
template <typename To, typename From, typename Convert>
To ConvertEach(const From& from, Convert convert)
{
    // Order and duplicates are kept, and an empty source gives an empty result. The target needs
    // only a default constructor and push_back, so the two sides may use different containers.
    To to;
    for (const auto& element : from) to.push_back(convert(element));
    return to;
}

inline std::vector<peer::GuardedPair> ToPeer(const std::vector<GuardedAddressRecord>& rows)
{
    // The target container has to be spelled out because ConvertEach cannot deduce it from its
    // arguments. The call inside the lambda takes one record, so it reaches the one-record
    // overload and does not recurse.
    return ConvertEach<std::vector<peer::GuardedPair>>(rows, [](const auto& r) { return ToPeer(r); });
}

inline std::vector<peer::BindingRow> ToPeer(const std::vector<BindStatusRecord>& rows)
{
    return ConvertEach<std::vector<peer::BindingRow>>(rows, [](const auto& r) { return ToPeer(r); });
}

inline peer::LogRecords ToPeer(const ArpLogList& records)
{
    return ConvertEach<peer::LogRecords>(records, [](const auto& r) { return ToPeer(r); });
}

// The reverse of the list conversion above, for comparing what the monitor holds with the page's
// own records.
inline ArpLogList ToPage(const peer::LogRecords& records)
{
    return ConvertEach<ArpLogList>(records, [](const auto& r) { return ToPage(r); });
}

inline peer::WhitelistEntries ToPeer(const WhitelistList& entries)
{
    return ConvertEach<peer::WhitelistEntries>(entries, [](const auto& e) { return ToPeer(e); });
}

inline WhitelistList ToPage(const peer::WhitelistEntries& entries)
{
    return ConvertEach<WhitelistList>(entries, [](const auto& e) { return ToPage(e); });
}
