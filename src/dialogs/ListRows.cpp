#include "dialogs/ListRows.h"

#include <shlwapi.h>

#include <cstring>
#include <utility>

#include "system/ProgramIdentity.h"

namespace {

bool SameText(const std::wstring& a, const std::wstring& b)
{
    return ::StrCmpIW(a.c_str(), b.c_str()) == 0;
}

// Copies from into to and tells whether the text changed.
bool TakeText(std::wstring& to, const std::wstring& from)
{
    const bool changed = to != from;
    to = from;
    return changed;
}

}  // namespace

_LVITEM_LOG::_LVITEM_LOG(std::wstring timeText, std::wstring kindText, std::wstring addressText,
                         std::wstring macText, std::wstring machineName, std::wstring program,
                         std::wstring countText, int64_t time)
    : m_strTime(std::move(timeText)),
      m_strAddress(std::move(addressText)),
      m_strMac(std::move(macText)),
      m_strMachine(std::move(machineName)),
      m_strProgram(std::move(program)),
      m_strCount(std::move(countText)),
      m_nTime(time)
{
    SetKindText(std::move(kindText));
}

bool _LVITEM_LOG::IsSameRow(const _LVITEMDATA_BASE& other) const
{
    const auto& row = static_cast<const _LVITEM_LOG&>(other);
    return m_nTime == row.m_nTime && SameText(m_strKind, row.m_strKind) &&
           SameText(m_strAddress, row.m_strAddress) && SameText(m_strMac, row.m_strMac);
}

bool _LVITEM_LOG::TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn)
{
    const auto& row = static_cast<const _LVITEM_LOG&>(other);
    bool changed[7] = {
        TakeText(m_strTime, row.m_strTime),
        m_strKind != row.m_strKind,
        TakeText(m_strAddress, row.m_strAddress),
        TakeText(m_strMac, row.m_strMac),
        TakeText(m_strMachine, row.m_strMachine),
        TakeText(m_strProgram, row.m_strProgram),
        TakeText(m_strCount, row.m_strCount),
    };
    SetKindText(row.m_strKind);
    m_nTime = row.m_nTime;
    TakeOverBaseValues(other);
    return sortColumn >= 0 && sortColumn < 7 && changed[sortColumn];
}

void _LVITEM_LOG::SetKindText(std::wstring kindText)
{
    m_strKind = std::move(kindText);
    SetSearchKey(m_strKind.c_str());
}

const std::wstring* _LVITEM_LOG::ColumnText(int column) const
{
    switch (column) {
    case 0: return &m_strTime;
    case 1: return &m_strKind;
    case 2: return &m_strAddress;
    case 3: return &m_strMac;
    case 4: return &m_strMachine;
    case 5: return &m_strProgram;
    case 6: return &m_strCount;
    default: return nullptr;
    }
}

_LVITEM_BINDIPMAC::_LVITEM_BINDIPMAC(std::wstring localAddressText, std::wstring localMacText,
                                     std::wstring gatewayAddressText, std::wstring gatewayMacText)
    : m_strLocalAddress(std::move(localAddressText)),
      m_strLocalMac(std::move(localMacText)),
      m_strGatewayAddress(std::move(gatewayAddressText)),
      m_strGatewayMac(std::move(gatewayMacText))
{
}

bool _LVITEM_BINDIPMAC::IsSameRow(const _LVITEMDATA_BASE& other) const
{
    const auto& row = static_cast<const _LVITEM_BINDIPMAC&>(other);
    return SameText(m_strLocalAddress, row.m_strLocalAddress) &&
           SameText(m_strLocalMac, row.m_strLocalMac) &&
           SameText(m_strGatewayAddress, row.m_strGatewayAddress) &&
           SameText(m_strGatewayMac, row.m_strGatewayMac) && m_nValue == row.m_nValue;
}

bool _LVITEM_BINDIPMAC::TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn)
{
    const auto& row = static_cast<const _LVITEM_BINDIPMAC&>(other);
    const bool changed[4] = {
        TakeText(m_strLocalAddress, row.m_strLocalAddress),
        TakeText(m_strLocalMac, row.m_strLocalMac),
        TakeText(m_strGatewayAddress, row.m_strGatewayAddress),
        TakeText(m_strGatewayMac, row.m_strGatewayMac),
    };
    TakeOverBaseValues(other);
    return sortColumn >= 0 && sortColumn < 4 && changed[sortColumn];
}

