// The feature rows of view 1 as the settings file last said: the members,
// the switches' pictures, the links and the line under the network picture.
#include "page/MainDlg.h"

#include "frame/HostLink.h"
#include "frame/ModuleState.h"
#include "page/PageTexts.h"
#include "settings/AddressText.h"
#include "settings/NetworkQueries.h"

namespace {

std::wstring FormatNumber(const wchar_t* pattern, int number)
{
    wchar_t line[128];
    swprintf(line, 128, pattern, number);
    return line;
}

std::wstring FormatText(const wchar_t* pattern, const std::wstring& text)
{
    wchar_t line[256];
    swprintf(line, 256, pattern, text.c_str());
    return line;
}

}  // namespace

// Loads the feature rows while view 1 can be seen. When it cannot (the page
// or a window above it hidden, the floating window minimised), the rows stay
// unloaded, and the next paint of view 1 asks for them again.
void CMainDlg::RefreshFeatureViews()
{
    HWND floating = FloatingWindow();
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
    if (m_bDefenceOn) {
        m_lnkDefenceMode.SetWindowText(
            m_nDefenceType == kDefenseAlwaysOn ? FormatNumber(kTextDefenceAlwaysOn, m_nDefenceSpeed)
            : m_nDefenceType == kDefenseStrong ? std::wstring(kTextDefenceStrong)
                                               : std::wstring(kTextDefenceAutomatic));
    }
    m_lnkDefenceMode.ShowWindow(m_bSwitchesLoaded && m_bDefenceOn ? SW_SHOWNA : SW_HIDE);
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

    if (m_bManualBind) {
        m_lnkBindDetail.SetWindowText(kTextBindDetailManual);
        m_lnkBindMode.SetWindowText(kTextSwitchToAutoBind);
        const int guarded = m_settings.CntIPMAC;
        if (guarded == 1)
            m_strRouterText = FormatText(kTextProtectedRouter, FormatIpAddress(m_settings.IPMACData[0].ip));
        else if (guarded > 1)
            m_strRouterText = FormatNumber(kTextProtectedRouters, guarded);
        else if (m_nConnectionKind != kConnectionNone)
            m_strRouterText = FormatText(kTextInternetIp, GetLocalIpText(*m_services.network));
        else
            m_strRouterText = kTextNoProtectedRouter;
    } else {
        m_lnkBindDetail.SetWindowText(kTextBindDetail);
        m_lnkBindMode.SetWindowText(kTextSwitchToManualBind);
        const int bound = m_settings.CntIPBind;
        if (bound > 0) {
            m_nAutoBindStatus = kAutoBindBound;
            m_strRouterText = bound == 1
                                  ? FormatText(kTextProtectedRouter,
                                               FormatIpAddress(m_settings.IPBindData[0].gatewayIp))
                                  : FormatNumber(kTextProtectedRouters, bound);
        } else {
            if (m_nAutoBindStatus == kAutoBindSearching)
                m_strRouterText = kTextFindingRouter;
            else if (m_nConnectionKind != kConnectionNone)
                m_strRouterText = FormatText(kTextInternetIp, GetLocalIpText(*m_services.network));
            else
                m_strRouterText = kTextNoProtectedRouter;
        }
    }
    m_lnkBindDetail.ShowWindow(m_bSwitchesLoaded && BindDetailShown() ? SW_SHOWNA : SW_HIDE);
    UpdateBindButtons();
    if (repaint) InvalidateRect(nullptr, TRUE);
}

// The manual-binding button after a failed automatic binding, else the
// one-click button while a feature is missing; both share one place, so
// at most one of them shows.
void CMainDlg::UpdateBindButtons()
{
    if (!m_bManualBind && m_nAutoBindStatus == kAutoBindFailed) {
        m_btnAllOn.ShowWindow(SW_HIDE);
        m_btnBindManual.ShowWindow(SW_SHOWNA);
        return;
    }
    m_btnBindManual.ShowWindow(SW_HIDE);
    // Which features are missing is known only once the rows are loaded.
    const bool allOn = m_bDefenceOn && m_bIpConflictOn && m_bOutgoingSatisfied;
    m_btnAllOn.ShowWindow(m_bSwitchesLoaded && !allOn ? SW_SHOWNA : SW_HIDE);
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
            m_services.host->SendCommand(flag.command, this->*flag.member ? 1 : 0);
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
