// The feature rows of view 1 as the settings file last said: the members,
// the switches' pictures, the links and the line under the network picture.
#include "page/MainDlg.h"

#include "frame/HostLink.h"
#include "frame/ModuleContext.h"
#include "page/PageDecisions.h"
#include "settings/NetworkQueries.h"

// Loads the feature rows while view 1 can be seen. When it cannot (the page
// or a window above it hidden, the floating window minimised), the rows stay
// unloaded, and the next paint of view 1 asks for them again.
void CMainDlg::RefreshFeatureViews()
{
    HWND floating = FloatingWindow(*m_services.module);
    if (floating && ::IsWindow(floating) && ::IsIconic(floating)) return;
    if (!IsWindowVisible() || !InProtectedView()) return;
    ReloadProtectionSettings(m_settings);
    LoadFeatureRows();
}

// Every row from the settings record as last read.
void CMainDlg::LoadFeatureRows()
{
    m_bSwitchesLoaded = true;
    RefreshBindView(false);
    RefreshDefenceView(false);
    RefreshIpConflictView(false);
    if (IsOutgoingOffered()) RefreshOutgoingView(false);
    if (IsStealthOffered()) RefreshStealthView(false);
    ShowFeatureRowControls(true);
    UpdateBindButtons();
    InvalidateRect(nullptr, TRUE);
}

void CMainDlg::RefreshDefenceView(bool repaint)
{
    if (!InProtectedView()) return;
    m_bDefenceOn = m_settings.ActiveDefenseType != kDefenseOff;
    if (m_bDefenceOn) {
        m_nDefenceType = m_settings.ActiveDefenseType;
        m_nDefenceSpeed = m_settings.ActiveDefenseSpeed;
    }
    m_swDefence.SetChecked(m_bDefenceOn);
    if (m_bDefenceOn) m_lnkDefenceMode.SetWindowText(DefenceModeText(m_nDefenceType, m_nDefenceSpeed));
    ShowControl(kCtlDefenceMode, m_bSwitchesLoaded && m_bDefenceOn);
    UpdateBindButtons();
    if (repaint) InvalidateRect(nullptr, TRUE);
}

void CMainDlg::RefreshIpConflictView(bool repaint)
{
    if (!InProtectedView()) return;
    m_bIpConflictOn = m_settings.StateIPARP != 0;
    m_swIpConflict.SetChecked(m_bIpConflictOn);
    UpdateBindButtons();
    if (repaint) InvalidateRect(nullptr, TRUE);
}

void CMainDlg::RefreshOutgoingView(bool repaint)
{
    if (!InProtectedView()) return;
    m_bOutgoingOn = m_settings.StateOutAPP != 0;
    if (IsOutgoingOffered()) m_bOutgoingSatisfied = m_bOutgoingOn;
    m_swOutgoing.SetChecked(m_bOutgoingOn);
    UpdateBindButtons();
    if (repaint) InvalidateRect(nullptr, TRUE);
}

void CMainDlg::RefreshStealthView(bool repaint)
{
    if (!InProtectedView()) return;
    m_bStealthOn = m_settings.HideMod != 0;
    m_swStealth.SetChecked(m_bStealthOn);
    UpdateBindButtons();
    if (repaint) InvalidateRect(nullptr, TRUE);
}

void CMainDlg::RefreshBindView(bool repaint)
{
    if (!InProtectedView()) return;
    m_bManualBind = m_settings.AutoARP == 0;
    m_swAutoBind.SetChecked(!m_bManualBind);
    m_lnkBindDetail.SetWindowText(BindDetailText(m_bManualBind));
    m_lnkBindMode.SetWindowText(BindModeText(m_bManualBind));
    if (!m_bManualBind && m_settings.CntIPBind > 0) m_nAutoBindStatus = kAutoBindBound;
    const RouterLineDecision line = DecideRouterLine(m_settings, m_nAutoBindStatus, m_nConnectionKind);
    // The computer's own address is asked only when the line shows it.
    m_strRouterText =
        RouterLineText(line, line.line == RouterLine::kInternetIp ? GetLocalIpText(*m_services.network) : std::wstring());
    ShowControl(kCtlBindDetail, m_bSwitchesLoaded && BindDetailShown());
    UpdateBindButtons();
    if (repaint) InvalidateRect(nullptr, TRUE);
}

// The manual-binding button after a failed automatic binding, else the
// one-click button while a feature is missing; both share one place, so
// at most one of them shows.
void CMainDlg::UpdateBindButtons()
{
    ShowControls(kCtlAllOn | kCtlBindManual,
                 DecideBindButtons(m_bManualBind, m_nAutoBindStatus, m_bSwitchesLoaded, AllOn()));
}

FeatureStates CMainDlg::Features() const
{
    FeatureStates features;
    features.manualBind = m_bManualBind;
    features.defenceOn = m_bDefenceOn;
    features.ipConflictOn = m_bIpConflictOn;
    features.outgoingOn = m_bOutgoingOn;
    features.stealthOn = m_bStealthOn;
    features.tipInArp = m_bTipInArp;
    features.tipProcOutArp = m_bTipProcOutArp;
    features.tipIpConflict = m_bTipIpConflict;
    features.tipAttackCount = m_bTipAttackCount;
    return features;
}

const CMySwitchBitmapButton& CMainDlg::FeatureSwitch(UINT id) const
{
    switch (id) {
    case IDC_SW_AUTO_BIND: return m_swAutoBind;
    case IDC_SW_DEFENCE: return m_swDefence;
    case IDC_SW_IP_CONFLICT: return m_swIpConflict;
    case IDC_SW_OUTGOING: return m_swOutgoing;
    default: return m_swStealth;
    }
}

// The host reads and writes the four notification flags through page
// messages in pairs: set (wParam 1 means on), then get.
LRESULT CMainDlg::OnNotificationFlag(UINT uMsg, WPARAM wParam, LPARAM, BOOL&)
{
    struct Flag {
        UINT setMessage;
        bool CMainDlg::*member;
        int32_t ProtectionSettings::*key;
        UINT command;
    };
    static const Flag kFlags[] = {
        {kMsgSetTipInArp, &CMainDlg::m_bTipInArp, &ProtectionSettings::TipInARP, kCmdTipInArp},
        {kMsgSetTipProcOutArp, &CMainDlg::m_bTipProcOutArp, &ProtectionSettings::TipProcOutARP,
         kCmdTipProcOutArp},
        {kMsgSetTipIpConflict, &CMainDlg::m_bTipIpConflict, &ProtectionSettings::TipIPConflict,
         kCmdTipIpConflict},
        {kMsgSetTipAttackCount, &CMainDlg::m_bTipAttackCount, &ProtectionSettings::TipAttackCount,
         kCmdTipAttackCount},
    };
    for (const Flag& flag : kFlags) {
        if (uMsg == flag.setMessage) {
            this->*flag.member = wParam == 1;
            m_services.host->SendHostCommand(flag.command, this->*flag.member ? 1 : 0);
            return 1;
        }
        if (uMsg == flag.setMessage + 1) {
            ReloadProtectionSettings(m_settings);
            for (const Flag& each : kFlags) this->*each.member = m_settings.*each.key != 0;
            return this->*flag.member ? 1 : 0;
        }
    }
    return 0;
}