const std::wstring* _LVITEM_BINDIPMAC::ColumnText(int column) const
{
    switch (column) {
    case 0: return &m_strLocalAddress;
    case 1: return &m_strLocalMac;
    case 2: return &m_strGatewayAddress;
    case 3: return &m_strGatewayMac;
    default: return nullptr;
    }
}

_LVITEM_IPMAC::_LVITEM_IPMAC(uint32_t address, const uint8_t mac[kMacAddressBytes])
    : m_strAddress(FormatIpAddress(address)), m_nAddress(address)
{
    SetMac(mac);
}

bool _LVITEM_IPMAC::IsSameRow(const _LVITEMDATA_BASE& other) const
{
    const auto& row = static_cast<const _LVITEM_IPMAC&>(other);
    return m_nAddress == row.m_nAddress && std::memcmp(m_mac, row.m_mac, sizeof m_mac) == 0;
}

bool _LVITEM_IPMAC::TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn)
{
    const auto& row = static_cast<const _LVITEM_IPMAC&>(other);
    const bool addressChanged = TakeText(m_strAddress, row.m_strAddress);
    const bool macChanged = TakeText(m_strMac, row.m_strMac);
    m_nAddress = row.m_nAddress;
    std::memcpy(m_mac, row.m_mac, sizeof m_mac);
    TakeOverBaseValues(other);
    return (sortColumn == 1 && addressChanged) || (sortColumn == 2 && macChanged);
}

void _LVITEM_IPMAC::SetMac(const uint8_t mac[kMacAddressBytes])
{
    std::memcpy(m_mac, mac, sizeof m_mac);
    m_strMac = FormatMacAddress(m_mac);
}

_LVITEM_WHITELIST::_LVITEM_WHITELIST(int64_t addTime, std::wstring path,
                                     std::wstring userDescription)
    : m_strPath(std::move(path)),
      m_strUserDescription(std::move(userDescription)),
      m_nAddTime(addTime)
{
    SetFileName(::PathFindFileNameW(m_strPath.c_str()));
}

_LVITEM_WHITELIST::~_LVITEM_WHITELIST()
{
    SetIcon(nullptr);
}

bool _LVITEM_WHITELIST::IsSameRow(const _LVITEMDATA_BASE& other) const
{
    return SameText(m_strPath, static_cast<const _LVITEM_WHITELIST&>(other).m_strPath);
}

bool _LVITEM_WHITELIST::TakeOverValues(const _LVITEMDATA_BASE& other, int sortColumn)
{
    const auto& row = static_cast<const _LVITEM_WHITELIST&>(other);
    const bool timeChanged = TakeText(m_strTime, row.m_strTime);
    const bool nameChanged = m_strFileName != row.m_strFileName;
    if (nameChanged) SetFileName(row.m_strFileName);
    const bool descriptionChanged = TakeText(m_strUserDescription, row.m_strUserDescription);
    m_strFileDescription = row.m_strFileDescription;
    m_nAddTime = row.m_nAddTime;
    m_nCreationIndex = row.m_nCreationIndex;
    TakeOverBaseValues(other);
    return (sortColumn == 1 && timeChanged) || (sortColumn == 2 && nameChanged) ||
           (sortColumn == 3 && descriptionChanged);
}

void _LVITEM_WHITELIST::SetFileName(std::wstring fileName)
{
    m_strFileName = std::move(fileName);
    // The key buffer is the pinyin's output: 100 units, 99 characters at most.
    if (!ToPinyin(m_strFileName.c_str(), m_szSearchKey, sizeof m_szSearchKey, false, true, false,
                  nullptr))
        SetSearchKey(m_strFileName.c_str());
}

void _LVITEM_WHITELIST::SetIcon(HICON icon)
{
    if (m_hIcon && m_hIcon != icon) ::DestroyIcon(m_hIcon);
    m_hIcon = icon;
}
