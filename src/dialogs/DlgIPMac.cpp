/*
 * Shows address and MAC pairs as rows that can be ticked, and passes changes on to the monitor.
 * LoadPopupData fills the rows from m_settings; after that OnAdd and OnDelete edit the rows in
 * place and send each change through m_services.host, without loading again. Every path that
 * changes rows or ticks ends in UpdateDeleteButton, which works out the button's state from the
 * rows alone.
 */
#include "dialogs/DlgIPMac.h"

#include <cstring>
#include <iterator>
#include <memory>

#include "controls/SkinRes.h"
#include "dialogs/DialogText.h"
#include "dialogs/DlgIPMACAdd.h"
#include "frame/HostLink.h"
#include "toolkit/Module.h"

namespace {

constexpr POINT kSummaryAt = {10, 39};
// Indexed together with the buttons array in OnInitDialog, so both must keep the same order.
constexpr int kButtonLefts[] = {120, 240, 356};  // 添加网关, 添加DNS, 删除

}  // namespace

CDlgIPMac::CDlgIPMac(ModuleContext& module, const DialogServices& services)
    : CMyPopupDlgBase(module), m_services(services)
{
    m_list.SetClock(services.clock);
    SetPopupTimers(PopupTimers::LoadAndClosingWatch);
}

LRESULT CDlgIPMac::OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    UseStandardFrame(kWidth, kHeight);
    // The message map stops at this handler while bHandled stays TRUE, so the base class sees
    // WM_INITDIALOG only through this call.
    CMyPopupDlgBase::OnInitDialog(uMsg, wParam, lParam, bHandled);
    SetWindowText(toolkit::LoadResourceString(IDS_IPMAC_CAPTION));
    SetUpList();

    RECT client = {};
    GetClientRect(&client);
    const struct {
        CNorvakButton& button;
        int id;
    } buttons[] = {
        {m_btnAddGateway, IDC_BTN_ADD},
        {m_btnAddDns, IDC_BTN_ADD_DNS},
        {m_btnDelete, IDC_BTN_DELETE},
    };
    for (size_t i = 0; i < std::size(buttons); ++i) {
        if (SkinPushButton(buttons[i].button, GetDlgItem(buttons[i].id)))
            buttons[i].button.SetWindowPos(nullptr, kButtonLefts[i],
                                           client.bottom - kPopupButtonFromBottom, 0, 0,
                                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    UpdateDeleteButton();
    return TRUE;
}

void CDlgIPMac::DoPaint(HDC dc)
{
    CMyPopupDlgBase::DoPaint(dc);
    DrawDialogLineAt(dc, m_hWnd, toolkit::LoadResourceString(IDS_IPMAC_SUMMARY), kSummaryAt.x,
                     kSummaryAt.y, GetSkinRes().font12);
}

void CDlgIPMac::LoadPopupData()
{
    {
        // The inner block ends the update scope before Invalidate below, so the repaint is
        // requested once the batch of row changes is over.
        CDVListView::UpdateScope update(m_list);
        m_list.DeleteAllRows();
        if (m_settings) {
            ReloadProtectionSettings(*m_settings);
            for (int32_t i = 0; i < m_settings->CntIPMAC && m_settings->IPMACData; ++i) {
                const GuardedAddressRecord& record = m_settings->IPMACData[i];
                // Going through PutAddressPair keeps one row per address: if the table holds the
                // same ip twice with different MACs, the later record's MAC wins.
                PutAddressPair(record.ip, record.mac);
            }
        }
        SortByCurrentOrder(m_list, m_sort);
    }
    m_list.Invalidate();
    UpdateDeleteButton();
}

void CDlgIPMac::PutAddressPair(uint32_t address, const uint8_t (&mac)[6])
{
    for (int i = 0, count = m_list.GetRowCount(); i < count; ++i) {
        auto* row = static_cast<_LVITEM_IPMAC*>(m_list.GetRowData(i));
        if (row && row->m_nAddress == address) {
            row->SetMac(mac);
            return;
        }
    }
    auto row = std::make_unique<_LVITEM_IPMAC>(address, mac);
    // The list takes over the row only when AddRow returns an index; on a negative result the
    // unique_ptr still frees it.
    if (m_list.AddRow(row.get()) >= 0) row.release();
}

// Requires m_settings to be set, which OnAdd checks first. The reload makes the comparison run
// against current settings, not those from the last load.
bool CDlgIPMac::IsListed(const GuardedAddressRecord& record)
{
    ReloadProtectionSettings(*m_settings);
    for (int32_t i = 0; i < m_settings->CntIPMAC && m_settings->IPMACData; ++i) {
        const GuardedAddressRecord& listed = m_settings->IPMACData[i];
        // The pair is its MAC and its address; whatever the service left in
        // the padding bytes does not make it another pair.
        if (listed.ip == record.ip && std::memcmp(listed.mac, record.mac, sizeof record.mac) == 0)
            return true;
    }
    return false;
}

// 添加网关 and 添加DNS: an entry confirmed in the add dialog goes to the
// monitor unless the settings list it already, then into the list.
LRESULT CDlgIPMac::OnAdd(WORD, WORD wID, HWND, BOOL&)
{
    CDlgIPMACAdd add(PopupModule(), m_services, m_settings, wID != IDC_BTN_ADD_DNS);
    // The page's closing event also ends the add dialog with 1, but
    // without a confirmed entry: nothing is added then.
    if (add.DoModal(m_hWnd) != CDlgIPMACAdd::kResultAdded || !add.IsConfirmed()) return 1;
    const GuardedAddressRecord& record = add.GetResult();
    if (m_settings) {
        // Only an exact pair counts as listed. A known address with a new MAC passes this test, is
        // sent to the monitor, and then replaces the MAC in its existing row.
        if (IsListed(record)) {
            ShowDialogNotice(PopupModule(), m_hWnd, IDS_ADDRESS_LISTED, IDS_ADDRESS_LISTED_DETAIL,
                             kNoticeWarning);
            return 1;
        }
        m_services.host.SendHostData(kDataAddGuardedAddress, &record, sizeof record,
                                     HostSendOrigin::kUser);
    }
    {
        CDVListView::UpdateScope update(m_list);
        PutAddressPair(record.ip, record.mac);
        SortByCurrentOrder(m_list, m_sort);
    }
    m_list.Invalidate();
    UpdateDeleteButton();
    return 1;
}

// 删除: every ticked row leaves the list; the monitor hears of each one.
LRESULT CDlgIPMac::OnDelete(WORD, WORD, HWND, BOOL&)
{
    {
        CDVListView::UpdateScope update(m_list);
        // Runs from the last row down because DeleteRow shifts the rows after it. With rows 1 and
        // 2 ticked, a forward loop would delete 1, find old row 2 at index 1 and step past it.
        for (int i = m_list.GetRowCount() - 1; i >= 0; --i) {
            auto* row = static_cast<_LVITEM_IPMAC*>(m_list.GetRowData(i));
            if (!row || !row->m_nTicked) continue;
            // The whole struct is sent, so it starts zeroed and whatever is not filled below goes
            // out as zero.
            GuardedAddressRecord record = {};
            std::memcpy(record.mac, row->m_mac, sizeof record.mac);
            record.ip = row->m_nAddress;
            m_services.host.SendHostData(kDataRemoveGuardedAddress, &record, sizeof record,
                                         HostSendOrigin::kUser);
            m_list.DeleteRow(i);
        }
    }
    m_list.Invalidate();
    UpdateDeleteButton();
    return 1;
}

void CDlgIPMac::UpdateDeleteButton()
{
    bool anyTicked = false;
    for (int i = 0, count = m_list.GetRowCount(); i < count && !anyTicked; ++i) {
        auto* row = static_cast<_LVITEM_IPMAC*>(m_list.GetRowData(i));
        // The loop stops at the first ticked row; an empty list leaves the flag false and the
        // button disabled.
        anyTicked = row && row->m_nTicked;
    }
    ::EnableWindow(GetDlgItem(IDC_BTN_DELETE), anyTicked);
}

// A click on a row's check box ticks or unticks it.
LRESULT CDlgIPMac::OnListClick(int, LPNMHDR pnmh, BOOL&)
{
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(pnmh);
    const POINT at = click->ptAction;
    // The notification carries a negative iItem when the click hit no item, so the row is then
    // looked up from the point.
    const int item = click->iItem >= 0 ? click->iItem : m_list.HitTestRow(at.x, at.y);
    if (item < 0) return 0;
    auto* row = static_cast<_LVITEM_IPMAC*>(m_list.GetRowData(item));
    const RECT cell = m_list.GetCellRect(item, CListViewIPMac::kCheckBoxColumn);
    if (!row || !::PtInRect(&cell, at) || !::PtInRect(&row->m_rcCheckBox, at)) return 0;
    row->m_nTicked = !row->m_nTicked;
    m_list.InvalidateRect(&row->m_rcCheckBox, TRUE);
    UpdateDeleteButton();
    return 0;
}
