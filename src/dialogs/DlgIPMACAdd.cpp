#include "dialogs/DlgIPMACAdd.h"

#include <commctrl.h>

#include <cstring>
#include <cwchar>

#include "controls/SkinRes.h"
#include "dialogs/DialogText.h"
#include "dialogs/MessageBox.h"
#include "frame/HostLink.h"
#include "settings/AddressText.h"
#include "settings/NetworkQueries.h"
#include "system/Trace.h"
#include "toolkit/Module.h"

namespace {

constexpr int kAddressFields = 4;  // IPM_GETADDRESS: all four fields filled
constexpr UINT kWaitBoxFlags = MSGF_CANCEL | MSGF_ICON_QUESTION;
constexpr int kWaitBoxEndResult = 2;

constexpr POINT kLookupMacAt = {280, 108};
constexpr int kLookupPairLeft = 27;
constexpr int kOkLeft = 173;
constexpr int kCancelLeft = 273;
constexpr RECT kAddressPlace = {114, 71, 150, 24};  // x, y, width, height
constexpr RECT kMacPlace = {114, 108, 150, 24};

struct PaintedText {
    UINT gatewayId, dnsId;
    int x, y;
};
const PaintedText kTexts[] = {
    {IDS_IPMAC_ADD_PROMPT, IDS_IPMAC_ADD_PROMPT, 16, 40},
    {IDS_IPMAC_ADD_GATEWAY_IP, IDS_IPMAC_ADD_DNS_IP, 16, 76},
    {IDS_IPMAC_ADD_GATEWAY_MAC, IDS_IPMAC_ADD_DNS_MAC, 16, 113},
    {IDS_IPMAC_ADD_MAC_FORMAT, IDS_IPMAC_ADD_MAC_FORMAT, 113, 141},
    {IDS_IPMAC_ADD_NOTE, IDS_IPMAC_ADD_NOTE, 16, 168},
};

// The address control works in host order (first field in the high byte);
// the page's records hold network order (first field in the first byte).
uint32_t SwapByteOrder(uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) |
           (value << 24);
}

// Whether the text is the size of a MAC address and reads as six
// hexadecimal numbers joined by "-".
bool ReadMacText(const wchar_t* text, uint8_t (&mac)[kMacAddressBytes])
{
    return std::wcslen(text) == CDlgIPMACAdd::kMacTextValidLength && ParseMacAddress(text, mac);
}

