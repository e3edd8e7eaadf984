// What the controls of view 1 do when pressed: the five feature switches
// with their questions and commands, the one-click button and the links to
// the detail dialogs. A switch is never flipped here: the page tells the
// monitor, reloads the settings file and shows what the file now says.
#include "page/MainDlg.h"

#include "frame/HostLink.h"
#include "frame/ModuleContext.h"
#include "page/PageDialogs.h"
#include "page/PageTexts.h"

namespace {

int32_t OnOff(bool on)
{
    return on ? 1 : 0;
}

}  // namespace

// A modal question or dialog may outlast the page: the host can unload it
// from within the modal loop. The object lives until the message that ran
// the loop returns, but its window and controls are gone.
bool CMainDlg::PageGoneAfterModal()
{
    return IsModuleClosing(*m_services.module) || !IsWindow();
}

// Holds the toggle lock for the whole change, questions and dialogs
// included; the lock is recursive, so a toggle started from within one of
// their modal loops runs at once. source is null when the page itself
// asks for the change.
LRESULT CMainDlg::ToggleFeature(UINT id, HWND source)
{
    CriticalSectionLock lock(m_csToggle);
    switch (id) {
    case IDC_BTN_BIND_MANUAL:
    case IDC_LNK_BIND_MODE:
    case IDC_SW_AUTO_BIND:
        ToggleBinding(source != nullptr);
        break;
    case IDC_SW_DEFENCE:
        ToggleDefence();
        break;
    case IDC_SW_IP_CONFLICT:
        m_bIpConflictOn = !m_bIpConflictOn;
        m_services.host->SendCommand(kCmdIpConflictIntercept, OnOff(m_bIpConflictOn), HostSendOrigin::kUser);
        ReloadProtectionSettings(m_settings);
        RefreshIpConflictView(true);
        break;
    case IDC_SW_OUTGOING:
        m_bOutgoingOn = !m_bOutgoingOn;
        if (IsOutgoingOffered()) m_bOutgoingSatisfied = m_bOutgoingOn;
        m_services.host->SendCommand(kCmdOutgoingIntercept, OnOff(m_bOutgoingOn), HostSendOrigin::kUser);
        ReloadProtectionSettings(m_settings);
        RefreshOutgoingView(true);
        break;
    case IDC_SW_STEALTH:
        ToggleStealth();
        break;
    default:
        break;
    }
    return 1;
}

// A command always stands for a press, also one that comes without the
// control's window; only the page's own toggles pass none.
LRESULT CMainDlg::OnToggleFeature(WORD, WORD id, HWND source, BOOL&)
{
    return ToggleFeature(id, source ? source : GetDlgItem(id).m_hWnd);
}

// Manual binding needs at least one guarded address: with an empty list
// the user is asked, and the list dialog must leave one behind.
void CMainDlg::ToggleBinding(bool byUser)
{
    // The mode the press asks for, taken before the question and the list
    // dialog: a host notice handled while they run may read the mode again.
    const bool toManual = !m_bManualBind;
    if (toManual && byUser) {
        ReloadProtectionSettings(m_settings);
        if (m_settings.CntIPMAC <= 0) {
            if (!m_services.dialogs->Confirm(m_hWnd, PageQuestion::kBindManually)) return;
            if (PageGoneAfterModal()) return;
            m_services.dialogs->IpMac(m_hWnd, &m_settings);
            if (PageGoneAfterModal()) return;
            ReloadProtectionSettings(m_settings);
            if (m_settings.CntIPMAC <= 0) return;
        }
    }
    m_bManualBind = toManual;
    m_services.host->SendCommand(kCmdBindMode, OnOff(!m_bManualBind), HostSendOrigin::kUser);
    ReloadProtectionSettings(m_settings);
    RefreshBindView(true);
}

// Switching the defence on again brings back the mode (and speed) last
// seen while it was on.
void CMainDlg::ToggleDefence()
{
    m_bDefenceOn = !m_bDefenceOn;
    if (m_bDefenceOn) {
        m_services.host->SendCommand(kCmdDefenceType, m_nDefenceType, HostSendOrigin::kUser);
        if (m_nDefenceType == kDefenseAlwaysOn) m_services.host->SendCommand(kCmdDefenceSpeed, m_nDefenceSpeed, HostSendOrigin::kUser);
    } else {
        m_services.host->SendCommand(kCmdDefenceType, kDefenseOff, HostSendOrigin::kUser);
    }
    ReloadProtectionSettings(m_settings);
    RefreshDefenceView(true);
}

// Stealth hides the computer from the network; switching it on is
// confirmed first, with a warning about the bound gateway when that was
// bound by hand.
void CMainDlg::ToggleStealth()
{
    if (!m_bStealthOn) {
        const bool confirmed = m_services.dialogs->Confirm(
            m_hWnd, m_bManualBind ? PageQuestion::kCheckManualGateway : PageQuestion::kStealth);
        if (!confirmed || PageGoneAfterModal()) return;
    }
    m_bStealthOn = !m_bStealthOn;
    m_services.host->SendCommand(kCmdStealth, OnOff(m_bStealthOn), HostSendOrigin::kUser);
    ReloadProtectionSettings(m_settings);
    RefreshStealthView(true);
}

// Button 1074: every missing feature of those that count for "all on";
// binding mode and stealth stay as they are.
LRESULT CMainDlg::TurnAllOn()
{
    if (!m_bDefenceOn) ToggleFeature(IDC_SW_DEFENCE, nullptr);
    if (!m_bIpConflictOn) ToggleFeature(IDC_SW_IP_CONFLICT, nullptr);
    if (IsOutgoingOffered() && !m_bOutgoingOn) ToggleFeature(IDC_SW_OUTGOING, nullptr);
    return 1;
}

// Link 1082: the guarded list while binding is manual, where an emptied
// list goes back to automatic binding; else the local binding status.
LRESULT CMainDlg::OnBindDetailLink(WORD, WORD, HWND, BOOL&)
{
    if (!m_bManualBind) {
        m_services.dialogs->ViewBind(m_hWnd, &m_settings);
        return 1;
    }
    m_services.dialogs->IpMac(m_hWnd, &m_settings);
    if (PageGoneAfterModal()) return 1;
    ReloadProtectionSettings(m_settings);
    if (m_settings.CntIPMAC <= 0) {
        m_bManualBind = false;
        m_services.host->SendCommand(kCmdBindMode, 1, HostSendOrigin::kUser);
        ReloadProtectionSettings(m_settings);
    }
    RefreshBindView(true);
    return 1;
}

// Link 1081: the defence mode and speed.
LRESULT CMainDlg::OnDefenceModeLink(WORD, WORD, HWND, BOOL&)
{
    m_services.dialogs->ActiveDefense(m_hWnd, &m_settings);
    if (PageGoneAfterModal()) return 1;
    ReloadProtectionSettings(m_settings);
    RefreshDefenceView(true);
    return 1;
}

// Link 1080: the protection log; a cleared log is counted again.
LRESULT CMainDlg::OnLogLink(WORD, WORD, HWND, BOOL&)
{
    bool cleared = false;
    m_services.dialogs->Log(m_hWnd, &m_settings, cleared);
    if (cleared && !PageGoneAfterModal()) ReloadCountersFromLog(true);
    return 1;
}

// Link 1617: the program whitelist.
LRESULT CMainDlg::OnWhiteListLink(WORD, WORD, HWND, BOOL&)
{
    m_services.dialogs->WhiteList(m_hWnd, &m_settings);
    return 1;
}
