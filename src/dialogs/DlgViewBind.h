// The local binding status (本地IP绑定状态): the IPBindData table of the
// settings, read only: how many adapters are protected and, per adapter,
// its own address and MAC and the bound gateway's.
//
//     CDlgViewBind dlg(module, services);
//     dlg.SetSettings(&m_settings);
//     dlg.DoModal(m_hWnd);
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "dialogs/ListViewBindIPMac.h"
#include "dialogs/DetailListHost.h"
#include "dialogs/DialogServices.h"
#include "dialogs/PopupDlgBase.h"
#include "res/resource.h"
#include "settings/ProtectionSettings.h"

class CDlgViewBind : public CMyPopupDlgBase<CDlgViewBind>,
                   public CDetailListDialog<CDlgViewBind, CListViewBindIPMac> {
public:
    enum { IDD = IDD_VIEW_BIND };
    static constexpr int kWidth = 558;
    static constexpr int kHeight = 330;

    CDlgViewBind(ModuleContext& module, const DialogServices& services);

    // The page's settings; without them nothing is loaded.
    void SetSettings(ProtectionSettings* settings) { m_settings = settings; }

    int GetAdapterCount() const { return m_nAdapterCount; }

    BEGIN_MSG_MAP(CDlgViewBind)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_ID_HANDLER(IDC_BTN_OK, OnOk)
        CHAIN_MSG_MAP((CDetailListDialog<CDlgViewBind, CListViewBindIPMac>))
        CHAIN_MSG_MAP(CMyPopupDlgBase<CDlgViewBind>)
    END_MSG_MAP()

    // The frame, then the adapter count line.
    void DoPaint(HDC dc) override;
    // Timer 100: the table from a fresh read of the settings.
    void LoadPopupData() override;

private:
    LRESULT OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnOk(WORD, WORD, HWND, BOOL&);

    ProtectionSettings* m_settings = nullptr;
    int m_nAdapterCount = 0;
};
