#include "monitor/MonitorWhiteList.h"

#include <cwchar>
#include <cwctype>


namespace {

constexpr wchar_t kSeedSeparator = L'|';

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

peer::WhitelistEntries MonitorWhiteList::Entries() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_entries;
}

void MonitorWhiteList::SetEntries(const peer::WhitelistEntries& entries)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_entries = entries;
}

bool MonitorWhiteList::Add(const uint8_t* block, size_t size)
{
    peer::WhitelistEntry entry;
    if (!peer::ParseWhitelistAddBlock(block, size, entry)) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    for (const peer::WhitelistEntry& listed : m_entries)
        if (listed.path && SamePath(*listed.path, *entry.path)) return false;
    m_entries.push_back(std::move(entry));
    return true;
}

size_t MonitorWhiteList::Remove(uint32_t addTimeLow)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const size_t before = m_entries.size();
    m_entries.remove_if([addTimeLow](const peer::WhitelistEntry& entry) {
        return static_cast<uint32_t>(entry.addTime) == addTimeLow;
    });
    return before - m_entries.size();
}

bool MonitorWhiteList::Write(const std::wstring& path) const
{
    return peer::ReplaceFileBytes(path, peer::WhitelistFileBytes(Entries(), peer::kWhitelistVersion2));
}

bool ParseWhitelistSeed(const std::wstring& text, peer::WhitelistEntry& entry)
{
    const size_t timeEnd = text.find(kSeedSeparator);
    if (timeEnd == std::wstring::npos || timeEnd == 0) return false;
    const std::wstring time = text.substr(0, timeEnd);
    wchar_t* end = nullptr;
    const long long seconds = std::wcstoll(time.c_str(), &end, 10);
    if (!end || *end != L'\0' || std::iswspace(time[0])) return false;

    const size_t pathEnd = text.find(kSeedSeparator, timeEnd + 1);
    std::wstring path = text.substr(timeEnd + 1, pathEnd == std::wstring::npos
                                                     ? std::wstring::npos
                                                     : pathEnd - timeEnd - 1);
    if (path.empty()) return false;
    entry = peer::WhitelistEntry{};
    entry.addTime = seconds;
    entry.path = std::move(path);
    if (pathEnd != std::wstring::npos && pathEnd + 1 < text.size())
        entry.description = text.substr(pathEnd + 1);
    return true;
}
