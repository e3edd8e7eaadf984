/*
 * Lists the bound address pairs from the settings and paints their number in a line above the
 * list. LoadPopupData stores that number in m_nAdapterCount and invalidates the line, and DoPaint
 * formats it on each paint. Until the first load the line shows 0.
 */
#include "dialogs/DlgViewBind.h"

#include <cwchar>
#include <iterator>
#include <memory>

#include "controls/SkinRes.h"
#include "dialogs/DialogText.h"
#include "settings/AddressText.h"
#include "toolkit/Module.h"

namespace {

constexpr POINT kSummaryAt = {10, 39};
constexpr int kSummaryBandTop = 33;  // repainted when the adapter count changes
constexpr int kSummaryBandBottom = 63;

// The gateway's address with the suffix (网关), also for a DNS server.
std::wstring GatewayText(uint32_t address)
{
    return FormatIpAddress(address) + L" " + toolkit::LoadResourceString(IDS_GATEWAY_SUFFIX);
}

}  // namespace

CDlgViewBind::CDlgViewBind(ModuleContext& module, const DialogServices& services)
    : CMyPopupDlgBase(module)
{
    m_list.SetClock(services.clock);
    SetPopupTimers(PopupTimers::LoadAndClosingWatch);
}

LRESULT CDlgViewBind::OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    UseStandardFrame(kWidth, kHeight);
    CMyPopupDlgBase::OnInitDialog(uMsg, wParam, lParam, bHandled);
    SetWindowText(toolkit::LoadResourceString(IDS_VIEW_BIND_CAPTION));
    SetUpOkButton();
    SetUpList();
    return TRUE;
}

void CDlgViewBind::DoPaint(HDC dc)
{
    CMyPopupDlgBase::DoPaint(dc);
    // The summary names the count with its one %d.
    const std::wstring format = toolkit::LoadResourceString(IDS_VIEW_BIND_SUMMARY);
    wchar_t text[512] = {};
    // The size argument limits the output to 511 characters and the terminator.
    std::swprintf(text, std::size(text), format.c_str(), m_nAdapterCount);
    DrawDialogLineAt(dc, m_hWnd, text, kSummaryAt.x, kSummaryAt.y, GetSkinRes().font12);
}

void CDlgViewBind::LoadPopupData()
{
    {
        CDVListView::UpdateScope update(m_list);
        m_list.DeleteAllRows();
        if (m_settings) {
            ReloadProtectionSettings(*m_settings);
            // A null table counts as no adapters whatever CntIPBind says: with CntIPBind 3 and no
            // data, the count is 0, so the loop never indexes null and the summary agrees with the
            // empty list.
            m_nAdapterCount = m_settings->IPBindData ? m_settings->CntIPBind : 0;
            for (int32_t i = 0; i < m_nAdapterCount; ++i) {
                const BindStatusRecord& record = m_settings->IPBindData[i];
                auto row = std::make_unique<_LVITEM_BINDIPMAC>(
                    FormatIpAddress(record.localIp), FormatMacAddress(record.localMac),
                    GatewayText(record.gatewayIp), FormatMacAddress(record.gatewayMac));
                // Ownership passes to the list only if the row was added; otherwise the unique_ptr
                // frees it.
                if (m_list.AddRow(row.get()) >= 0) row.release();
            }
        }
        SortByCurrentOrder(m_list, m_sort);
    }
    m_list.Invalidate();
    RECT client = {};
    GetClientRect(&client);
    // The summary is painted on the dialog, not in the list, so it needs its own repaint. The band
    // is 30 pixels high and contains the text's top at y 39.
    const RECT band = {0, kSummaryBandTop, client.right, kSummaryBandBottom};
    InvalidateRect(&band, TRUE);
}

LRESULT CDlgViewBind::OnOk(WORD, WORD, HWND, BOOL&)
{
    EndPopup(kPopupResultClosed);
    return 1;
}
