// The add dialog of the guarded address list (添加网关 or 添加DNS): an IPv4
// address and its MAC address, typed in or found by the monitor. The
// monitor answers a search later with WM_COPYDATA 313 (the pair found,
// address 0 for none) or 314 (the search failed), sent to this window.
//
//     CDlgIPMACAdd add(module, services, m_settings, true);  // gateway mode
//     if (add.DoModal(m_hWnd) == CDlgIPMACAdd::kResultAdded && add.IsConfirmed())
//         Use(add.GetResult());
//
// The page's closing event also ends the dialog with 1, but then nothing
// was confirmed: IsConfirmed() holds only after a valid 确定.
#pragma once

#include <windows.h>

#include <cstdint>

#include "dialogs/DialogServices.h"
#include "dialogs/PopupDlgBase.h"
#include "protocol/MonitorSearch.h"
#include "res/resource.h"
#include "settings/ProtectionSettings.h"
#include "toolkit/Handle.h"

class CDlgShowMsgCommon;
class NetworkSystem;

class CDlgIPMACAdd : public CMyPopupDlgBase<CDlgIPMACAdd> {
public:
    enum { IDD = IDD_IPMAC_ADD };
    static constexpr int kWidth = 384;
    static constexpr int kHeight = 250;
    static constexpr int kResultAdded = 1;
    static constexpr int kResultCancelled = 2;
    static constexpr UINT_PTR kLookupTimer = 201;      // counts the seconds of a 自动获取 search
    static constexpr UINT kLookupTickMs = 1000;
    static constexpr int kLookupLimitSeconds = 30;     // the wait box closes on the tick above this
    static constexpr DWORD kPairClickIntervalMs = 1000; // repeated 获取 clicks closer than this do nothing
    static constexpr int kMacTextLength = 20;          // UTF-16 units, terminating zero included
    static constexpr size_t kMacTextValidLength = 17;  // "00-50-56-C0-00-08"

    // Which search the answer belongs to.
    enum LookupKind { kLookupPair = 0, kLookupTypedAddress = 1 };

    CDlgIPMACAdd(ModuleContext& module, const DialogServices& services,
                 ProtectionSettings* settings, bool gatewayMode);
    ~CDlgIPMACAdd() override;

    // Whether a valid 确定 ended the dialog; only then GetResult() holds an entry.
    bool IsConfirmed() const { return m_bConfirmed; }
    // The entry: zeroed until a valid 确定 fills it.
    const GuardedAddressRecord& GetResult() const { return m_result; }
    bool IsGatewayMode() const { return m_bGatewayMode; }

    // Where the DNS server in the local network is looked up: the system's
    // unless another is set. Not owned.
    void SetNetworkSystem(NetworkSystem* system) { m_network = system; }

    BEGIN_MSG_MAP(CDlgIPMACAdd)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_COPYDATA, OnCopyData)
        MESSAGE_HANDLER(WM_TIMER, OnTimer)
        MESSAGE_HANDLER(WM_SYSCOMMAND, OnSysCommand)
        MESSAGE_HANDLER(WM_CLOSE, OnClose)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        COMMAND_ID_HANDLER(IDC_BTN_CLOSE, OnCancel)
        COMMAND_ID_HANDLER(IDC_BTN_CANCEL, OnCancel)
        COMMAND_ID_HANDLER(IDC_BTN_OK, OnOk)
        COMMAND_ID_HANDLER(IDC_BTN_LOOKUP_MAC, OnLookupMac)
        COMMAND_ID_HANDLER(IDC_BTN_LOOKUP_PAIR, OnLookupPair)
        CHAIN_MSG_MAP(CMyPopupDlgBase<CDlgIPMACAdd>)
    END_MSG_MAP()

    // The frame, then the prompt, the two field labels, the MAC format and the note.
    void DoPaint(HDC dc) override;

private:
    LRESULT OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnCopyData(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnTimer(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
    LRESULT OnOk(WORD, WORD, HWND, BOOL&);
    LRESULT OnLookupMac(WORD, WORD, HWND, BOOL&);
    LRESULT OnLookupPair(WORD, WORD, HWND, BOOL&);

    void SetUpButtons();
    // Ends the dialog; answers that come later are ignored.
    void Finish(int result);
    // Sends the search request for ip (network order, 0: the default gateway).
    void RequestSearch(uint32_t ip);
    void TakeAnswer(const GuardedAddressRecord& answer);
    void ReportSearchFailure();
    void CloseWaitBox();
    // The four fields of the address control in host order; false unless all are filled.
    bool GetTypedAddress(DWORD& hostOrder);

    DialogServices m_services;
    ProtectionSettings* m_settings;
    bool m_bGatewayMode;
    GuardedAddressRecord m_result = {};
    bool m_bConfirmed = false;
    bool m_bEnded = false;
    wchar_t m_szMac[kMacTextLength] = {};
    CNorvakButton m_btnLookupMac;   // 1804 自动获取
    CNorvakButton m_btnLookupPair;  // 1805 获取网关IP/MAC or 获取DNS-IP/MAC
    CNorvakButton m_btnCancel;      // 1502 取消
    LookupKind m_nLookupKind = kLookupPair;
    ULONGLONG m_lastPairClickMs = 0;  // this dialog's last click on 1805, on the dialog's clock
    bool m_bFound = false;
    bool m_bFailed = false;
    bool m_bReportingFailure = false;  // a failure notice is on screen
    int m_nSeconds = 0;             // whole seconds of the running 自动获取 search
    ULONGLONG m_lookupStartMs = 0;  // when it began, on the dialog's clock
    CDlgShowMsgCommon* m_pWaitBox = nullptr;  // the open wait box of a 自动获取 search
    UniqueHandle m_hLookupGate;  // auto-reset, signalled: one 自动获取 search at a time
    NetworkSystem* m_network = nullptr;
};