void MoveControl(HWND control, int x, int y)
{
    if (control)
        ::SetWindowPos(control, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceControl(HWND control, const RECT& place)
{
    if (control)
        ::SetWindowPos(control, nullptr, place.left, place.top, place.right, place.bottom,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CDlgIPMACAdd::CDlgIPMACAdd(ModuleContext& module, const DialogServices& services,
                           ProtectionSettings* settings, bool gatewayMode)
    : CMyPopupDlgBase(module),
      m_services(services),
      m_settings(settings),
      m_bGatewayMode(gatewayMode),
      m_hLookupGate(::CreateEventW(nullptr, FALSE, TRUE, nullptr))
{
    SetPopupTimers(PopupTimers::ClosingWatch);
}

CDlgIPMACAdd::~CDlgIPMACAdd() = default;

LRESULT CDlgIPMACAdd::OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    UseStandardFrame(kWidth, kHeight);
    CMyPopupDlgBase::OnInitDialog(uMsg, wParam, lParam, bHandled);
    SetWindowText(toolkit::LoadResourceString(m_bGatewayMode ? IDS_IPMAC_ADD_GATEWAY_CAPTION
                                                             : IDS_IPMAC_ADD_DNS_CAPTION));
    SetUpButtons();
    PlaceControl(GetDlgItem(IDC_IPADDRESS), kAddressPlace);
    PlaceControl(GetDlgItem(IDC_EDIT_MAC), kMacPlace);
    return TRUE;
}

void CDlgIPMACAdd::SetUpButtons()
{
    RECT client = {};
    GetClientRect(&client);
    const int footer = client.bottom - kPopupButtonFromBottom;

    if (SkinPushButton(m_btnLookupMac, GetDlgItem(IDC_BTN_LOOKUP_MAC)))
        MoveControl(m_btnLookupMac, kLookupMacAt.x, kLookupMacAt.y);
    if (SkinPushButton(m_btnLookupPair, GetDlgItem(IDC_BTN_LOOKUP_PAIR))) {
        m_btnLookupPair.SetImageList(GetSkinRes().ilButton120);
        m_btnLookupPair.SizeToImage();
        m_btnLookupPair.SetWindowText(toolkit::LoadResourceString(
            m_bGatewayMode ? IDS_IPMAC_FIND_GATEWAY : IDS_IPMAC_FIND_DNS));
        MoveControl(m_btnLookupPair, kLookupPairLeft, footer);
    }
    if (SkinPushButton(m_btnOK, GetDlgItem(IDC_BTN_OK))) MoveControl(m_btnOK, kOkLeft, footer);
    if (SkinPushButton(m_btnCancel, GetDlgItem(IDC_BTN_CANCEL)))
        MoveControl(m_btnCancel, kCancelLeft, footer);
}

void CDlgIPMACAdd::DoPaint(HDC dc)
{
    CMyPopupDlgBase::DoPaint(dc);
    const HFONT font = GetSkinRes().font12;
    for (const PaintedText& text : kTexts) {
        DrawDialogLineAt(dc, m_hWnd,
                         toolkit::LoadResourceString(m_bGatewayMode ? text.gatewayId : text.dnsId),
                         text.x, text.y, font);
    }
}

void CDlgIPMACAdd::Finish(int result)
{
    m_bEnded = true;
    CloseWaitBox();
    EndPopup(result);
}

bool CDlgIPMACAdd::GetTypedAddress(DWORD& hostOrder)
{
    hostOrder = 0;
    return SendDlgItemMessage(IDC_IPADDRESS, IPM_GETADDRESS, 0,
                              reinterpret_cast<LPARAM>(&hostOrder)) == kAddressFields;
}

// 确定: a complete address and a 17-character MAC text of six hexadecimal
// numbers become the entry; anything else is refused and the dialog stays.
LRESULT CDlgIPMACAdd::OnOk(WORD, WORD, HWND, BOOL&)
{
    ::GetDlgItemTextW(m_hWnd, IDC_EDIT_MAC, m_szMac, kMacTextLength);
    DWORD address = 0;
    const bool addressFilled = GetTypedAddress(address);
    uint8_t mac[kMacAddressBytes] = {};
    if (!addressFilled || !ReadMacText(m_szMac, mac)) {
        ShowDialogNotice(PopupModule(), m_hWnd, IDS_BAD_ADDRESS, IDS_BAD_ADDRESS_DETAIL,
                         kNoticeWarning);
        return 1;
    }
    m_result = GuardedAddressRecord{};
    std::memcpy(m_result.mac, mac, sizeof mac);
    m_result.ip = SwapByteOrder(address);
    m_bConfirmed = true;
    Finish(kResultAdded);
    return 1;
}

LRESULT CDlgIPMACAdd::OnCancel(WORD, WORD, HWND, BOOL&)
{
    Finish(kResultCancelled);
    return 1;
}

LRESULT CDlgIPMACAdd::OnClose(UINT, WPARAM, LPARAM, BOOL&)
{
    Finish(kResultCancelled);
    return 0;
}

LRESULT CDlgIPMACAdd::OnSysCommand(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
{
    if ((wParam & 0xFFF0) != SC_CLOSE) {
        bHandled = FALSE;
        return 0;
    }
    Finish(kResultCancelled);
    return 0;
}

LRESULT CDlgIPMACAdd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    m_bEnded = true;
    KillTimer(kLookupTimer);
    bHandled = FALSE;  // the base kills its own timers
    return 0;
}

void CDlgIPMACAdd::RequestSearch(uint32_t ip)
{
    MacSearchRequest request = {};
    request.answerWindow = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_hWnd));
    request.ip = ip;
    m_services.host.SendHostData(kDataFindMacAddress, &request, sizeof request,
                                 HostSendOrigin::kUser);
}

// 获取网关IP/MAC or 获取DNS-IP/MAC: asks for the whole pair; the answer fills
// the fields whenever it comes. A second click within a second does nothing.
LRESULT CDlgIPMACAdd::OnLookupPair(WORD, WORD, HWND, BOOL&)
{
    const ULONGLONG now = m_services.clock.NowMs();
    const ULONGLONG previous = m_lastPairClickMs;
    m_lastPairClickMs = now;
    if (now - previous < kPairClickIntervalMs) return 1;

    if (m_bGatewayMode) {
        m_nLookupKind = kLookupPair;
        RequestSearch(0);
        return 1;
    }
    const std::wstring dns =
        m_network ? GetLanDnsServer(*m_network) : GetLanDnsServer();
    if (dns.empty()) {
        ShowDialogNotice(PopupModule(), m_hWnd, IDS_DNS_NOT_LOCAL, IDS_DNS_NOT_LOCAL_DETAIL,
                         kNoticeWarning);
        return 1;
    }
    uint32_t ip = 0;
    ParseIpAddress(dns.c_str(), &ip);
    if (ip == 0) {
        ShowDialogNotice(PopupModule(), m_hWnd, IDS_DNS_ADDRESS_FAILED, IDS_DNS_ADDRESS_FAILED_DETAIL,
                         kNoticeWarning);
        return 1;
    }
    m_nLookupKind = kLookupPair;
    RequestSearch(ip);
    return 1;
}

// 自动获取: asks for the MAC of the typed address and waits in a message box
// that closes on the answer, after 30 seconds, or when the user cancels it.
LRESULT CDlgIPMACAdd::OnLookupMac(WORD, WORD, HWND, BOOL&)
{
    if (!m_hLookupGate || ::WaitForSingleObject(m_hLookupGate, 0) != WAIT_OBJECT_0) return 1;
    DWORD address = 0;
    if (!GetTypedAddress(address)) {
        ShowDialogNotice(PopupModule(), m_hWnd, IDS_NO_LOOKUP_ADDRESS, IDS_NO_LOOKUP_ADDRESS_DETAIL,
                         kNoticeWarning);
        ::SetEvent(m_hLookupGate);
        return 1;
    }
    m_nLookupKind = kLookupTypedAddress;
    RequestSearch(SwapByteOrder(address));
    m_bFound = false;
    m_bFailed = false;
    m_nSeconds = 0;
    m_lookupStartMs = m_services.clock.NowMs();
    SetTimer(kLookupTimer, kLookupTickMs);
    {
        CDlgShowMsgCommon waitBox(PopupModule(), toolkit::LoadResourceString(IDS_PRODUCT_NAME),
                                  toolkit::LoadResourceString(IDS_LOOKING_UP_MAC),
                                  toolkit::LoadResourceString(IDS_LOOKING_UP_MAC_DETAIL),
                                  kWaitBoxFlags);
        m_pWaitBox = &waitBox;
        waitBox.DoModal(m_hWnd);
        m_pWaitBox = nullptr;
    }
    KillTimer(kLookupTimer);
    ::SetEvent(m_hLookupGate);
    return 1;
}

void CDlgIPMACAdd::CloseWaitBox()
{
    if (m_pWaitBox) m_pWaitBox->EndPopup(kWaitBoxEndResult);
    m_pWaitBox = nullptr;
}

LRESULT CDlgIPMACAdd::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
{
    if (wParam == kPopupClosingTimer && IsModuleClosing(PopupModule())) {
        // The base ends the dialog; a wait box over it must not hold it open.
        m_bEnded = true;
        CloseWaitBox();
    }
    if (wParam != kLookupTimer) {
        bHandled = FALSE;
        return 0;
    }
    // The timer wakes the dialog once a second; the clock says which second
    // of the search this tick is, so that a tick that comes a little early
    // or late still counts its own.
    const ULONGLONG elapsedMs = m_services.clock.NowMs() - m_lookupStartMs;
    m_nSeconds = static_cast<int>((elapsedMs + kLookupTickMs / 2) / kLookupTickMs);
    if (m_nSeconds > kLookupLimitSeconds || m_bFound || m_bFailed) {
        CloseWaitBox();
        KillTimer(kLookupTimer);
    }
    return 0;
}

// The monitor's answers, while the dialog runs: 313 with exactly the 12
// bytes of an address pair, and 314 whatever it carries. The sender's wParam
// says nothing (the monitor sends 0), so it is not looked at. An answer of
// another size, or one after the end, is answered and ignored. Other data
// blocks get the default handling.
LRESULT CDlgIPMACAdd::OnCopyData(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!block || (block->dwData != kDataMacFound && block->dwData != kDataMacSearchFailed)) {
        bHandled = FALSE;
        return 0;
    }
    if (m_bEnded) return 1;

    if (block->dwData == kDataMacFound) {
        if (block->cbData != sizeof(GuardedAddressRecord) || !block->lpData) {
            TraceRefusedData(*block);
            return 1;
        }
        GuardedAddressRecord answer;
        std::memcpy(&answer, block->lpData, sizeof answer);
        TakeAnswer(answer);
    } else {
        m_bFailed = true;
        ReportSearchFailure();
    }
    return 1;
}

