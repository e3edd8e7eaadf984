// The blocked-attack counters of the side panel and the event kind that the
// network picture shows: from the host's counter notices while protection
// runs, and recounted from the protection log.
#include "page/MainDlg.h"

#include <cstring>

#include "formats/ArpLog.h"
#include "frame/ModuleContext.h"
#include "system/Trace.h"

// Keeps the counts as given and shows each one limited.
void CMainDlg::SetCounts(const AttackCounts& received)
{
    m_nArpCountReceived = received.arp;
    m_nOutgoingCountReceived = received.outgoing;
    m_nIpConflictCountReceived = received.ipConflict;
    const AttackCounts shown = LimitedCounts(received);
    m_nArpCount = shown.arp;
    m_nOutgoingCount = shown.outgoing;
    m_nIpConflictCount = shown.ipConflict;
}

// The host's notice of the counts as they are now. The kind of the last
// interception lasts ten seconds after the last notice (timer 103).
LRESULT CMainDlg::OnCounterNotice(const COPYDATASTRUCT* data)
{
    if (!data || data->dwData != kDataAttackCounters || data->cbData != kCounterNoticeSize ||
        !data->lpData) {
        if (data) TraceRefusedData(*data);
        return 1;
    }
    static_assert(kCounterNoticeSize == 16, "the notice's four counts");
    uint8_t bytes[kCounterNoticeSize];
    std::memcpy(bytes, data->lpData, sizeof bytes);
    const AttackCounts lastReceived = {m_nArpCountReceived, m_nOutgoingCountReceived,
                                       m_nIpConflictCountReceived};
    const AttackCounts received = ReadCounterNotice(bytes);
    const CounterNotice notice = DecideCounterNotice(lastReceived, received, m_nEventKind);
    m_nEventKind = notice.eventKind;
    SetCounts(received);

    if (notice.repaintsPicture) {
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
    ArpLogList records;
    std::wstring path;
    if (ModuleRelativePath(*m_services.module, kArpLogRelativePath, path))
        ReadArpLog(records, path.c_str());
    SetCounts(CountLogRecords(records));

    if (startRepaintTimer) SetTimer(kTimerRepaintCounters, kRepaintCountersMs);
}
