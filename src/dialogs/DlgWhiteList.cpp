#include "dialogs/DlgWhiteList.h"

#include <shlwapi.h>

#include <ctime>
#include <cwchar>
#include <memory>

#include "dialogs/DlgWhiteListAdd.h"
#include "frame/HostLink.h"
#include "system/ProgramIdentity.h"
#include "toolkit/Module.h"

namespace {

// The footer buttons; the list fills the window between the caption band
// and the footer.
constexpr int kAddButtonLeft = 120;
constexpr int kDeleteButtonLeft = 240;
constexpr int kCloseWindowButtonLeft = 356;

constexpr int kProgramIconSize = 32;
constexpr size_t kFileDescriptionCapacity = 200;  // UTF-16 units; a longer one is cut
constexpr wchar_t kUnconvertibleTime[] = L"1970-1-1 00:00:00";

// The add time in local time; a time the system cannot convert shows the
// start of the epoch.
std::wstring FormatAddTime(int64_t addTime)
{
    const __time64_t time = addTime;
    struct tm local = {};
    wchar_t text[32] = {};
    if (_localtime64_s(&local, &time) != 0 ||
        std::wcsftime(text, sizeof text / sizeof text[0], L"%Y-%m-%d %H:%M:%S", &local) == 0)
        return kUnconvertibleTime;
    return text;
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

CDlgWhiteList::CDlgWhiteList(ModuleContext& module, const DialogServices& services)
    : CMyPopupDlgBase(module), m_services(services)
{
    m_list.SetClock(services.clock);
    SetPopupTimers(PopupTimers::LoadAndClosingWatch);
    // The file's order until a header click; the check-box column sorts
    // ticked rows first on its first click.
    m_sort = {kNoSortColumn, true, CListViewWhiteList::kColumnCount - 1,
              CCheckBoxListView::kCheckBoxColumn};
    if (!ModuleRelativePath(module, kWhitelistRelativePath, m_strFilePath)) m_strFilePath.clear();
}

LRESULT CDlgWhiteList::OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    UseStandardFrame(kWidth, kHeight);
    CMyPopupDlgBase::OnInitDialog(uMsg, wParam, lParam, bHandled);
    SetWindowText(toolkit::LoadResourceString(IDS_WHITELIST_CAPTION));

    SetUpList(kDetailListTopUnderCaption);
    RECT client = {};
    GetClientRect(&client);
    const int buttonTop = client.bottom - kPopupButtonFromBottom;
    SkinPushButtonAt(m_btnAdd, GetDlgItem(IDC_BTN_ADD), kAddButtonLeft, buttonTop);
    SkinPushButtonAt(m_btnDelete, GetDlgItem(IDC_BTN_DELETE), kDeleteButtonLeft, buttonTop);
    SkinPushButtonAt(m_btnOK, GetDlgItem(IDC_BTN_OK), kCloseWindowButtonLeft, buttonTop);
    UpdateDeleteButton();
    return TRUE;
}

void CDlgWhiteList::LoadPopupData()
{
    if (!m_list.IsWindow()) return;
    {
        CDVListView::UpdateScope update(m_list);
        m_list.DeleteAllRows();
        if (m_pSettings && ReadRecords()) {
            for (const WhitelistRecord& record : m_records)
                AddEntryRow(record.addTime, record.path.value_or(std::wstring()),
                            record.description.value_or(std::wstring()));
        }
        m_records.clear();
        SortByCurrentOrder(m_list, m_sort);
    }
    UpdateDeleteButton();
}

bool CDlgWhiteList::ReadRecords()
{
    m_services.host.SendHostCommand(kCmdUpdateWhitelist, 0);
    m_records.clear();
    return !m_strFilePath.empty() && ReadWhitelist(m_records, m_strFilePath.c_str());
}

void CDlgWhiteList::AddEntryRow(int64_t addTime, const std::wstring& path,
                                const std::wstring& description)
{
    auto row = std::make_unique<_LVITEM_WHITELIST>(addTime, path, description);
    row->m_strTime = FormatAddTime(addTime);
    // A program that is gone shows the generic program icon and no description.
    const bool exists = !path.empty() && ::PathFileExistsW(path.c_str());
    if (exists) {
        wchar_t fileDescription[kFileDescriptionCapacity] = {};
        if (GetFileDescription(path.c_str(), fileDescription, kFileDescriptionCapacity))
            row->m_strFileDescription = fileDescription;
    }
    row->SetIcon(GetProgramIcon(exists ? path.c_str() : L"", kProgramIconSize,
                                PopupModule().instance, IDI_PROGRAM));
    row->m_nCreationIndex = m_nNextCreationIndex++;
    if (m_list.AddRow(row.get()) >= 0) row.release();
}

void CDlgWhiteList::UpdateDeleteButton()
{
    bool anyTicked = false;
    if (m_list.IsWindow()) {
        for (int i = 0, count = m_list.GetRowCount(); i < count && !anyTicked; ++i) {
            const auto* row = dynamic_cast<const _LVITEM_WHITELIST*>(m_list.GetRowData(i));
            anyTicked = row && row->m_nTicked;
        }
    }
    ::EnableWindow(GetDlgItem(IDC_BTN_DELETE), anyTicked);
}

// A click on a row's check box ticks or unticks the row.
LRESULT CDlgWhiteList::OnListClick(int, LPNMHDR header, BOOL&)
{
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
    const POINT at = click->ptAction;
    const int item = m_list.HitTestRow(at.x, at.y);
    if (item < 0) return 0;
    auto* row = dynamic_cast<_LVITEM_WHITELIST*>(m_list.GetRowData(item));
    const RECT cell = m_list.GetCellRect(item, CCheckBoxListView::kCheckBoxColumn);
    if (!row || !::PtInRect(&cell, at) || !::PtInRect(&row->m_rcCheckBox, at)) return 0;
    row->m_nTicked = !row->m_nTicked;
    m_list.InvalidateRect(&row->m_rcCheckBox, FALSE);
    UpdateDeleteButton();
    return 0;
}

// 添加: a program the whitelist does not hold yet goes to the monitor and
// into the list. An add dialog that the page's closing event ended has
// nothing to add.
LRESULT CDlgWhiteList::OnAdd(WORD, WORD, HWND, BOOL&)
{
    CDlgWhiteListAdd add(PopupModule());
    if (add.DoModal(m_hWnd) != CDlgWhiteListAdd::kResultConfirmed || !add.IsConfirmed())
        return 1;
    const std::wstring path = add.GetPath();
    const std::wstring description = add.GetDescription();
    if (m_pSettings) {
        bool listed = false;
        if (ReadRecords()) {
            for (const WhitelistRecord& record : m_records)
                listed = listed || (record.path && SamePath(*record.path, path));
        }
        m_records.clear();
        if (listed) {
            ShowWhitelistNotice(PopupModule(), m_hWnd, IDS_PROGRAM_LISTED,
                                IDS_PROGRAM_LISTED_DETAIL);
            return 1;
        }
        const int64_t addTime = _time64(nullptr);
        const std::vector<uint8_t> block = BuildWhitelistAddBlock(addTime, path, description);
        m_services.host.SendHostData(kDataAddWhitelistEntry, block.data(), block.size(),
                                     HostSendOrigin::kUser);
        AddEntryRow(addTime, path, description);
    }
    {
        CDVListView::UpdateScope update(m_list);
        SortByCurrentOrder(m_list, m_sort);
    }
    UpdateDeleteButton();
    return 1;
}

// 删除: every ticked row leaves the list, and the monitor is told to drop
// its entry; the file is not read again.
LRESULT CDlgWhiteList::OnDelete(WORD, WORD, HWND, BOOL&)
{
    {
        CDVListView::UpdateScope update(m_list);
        for (int i = m_list.GetRowCount() - 1; i >= 0; --i) {
            const auto* row = dynamic_cast<const _LVITEM_WHITELIST*>(m_list.GetRowData(i));
            if (!row || !row->m_nTicked || !m_pSettings) continue;
            m_services.host.SendHostCommand(
                kCmdRemoveWhitelistEntry,
                static_cast<int32_t>(static_cast<uint32_t>(row->m_nAddTime)),
                HostSendOrigin::kUser);
            m_list.DeleteRow(i);
        }
    }
    UpdateDeleteButton();
    return 1;
}

LRESULT CDlgWhiteList::OnCloseWindow(WORD, WORD, HWND, BOOL&)
{
    EndPopup(kPopupResultClosed);
    return 1;
}