void CDlgIPMACAdd::TakeAnswer(const GuardedAddressRecord& answer)
{
    if (answer.ip != 0) {
        SendDlgItemMessage(IDC_IPADDRESS, IPM_SETADDRESS, 0,
                           static_cast<LPARAM>(SwapByteOrder(answer.ip)));
        ::SetDlgItemTextW(m_hWnd, IDC_EDIT_MAC, FormatMacAddress(answer.mac).c_str());
        m_bFound = true;
        return;
    }
    m_bFailed = true;
    SendDlgItemMessage(IDC_IPADDRESS, IPM_CLEARADDRESS);
    ::SetDlgItemTextW(m_hWnd, IDC_EDIT_MAC, L"");
    m_szMac[0] = L'\0';
    ReportSearchFailure();
}

void CDlgIPMACAdd::ReportSearchFailure()
{
    struct FailureText {
        UINT headline, detail;
    };
    // By mode (gateway, DNS) and lookup kind (pair, typed address).
    static const FailureText kFailures[2][2] = {
        {{IDS_GATEWAY_PAIR_FAILED, IDS_GATEWAY_PAIR_FAILED_DETAIL},
         {IDS_GATEWAY_MAC_FAILED, IDS_GATEWAY_MAC_FAILED_DETAIL}},
        {{IDS_DNS_PAIR_FAILED, IDS_DNS_PAIR_FAILED_DETAIL},
         {IDS_DNS_MAC_FAILED, IDS_DNS_MAC_FAILED_DETAIL}},
    };
    const FailureText& text = kFailures[m_bGatewayMode ? 0 : 1][m_nLookupKind];
    // The notice runs a modal loop in which more answers arrive; one on
    // screen is enough, and nesting one per answer would let a stream of
    // answers pile up modal loops without end.
    if (m_bReportingFailure) return;
    m_bReportingFailure = true;
    ShowDialogNotice(PopupModule(), m_hWnd, text.headline, text.detail, kNoticeWarning);
    m_bReportingFailure = false;
}
