// The guarded gateway and DNS address list (添加保护网关IP/MAC): the
// IPMACData table of the settings with a check box per row, additions
// through the add dialog and removal of the ticked rows. The list changes
// the settings only through the monitor (308 adds, 309 removes).
//
//     CDlgIPMac dlg(module, services);
//     dlg.SetSettings(&m_settings);
//     dlg.DoModal(m_hWnd);
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "dialogs/ListViewIPMac.h"
#include "dialogs/DetailListHost.h"
#include "dialogs/DialogServices.h"
#include "dialogs/PopupDlgBase.h"
#include "res/resource.h"
#include "settings/ProtectionSettings.h"

class CDlgIPMac : public CMyPopupDlgBase<CDlgIPMac>,
                public CDetailListDialog<CDlgIPMac, CListViewIPMac> {
public:
    enum { IDD = IDD_IPMAC };
    static constexpr int kWidth = 558;
    static constexpr int kHeight = 330;

    CDlgIPMac(ModuleContext& module, const DialogServices& services);

    // The page's settings; without them nothing is loaded and nothing is added.
    void SetSettings(ProtectionSettings* settings) { m_settings = settings; }

    BEGIN_MSG_MAP(CDlgIPMac)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        NOTIFY_HANDLER(IDC_LIST, NM_CLICK, OnListClick)
        COMMAND_ID_HANDLER(IDC_BTN_ADD, OnAdd)
        COMMAND_ID_HANDLER(IDC_BTN_ADD_DNS, OnAdd)
        COMMAND_ID_HANDLER(IDC_BTN_DELETE, OnDelete)
        CHAIN_MSG_MAP((CDetailListDialog<CDlgIPMac, CListViewIPMac>))
        CHAIN_MSG_MAP(CMyPopupDlgBase<CDlgIPMac>)
    END_MSG_MAP()

    // The frame, then the line above the list.
    void DoPaint(HDC dc) override;
    // Timer 100: the list from a fresh read of the settings.
    void LoadPopupData() override;

private:
    LRESULT OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnListClick(int idCtrl, LPNMHDR pnmh, BOOL& bHandled);
    LRESULT OnAdd(WORD, WORD wID, HWND, BOOL&);
    LRESULT OnDelete(WORD, WORD, HWND, BOOL&);

    // Replaces the MAC of the row with the same address, or appends an unticked row.
    void PutAddressPair(uint32_t address, const uint8_t (&mac)[6]);
    // Whether the settings file lists exactly this record already.
    bool IsListed(const GuardedAddressRecord& record);
    void UpdateDeleteButton();

    ProtectionSettings* m_settings = nullptr;
    DialogServices m_services;
    CNorvakButton m_btnAddGateway;  // 1712 添加网关
    CNorvakButton m_btnAddDns;      // 1078 添加DNS
    CNorvakButton m_btnDelete;      // 1713 删除
};
