// The page's records and the stand-ins' records of the same thing, field
// by field, for the tests that hand the monitor what the page should then
// read, or compare what the page read with what the monitor holds.
#pragma once

#include <cstring>
#include <vector>

#include "dialogs/ArpLog.h"
#include "dialogs/WhiteListFile.h"
#include "peer/PeerContract.h"
#include "settings/ProtectionSettings.h"

inline peer::GuardedPair ToPeer(const GuardedAddressRecord& r)
{
    peer::GuardedPair p;
    std::memcpy(p.mac, r.mac, sizeof p.mac);
    std::memcpy(p.padding, r.padding, sizeof p.padding);
    p.ip = r.ip;
    return p;
}

inline GuardedAddressRecord ToPage(const peer::GuardedPair& p)
{
    GuardedAddressRecord r;
    std::memcpy(r.mac, p.mac, sizeof r.mac);
    std::memcpy(r.padding, p.padding, sizeof r.padding);
    r.ip = p.ip;
    return r;
}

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

inline peer::LogRecord ToPeer(const ArpLogRecord& r)
{
    peer::LogRecord p;
    p.time = r.time;
    p.kind = r.kind;
    std::memcpy(p.address, r.address, sizeof p.address);
    std::memcpy(p.mac, r.mac, sizeof p.mac);
    p.machineName = r.machineName;
    p.program = r.program;
    p.count = r.count;
    return p;
}

inline ArpLogRecord ToPage(const peer::LogRecord& p)
{
    ArpLogRecord r;
    r.time = p.time;
    r.kind = p.kind;
    std::memcpy(r.address, p.address, sizeof r.address);
    std::memcpy(r.mac, p.mac, sizeof r.mac);
    r.machineName = p.machineName;
    r.program = p.program;
    r.count = p.count;
    return r;
}

inline peer::WhitelistEntry ToPeer(const WhitelistRecord& r)
{
    peer::WhitelistEntry p;
    p.addTime = r.addTime;
    p.path = r.path;
    p.description = r.description;
    return p;
}

inline WhitelistRecord ToPage(const peer::WhitelistEntry& p)
{
    WhitelistRecord r;
    r.addTime = p.addTime;
    r.path = p.path;
    r.description = p.description;
    return r;
}

inline std::vector<peer::GuardedPair> ToPeer(const std::vector<GuardedAddressRecord>& rows)
{
    std::vector<peer::GuardedPair> out;
    for (const GuardedAddressRecord& r : rows) out.push_back(ToPeer(r));
    return out;
}

inline std::vector<peer::BindingRow> ToPeer(const std::vector<BindStatusRecord>& rows)
{
    std::vector<peer::BindingRow> out;
    for (const BindStatusRecord& r : rows) out.push_back(ToPeer(r));
    return out;
}

inline peer::LogRecords ToPeer(const ArpLogList& records)
{
    peer::LogRecords out;
    for (const ArpLogRecord& r : records) out.push_back(ToPeer(r));
    return out;
}

inline ArpLogList ToPage(const peer::LogRecords& records)
{
    ArpLogList out;
    for (const peer::LogRecord& r : records) out.push_back(ToPage(r));
    return out;
}

inline peer::WhitelistEntries ToPeer(const WhitelistList& entries)
{
    peer::WhitelistEntries out;
    for (const WhitelistRecord& e : entries) out.push_back(ToPeer(e));
    return out;
}

inline WhitelistList ToPage(const peer::WhitelistEntries& entries)
{
    WhitelistList out;
    for (const peer::WhitelistEntry& e : entries) out.push_back(ToPage(e));
    return out;
}
