#include "dialogs/DlgLog.h"

#include <cstring>
#include <ctime>
#include <memory>

#include "controls/SkinRes.h"
#include "dialogs/LogTimeText.h"
#include "dialogs/MessageBox.h"
#include "frame/HostLink.h"
#include "frame/ModuleState.h"
#include "settings/AddressText.h"
#include "toolkit/Module.h"

namespace {

// Where the footer buttons sit, from the client's right edge.
constexpr int kClearButtonFromRight = 230;
constexpr int kRefreshButtonFromRight = 90;

// The texts of the four known kinds; any other kind has none.
class KindTexts {
public:
    KindTexts()
    {
        for (uint32_t kind = kArpLogKindArpInbound; kind <= kArpLogKindDnsSpoofing; ++kind)
            m_texts[kind - 1] =
                toolkit::LoadResourceString(IDS_LOG_KIND_ARP_IN + (kind - kArpLogKindArpInbound));
    }
    const std::wstring& For(uint32_t kind) const
    {
        if (kind < kArpLogKindArpInbound || kind > kArpLogKindDnsSpoofing) return m_none;
        return m_texts[kind - 1];
    }

private:
    std::wstring m_texts[4];
    std::wstring m_none;
};

std::wstring Text(UINT id)
{
    return toolkit::LoadResourceString(id);
}

CDlgLog::LoadStepObserver g_loadStepObserver = nullptr;

void NoteLoadStep(const char* step)
{
    if (g_loadStepObserver) g_loadStepObserver(step);
}

}  // namespace

CDlgLog::CDlgLog()
{
    SetPopupTimers(PopupTimers::LoadAndClosingWatch);
    // Newest first until the user picks another order; every column sorts.
    m_sort = {0, false, CListViewLog::kColumnCount - 1};
}

void CDlgLog::SetLoadStepObserver(LoadStepObserver observer)
{
    g_loadStepObserver = observer;
}

LRESULT CDlgLog::OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    UseStandardFrame(kWidth, kHeight);
    CMyPopupDlgBase::OnInitDialog(uMsg, wParam, lParam, bHandled);
    SetWindowText(Text(IDS_LOG_CAPTION));
    if (!ModuleRelativePath(kArpLogRelativePath, m_strLogPath)) m_strLogPath.clear();
    SetUpList(kDetailListTopUnderCaption);
    SetUpButtons();
    UpdateClearButton();
    return TRUE;
}

void CDlgLog::SetUpButtons()
{
    RECT client = {};
    GetClientRect(&client);
    const int top = client.bottom - kPopupButtonFromBottom;
    if (SkinPushButton(m_btnClearLog, GetDlgItem(IDC_BTN_CLEAR_LOG), GetSkinRes().ilButton120))
        m_btnClearLog.SetWindowPos(nullptr, client.right - kClearButtonFromRight, top, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (SkinPushButton(m_btnRefresh, GetDlgItem(IDC_BTN_REFRESH)))
        m_btnRefresh.SetWindowPos(nullptr, client.right - kRefreshButtonFromRight, top, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Every load starts from an empty list and asks the monitor first, so the
// list shows what the file holds right now; a file that cannot be read
// (missing, held by the service, damaged) shows as an empty list.
void CDlgLog::LoadLog()
{
    if (!m_list.IsWindow()) return;
    {
        CDVListView::UpdateScope update(m_list);
        NoteLoadStep("start");
        m_list.DeleteAllRows();
        if (m_pSettings) {
            SendHostCommand(kCmdUpdateLog, 0);
            m_records.clear();
            ReadArpLog(m_records, m_strLogPath.empty() ? nullptr : m_strLogPath.c_str());
            NoteLoadStep("read");
            if (!m_records.empty()) {
                auto rows = MakeRows(m_records, StartOfLocalDay(_time64(nullptr)));
                NoteLoadStep("rows");
                AppendRows(std::move(rows));
                NoteLoadStep("append");
            }
        }
        SortByCurrentOrder(m_list, m_sort);
        NoteLoadStep("sort");
    }
    NoteLoadStep("shown");
    UpdateClearButton();
}

std::vector<std::unique_ptr<_LVITEM_LOG>> CDlgLog::MakeRows(const ArpLogList& records,
                                                            int64_t startOfToday)
{
    const KindTexts kinds;
    CLogTimeTexts times(startOfToday);
    std::vector<std::unique_ptr<_LVITEM_LOG>> rows;
    rows.reserve(records.size());
    for (const ArpLogRecord& record : records) {
        uint32_t address = 0;
        std::memcpy(&address, record.address, sizeof address);
        // Counts are unsigned: a folded count past 2^31 stays positive.
        rows.push_back(std::make_unique<_LVITEM_LOG>(
            times.Format(record.time), kinds.For(record.kind),
            FormatIpAddress(address), FormatMacAddress(record.mac),
            record.machineName.value_or(L""), record.program.value_or(L""),
            std::to_wstring(record.count), record.time));
    }
    return rows;
}

// The list owns a row from its append on; a row it refused goes here.
void CDlgLog::AppendRows(std::vector<std::unique_ptr<_LVITEM_LOG>> rows)
{
    for (std::unique_ptr<_LVITEM_LOG>& row : rows)
        if (m_list.AddRow(row.get()) >= 0) row.release();
}

void CDlgLog::UpdateClearButton()
{
    if (m_btnClearLog.IsWindow()) m_btnClearLog.EnableWindow(m_list.GetRowCount() > 0);
}

// The list mix-in deletes the rows and the popup base kills the timers.
LRESULT CDlgLog::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    m_records.clear();
    bHandled = FALSE;
    return 0;
}

LRESULT CDlgLog::OnRefresh(WORD, WORD, HWND, BOOL&)
{
    LoadLog();
    return 1;
}

// The monitor clears every log; the page only forgets the rows once the
// monitor confirmed it.
LRESULT CDlgLog::OnClearLog(WORD, WORD, HWND, BOOL&)
{
    const std::wstring title = Text(IDS_PRODUCT_NAME);
    if (ShowMessageBox(m_hWnd, title, Text(IDS_CLEAR_LOG_QUESTION),
                       Text(IDS_CLEAR_LOG_QUESTION_DETAIL),
                       MSGF_OK | MSGF_CANCEL | MSGF_ICON_QUESTION) != kMsgResultOk)
        return 1;
    if (m_pSettings && SendHostCommand(kCmdClearLog, 0, HostSendOrigin::kUser) != 0) {
        m_bLogCleared = true;
        {
            CDVListView::UpdateScope update(m_list);
            m_list.DeleteAllRows();
        }
        m_records.clear();
        UpdateClearButton();
    } else {
        ShowMessageBox(m_hWnd, title, Text(IDS_CLEAR_LOG_FAILED), Text(IDS_CLEAR_LOG_FAILED_DETAIL),
                       MSGF_OK | MSGF_ICON_WARNING);
    }
    return 1;
}
