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

// The feature switch a control stands for.
bool SwitchOfControl(UINT id, FeatureRow& pressed)
{
    switch (id) {
    case IDC_BTN_BIND_MANUAL:
    case IDC_LNK_BIND_MODE:
    case IDC_SW_AUTO_BIND: pressed = FeatureRow::kBinding; return true;
    case IDC_SW_DEFENCE: pressed = FeatureRow::kDefence; return true;
    case IDC_SW_IP_CONFLICT: pressed = FeatureRow::kIpConflict; return true;
    case IDC_SW_OUTGOING: pressed = FeatureRow::kOutgoing; return true;
    case IDC_SW_STEALTH: pressed = FeatureRow::kStealth; return true;
    default: return false;
    }
}

UINT ControlOfSwitch(FeatureRow pressed)
{
    switch (pressed) {
    case FeatureRow::kBinding: return IDC_SW_AUTO_BIND;
    case FeatureRow::kDefence: return IDC_SW_DEFENCE;
    case FeatureRow::kIpConflict: return IDC_SW_IP_CONFLICT;
    case FeatureRow::kOutgoing: return IDC_SW_OUTGOING;
    case FeatureRow::kStealth: break;
    }
    return IDC_SW_STEALTH;
}

}  // namespace

// A modal question or dialog may outlast the page: the host can unload it
// from within the modal loop. The object lives until the message that ran
// the loop returns, but its window and controls are gone.
bool CMainDlg::PageGoneAfterModal()
{
    return IsModuleClosing(*m_services.module) || !IsWindow();
}

FeaturePressFacts CMainDlg::PressFacts(bool byUser) const
{
    FeaturePressFacts facts;
    facts.features = Features();
    facts.defenceType = m_nDefenceType;
    facts.defenceSpeed = m_nDefenceSpeed;
    facts.outgoingOffered = IsOutgoingOffered();
    facts.byUser = byUser;
    return facts;
}

void CMainDlg::SendUserCommands(const HostCommandList& commands)
{
    for (const HostCommandToSend& command : commands)
        m_services.host->SendHostCommand(command.code, command.value, HostSendOrigin::kUser);
}

// Holds the toggle lock for the whole change, questions and dialogs
// included; the lock is recursive, so a toggle started from within one of
// their modal loops runs at once. source is null when the page itself
// asks for the change.
LRESULT CMainDlg::ToggleFeature(UINT id, HWND source)
{
    CriticalSectionLock lock(m_csToggle);
    FeatureRow pressed = FeatureRow::kBinding;
    if (!SwitchOfControl(id, pressed)) return 1;
    // Decided before any question or dialog: a host notice handled while
    // they run may read the features again.
    const FeaturePress press = DecideFeaturePress(pressed, PressFacts(source != nullptr));
    if (press.needsGuardedAddress && !EnsureGuardedAddress(press.question)) return 1;
    if (press.asks && (!m_services.dialogs->Confirm(m_hWnd, press.question) || PageGoneAfterModal()))
        return 1;

    switch (pressed) {
    case FeatureRow::kBinding: m_bManualBind = press.on; break;
    case FeatureRow::kDefence: m_bDefenceOn = press.on; break;
    case FeatureRow::kIpConflict: m_bIpConflictOn = press.on; break;
    case FeatureRow::kOutgoing: m_bOutgoingOn = press.on; break;
    case FeatureRow::kStealth: m_bStealthOn = press.on; break;
    }
    if (press.setsOutgoingSatisfied) m_bOutgoingSatisfied = press.on;
    SendUserCommands(press.commands);
    if (press.requestsSettings) ReloadProtectionSettings(m_settings);
    switch (pressed) {
    case FeatureRow::kBinding: RefreshBindView(true); break;
    case FeatureRow::kDefence: RefreshDefenceView(true); break;
    case FeatureRow::kIpConflict: RefreshIpConflictView(true); break;
    case FeatureRow::kOutgoing: RefreshOutgoingView(true); break;
    case FeatureRow::kStealth: RefreshStealthView(true); break;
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
bool CMainDlg::EnsureGuardedAddress(PageQuestion question)
{
    ReloadProtectionSettings(m_settings);
    if (m_settings.CntIPMAC > 0) return true;
    if (!m_services.dialogs->Confirm(m_hWnd, question)) return false;
    if (PageGoneAfterModal()) return false;
    m_services.dialogs->IpMac(m_hWnd, &m_settings);
    if (PageGoneAfterModal()) return false;
    ReloadProtectionSettings(m_settings);
    return m_settings.CntIPMAC > 0;
}

// Button 1074: every missing feature of those that count for "all on";
// binding mode and stealth stay as they are.
LRESULT CMainDlg::TurnAllOn()
{
    for (FeatureRow missing : DecideTurnAllOn(PressFacts(false)))
        ToggleFeature(ControlOfSwitch(missing), nullptr);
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
    const GuardedListEdit edit = DecideAfterGuardedListEdit(m_settings.CntIPMAC);
    if (edit.backToAutomatic) {
        m_bManualBind = false;
        SendUserCommands(edit.commands);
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
