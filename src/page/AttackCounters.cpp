// The blocked-attack counters of the side panel and the event kind that the
// network picture shows: from the host's counter notices while protection
// runs, and recounted from the protection log.
#include "page/MainDlg.h"

#include <cstring>

#include "formats/ArpLog.h"
#include "frame/ModuleContext.h"
#include "system/Trace.h"

namespace {

uint32_t Limited(uint32_t count)
{
    return count > kAttackCountLimit ? kAttackCountLimit : count;
}

// Counts are summed without wrapping: a sum past the range of uint32 would
// otherwise come out as a small number.
uint32_t AddCounts(uint32_t a, uint32_t b)
{
    return b > UINT32_MAX - a ? UINT32_MAX : a + b;
}

uint32_t ReadLittleEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

// Keeps the counts as given and shows each one limited.
void CMainDlg::SetCounts(uint32_t arp, uint32_t outgoing, uint32_t ipConflict)
{
    m_nArpCountReceived = arp;
    m_nOutgoingCountReceived = outgoing;
    m_nIpConflictCountReceived = ipConflict;
    m_nArpCount = Limited(arp);
    m_nOutgoingCount = Limited(outgoing);
    m_nIpConflictCount = Limited(ipConflict);
}

// The host's notice of the counts as they are now. The kind of the last
// interception follows the first count that changed, ARP attacks first;
// it lasts ten seconds after the last notice (timer 103).
LRESULT CMainDlg::OnCounterNotice(const COPYDATASTRUCT* data)
{
    if (!data || data->dwData != kDataAttackCounters || data->cbData != kCounterNoticeSize ||
        !data->lpData) {
        if (data) TraceRefusedData(*data);
        return 1;
    }
    uint8_t bytes[kCounterNoticeSize];
    std::memcpy(bytes, data->lpData, sizeof bytes);
    // DNS spoofing counts as an ARP attack.
    const uint32_t arp = AddCounts(ReadLittleEndian32(bytes), ReadLittleEndian32(bytes + 12));
    const uint32_t outgoing = ReadLittleEndian32(bytes + 4);
    const uint32_t ipConflict = ReadLittleEndian32(bytes + 8);

    const int oldKind = m_nEventKind;
    if (arp != m_nArpCountReceived)
        m_nEventKind = kInterceptArpAttack;
    else if (ipConflict != m_nIpConflictCountReceived)
        m_nEventKind = kInterceptIpConflict;
    else if (outgoing != m_nOutgoingCountReceived)
        m_nEventKind = kInterceptOutgoingAttack;

    SetCounts(arp, outgoing, ipConflict);

    if (m_nEventKind != oldKind) {
        // The network picture between its frame and its text line.
        RECT picture = {m_rcPanel.left + 30, m_rcPanel.top + 30, m_rcPanel.right - 30,
                        m_rcPanel.bottom - 60};
        InvalidateRect(&picture, TRUE);
    }
    SetTimer(kTimerRepaintCounters, kRepaintCountersMs);
    SetTimer(kTimerClearEventKind, kClearEventKindMs);
    return 1;
}

// Counts every record of the protection log by its kind; reading the log
// also folds its repeats and writes it back. A log that cannot be read
// counts as empty. The event kind stays as it is.
void CMainDlg::ReloadCountersFromLog(bool startRepaintTimer)
{
    uint32_t arp = 0;
    uint32_t outgoing = 0;
    uint32_t ipConflict = 0;
    ArpLogList records;
    std::wstring path;
    if (ModuleRelativePath(*m_services.module, kArpLogRelativePath, path))
        ReadArpLog(records, path.c_str());
    for (const ArpLogRecord& record : records) {
        switch (record.kind) {
        case kArpLogKindArpInbound:
        case kArpLogKindDnsSpoofing:
            arp = AddCounts(arp, record.count);
            break;
        case kArpLogKindArpOutbound:
            outgoing = AddCounts(outgoing, record.count);
            break;
        case kArpLogKindIpConflict:
            ipConflict = AddCounts(ipConflict, record.count);
            break;
        default:
            break;
        }
    }
    records.clear();
    SetCounts(arp, outgoing, ipConflict);

    if (startRepaintTimer) SetTimer(kTimerRepaintCounters, kRepaintCountersMs);
}
