#include "dialogs/DlgLog.h"

#include <cstring>
#include <ctime>
#include <memory>

#include "controls/SkinRes.h"
#include "dialogs/LogTimeText.h"
#include "dialogs/MessageBox.h"
#include "frame/HostLink.h"
#include "toolkit/Module.h"

namespace {

// Where the footer buttons sit, from the client's right edge.
constexpr int kClearButtonFromRight = 230;
constexpr int kRefreshButtonFromRight = 90;

// The texts of the four known kinds, from the string table.
void LoadKindTexts(std::wstring (&texts)[CLogRowSource::kKnownKinds])
{
    for (int i = 0; i < CLogRowSource::kKnownKinds; ++i)
        texts[i] = toolkit::LoadResourceString(IDS_LOG_KIND_ARP_IN + i);
}

std::wstring Text(UINT id)
{
    return toolkit::LoadResourceString(id);
}

}  // namespace

CDlgLog::CDlgLog(ModuleContext& module, const DialogServices& services, LoadStepObserver observer)
    : CMyPopupDlgBase(module), m_services(services), m_loadStepObserver(observer)
{
    m_list.SetClock(services.clock);
    SetPopupTimers(PopupTimers::LoadAndClosingWatch);
    // Newest first until the user picks another order; every column sorts.
    m_sort = {0, false, CListViewLog::kColumnCount - 1};
}

void CDlgLog::NoteLoadStep(const char* step) const
{
    if (m_loadStepObserver) m_loadStepObserver(step);
}

LRESULT CDlgLog::OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    UseStandardFrame(kWidth, kHeight);
    CMyPopupDlgBase::OnInitDialog(uMsg, wParam, lParam, bHandled);
    SetWindowText(Text(IDS_LOG_CAPTION));
    if (!ModuleRelativePath(PopupModule(), kArpLogRelativePath, m_strLogPath)) m_strLogPath.clear();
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
            m_services.host.SendHostCommand(kCmdUpdateLog, 0);
            ArpLogList records;
            ReadArpLog(records, m_strLogPath.empty() ? nullptr : m_strLogPath.c_str());
            NoteLoadStep("read");
            if (!records.empty()) {
                // The rows keep the records.
                CDVListView::RowVector rows =
                    MakeRows(std::move(records), StartOfLocalDay(_time64(nullptr)));
                NoteLoadStep("rows");
                m_list.AddRows(rows);
                NoteLoadStep("append");
            }
        }
        SortByCurrentOrder(m_list, m_sort);
        NoteLoadStep("sort");
    }
    NoteLoadStep("shown");
    UpdateClearButton();
}

// The rows share the records; a row makes its texts, but for the kind, from
// its record as they are first shown, compared or sorted by, so that a load
// of many records costs little more than the rows of its first screen.
CDVListView::RowVector CDlgLog::MakeRows(ArpLogList records, int64_t startOfToday)
{
    std::wstring kinds[CLogRowSource::kKnownKinds];
    LoadKindTexts(kinds);
    const auto source = std::make_shared<CLogRowSource>(std::move(records), startOfToday, kinds);
    CDVListView::RowVector rows;
    rows.reserve(source->Records().size());
    for (const ArpLogRecord& record : source->Records())
        rows.push_back(std::make_unique<_LVITEM_LOG>(source, record));
    return rows;
}

void CDlgLog::UpdateClearButton()
{
    if (m_btnClearLog.IsWindow()) m_btnClearLog.EnableWindow(m_list.GetRowCount() > 0);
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
    if (ShowMessageBox(PopupModule(), m_hWnd, title, Text(IDS_CLEAR_LOG_QUESTION),
                       Text(IDS_CLEAR_LOG_QUESTION_DETAIL),
                       MSGF_OK | MSGF_CANCEL | MSGF_ICON_QUESTION) != kMsgResultOk)
        return 1;
    if (m_pSettings &&
        m_services.host.SendHostCommand(kCmdClearLog, 0, HostSendOrigin::kUser) != 0) {
        m_bLogCleared = true;
        {
            CDVListView::UpdateScope update(m_list);
            m_list.DeleteAllRows();
        }
        UpdateClearButton();
    } else {
        ShowMessageBox(PopupModule(), m_hWnd, title, Text(IDS_CLEAR_LOG_FAILED),
                       Text(IDS_CLEAR_LOG_FAILED_DETAIL), MSGF_OK | MSGF_ICON_WARNING);
    }
    return 1;
}
