#include "page/MainDlg.h"

#include "controls/SkinRes.h"
#include "frame/HostLink.h"
#include "frame/ModuleContext.h"
#include "page/PageDecisions.h"
#include "page/PageTexts.h"
#include "settings/NetworkQueries.h"
#include "system/SystemServices.h"

namespace {

void SetShown(CWindow& control, bool show)
{
    if (control.IsWindow()) control.ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

// The module's settings file; with no module folder the path is empty and
// every read gives the defaults.
std::wstring ModuleSettingsPath(const ModuleContext& module)
{
    std::wstring path;
    if (!ModuleRelativePath(module, kSettingsRelativePath, path)) path.clear();
    return path;
}

}  // namespace

CMainDlg::CMainDlg(const PageServices& services)
    : m_brBindLinks(CreateSolidBrush(kBindLinksBackground)),
      m_brDefenceLink(CreateSolidBrush(kDefenceLinkBackground)),
      m_brPanelLinks(CreateSolidBrush(kPanelLinksBackground)),
      m_settings(ModuleSettingsPath(*services.module),
                 [host = services.host] { host->AskToWriteSettings(); }),
      m_enable(std::make_shared<EnableShared>()),
      m_services(services)
{
    PlatformSystem& platform = *services.platform;
    SetTextColor(RGB(0, 0, 0));
    SetBkColor(GetSysColor(COLOR_WINDOW));
    SetBkBrush(GetSysColorBrush(COLOR_WINDOW));

    PlatformFacts facts;
    facts.is64BitWindows = platform.Is64BitWindows();
    facts.versionKnown = platform.WindowsVersion(facts.major, facts.minor);
    const PlatformRows rows = DecidePlatformRows(facts);
    m_bIs64Bit = facts.is64BitWindows;
    m_bWindows7 = rows.windows7;
    m_bOutgoingOffered = rows.outgoingOffered;
    m_bStealthOffered = rows.stealthOffered;
    m_nRowHeight = rows.rowHeight;
    m_bOutgoingSatisfied = rows.outgoingSatisfied;
}

CMainDlg::~CMainDlg()
{
    // An enable that is still running must not come back to this object.
    m_enable->pageAlive = false;
    SetEvent(m_enable->hCancelEvent.get());
}

void CMainDlg::Release()
{
    m_bDeleteWhenGone = true;
    if (IsWindow()) {
        DestroyWindow();  // this object may be gone from here on
        return;
    }
    // A window destroyed inside one of its own messages hands the object
    // over once that message has returned.
    if (!m_bWindowGone || m_bFinalMessageDone) delete this;
}

void CMainDlg::OnFinalMessage(HWND)
{
    m_bFinalMessageDone = true;
    if (m_bDeleteWhenGone) delete this;
}

void CMainDlg::StopEnable()
{
    SetEvent(m_enable->hCancelEvent.get());
}

// The seventeen controls of the dialog template become the page's members.
void CMainDlg::AttachControls()
{
    m_btnAllOn.SubclassWindow(GetDlgItem(IDC_BTN_ALL_ON));
    m_btnEnable.SubclassWindow(GetDlgItem(IDC_BTN_ENABLE));
    m_btnReboot.SubclassWindow(GetDlgItem(IDC_BTN_REBOOT));
    m_btnBindManual.SubclassWindow(GetDlgItem(IDC_BTN_BIND_MANUAL));
    m_btnCancel.SubclassWindow(GetDlgItem(IDC_BTN_CANCEL_ENABLE));
    m_btnRetryAfterReboot.SubclassWindow(GetDlgItem(IDC_BTN_RETRY_AFTER_REBOOT));
    m_btnCancelInstall.SubclassWindow(GetDlgItem(IDC_BTN_CANCEL_INSTALL));
    m_lnkBindMode.SubclassWindow(GetDlgItem(IDC_LNK_BIND_MODE));
    m_lnkLog.SubclassWindow(GetDlgItem(IDC_LNK_LOG));
    m_lnkDefenceMode.SubclassWindow(GetDlgItem(IDC_LNK_DEFENCE_MODE));
    m_lnkBindDetail.SubclassWindow(GetDlgItem(IDC_LNK_BIND_DETAIL));
    m_lnkWhiteList.SubclassWindow(GetDlgItem(IDC_LNK_WHITELIST));
    m_swAutoBind.SubclassWindow(GetDlgItem(IDC_SW_AUTO_BIND));
    m_swDefence.SubclassWindow(GetDlgItem(IDC_SW_DEFENCE));
    m_swIpConflict.SubclassWindow(GetDlgItem(IDC_SW_IP_CONFLICT));
    m_swOutgoing.SubclassWindow(GetDlgItem(IDC_SW_OUTGOING));
    m_swStealth.SubclassWindow(GetDlgItem(IDC_SW_STEALTH));
}

// Images, fonts, texts and places of the controls; all start hidden.
void CMainDlg::SetUpControls()
{
    const CNorvakSkinRes& skin = GetSkinRes();
    RECT client = {};
    GetClientRect(&client);
    const int R = client.right;
    const bool upgrading = m_nNeedUpdate != kNoUpgrade;

    struct ButtonSetup {
        CNorvakButton& button;
        HIMAGELIST images;
        const wchar_t* text;
        HFONT font;
        COLORREF color;
        int x, y;  // x < 0: measured from the right edge, less the button's width
    };
    const ButtonSetup buttons[] = {
        {m_btnEnable, upgrading ? skin.ilUpgradeNow : skin.ilEnableNow, L"", skin.font12Bold,
         0xFFFFFF, 621, 355},
        {m_btnCancel, skin.ilButton60, kTextCancel, skin.font12, 0x000000, 621, 191},
        {m_btnAllOn, skin.ilGreenButton, kTextAllOn, skin.font12Bold, 0xFFFFFF, -245, 186},
        {m_btnBindManual, skin.ilGreenButton, kTextBindManual, skin.font12Bold, 0xFFFFFF, -245, 186},
        {m_btnReboot, skin.ilRestartNow, L"", skin.font12Bold, 0xFFFFFF, 513, 252},
        {m_btnRetryAfterReboot, skin.ilButton85,
         upgrading ? kTextRebootComputer : kTextRetryAfterReboot, skin.font12, 0x000000, 451, 234},
        {m_btnCancelInstall, skin.ilButton60, upgrading ? kTextCancelUpgrade : kTextCancelInstall,
         skin.font12, 0x000000, 552, 234},
    };
    for (const ButtonSetup& b : buttons) {
        b.button.SetImageList(b.images);
        b.button.SetImages(0, 2, 1, 3);
        b.button.SizeToImage();
        b.button.SetTextStyle(b.font, b.color, 0x666666);
        b.button.SetWindowText(b.text);
        RECT rc = {};
        b.button.GetWindowRect(&rc);
        const int x = b.x >= 0 ? b.x : R + b.x - (rc.right - rc.left);
        b.button.SetWindowPos(nullptr, x, b.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        b.button.ShowWindow(SW_HIDE);
    }

    CMySwitchBitmapButton* switches[] = {&m_swAutoBind, &m_swDefence, &m_swIpConflict,
                                         &m_swOutgoing, &m_swStealth};
    int row = 0;
    for (CMySwitchBitmapButton* sw : switches) {
        const bool offered = (sw != &m_swOutgoing || IsOutgoingOffered()) &&
                             (sw != &m_swStealth || IsStealthOffered());
        sw->SetWindowPos(nullptr, R - 245 - 76, 234 + row * m_nRowHeight, 76, 22,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        sw->ShowWindow(SW_HIDE);
        if (offered) ++row;
    }

    CMyStaticImpl* links[] = {&m_lnkBindMode, &m_lnkBindDetail, &m_lnkDefenceMode, &m_lnkLog,
                              &m_lnkWhiteList};
    for (CMyStaticImpl* link : links) {
        link->SetFont(skin.font12, FALSE);
        link->ShowWindow(SW_HIDE);
    }
    const UINT keepSize = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    m_lnkBindMode.SetWindowPos(nullptr, R - 340, 150, 95, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    m_lnkBindDetail.SetWindowPos(nullptr, 260, 150, 0, 0, keepSize);
    m_lnkDefenceMode.SetWindowPos(nullptr, 160, 236 + m_nRowHeight, 0, 0, keepSize);
    m_lnkLog.SetWindowPos(nullptr, R - 92, 158, 0, 0, keepSize);
    m_lnkWhiteList.SetWindowPos(nullptr, R - 79, 320, 0, 0, keepSize);
}

LRESULT CMainDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    AttachControls();
    m_nNeedUpdate = m_services.driver->NeedUpdate();
    SetUpControls();
    DlgResize_Init(false, false, WS_CLIPCHILDREN);
    RECT client = {};
    GetClientRect(&client);
    UpdatePageLayout(client.right);
    return 0;  // no control takes the focus: the page is one of the host's pages
}

// Each time the host brings the page to the front it reads the driver state.
LRESULT CMainDlg::OnShowWindow(UINT, WPARAM shown, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    if (!shown) return 0;
    // The first show of this page asks for the log and counts it.
    if (!m_bShownOnce) {
        m_bShownOnce = true;
        m_nDriverState = -1;
        m_services.host->SendHostCommand(kCmdUpdateLog, 0);
        ReloadCountersFromLog(false);
    }
    QueryDriverState(kDriverCallerTag);
    return 0;
}

// The page going away stops every timer and popup of the module, ends a
// running enable and withdraws the page from the host's notices.
LRESULT CMainDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    m_bWindowGone = true;
    SetEvent(m_services.module->closingEvent);
    SetEvent(m_enable->hCancelEvent.get());
    if (m_bHostNotified)
        m_services.host->SendHostCommand(kCmdUnregisterPage,
                                         static_cast<int32_t>(reinterpret_cast<INT_PTR>(m_hWnd)));
    const UINT_PTR timers[] = {kTimerLoadFeatures, kTimerClearEventKind, kTimerRepaintCounters,
                               kTimerProgress, kTimerNetworkAnimation};
    for (UINT_PTR timer : timers) KillTimer(timer);
    return 0;
}

void CMainDlg::StartFeatureLoad()
{
    SetTimer(kTimerLoadFeatures, kLoadFeaturesMs);
    m_bFeatureLoadPending = true;
}

void CMainDlg::NotifyHostOnce()
{
    if (m_bHostNotified) return;
    m_services.host->SendHostCommand(kCmdRegisterPage,
                                     static_cast<int32_t>(reinterpret_cast<INT_PTR>(m_hWnd)));
    m_bHostNotified = true;
}

int CMainDlg::QueryDriverState(LPARAM callerTag)
{
    if (IsModuleClosing(*m_services.module)) return 0;
    if (callerTag != kDriverCallerTag) return 1;
    int state = 0;
    m_services.driver->GetArpState(&state);
    state = DriverStateShown(state, m_nNeedUpdate);
    if (!m_bDriverStateQueriedOnce) {
        m_bDriverStateQueriedOnce = true;
        if (state == kDriverOn) NotifyHostOnce();
    }
    // A driver answering -1, the "not applied yet" mark, must still get a view.
    if (state != m_nDriverState || m_nPageState == kPageUndecided) ApplyDriverState(state);
    return 1;
}

LRESULT CMainDlg::OnSetDriverState(UINT, WPARAM on, LPARAM callerTag, BOOL&)
{
    if (IsModuleClosing(*m_services.module)) return 0;
    if (callerTag != kDriverCallerTag) return 1;
    // One driver call at a time: an enable worker may be inside the library.
    if (EnableBusy()) return 1;
    const int result = m_services.driver->SetArpState(on ? 1 : 0);
    if (m_nNeedUpdate != kNoUpgrade) return 1;
    if (on && result == kDriverOn) NotifyHostOnce();
    if (result != m_nDriverState) ApplyDriverState(result);
    return 1;
}

LRESULT CMainDlg::OnGetDriverState(UINT, WPARAM, LPARAM callerTag, BOOL&)
{
    if (IsModuleClosing(*m_services.module) || callerTag != kDriverCallerTag) return -1;
    int state = 0;
    m_services.driver->GetArpState(&state);
    if (state != m_nDriverState && m_nNeedUpdate == kNoUpgrade) ApplyDriverState(state);
    return state;
}

// View 5: the protection is on, no gateway is bound and the computer is
// online through dial-up or 3G, so the network counts as safe.
void CMainDlg::ShowNetworkSafe()
{
    m_strRouterText = InternetIpText(GetLocalIpText(*m_services.network));
    SetPageState(kPageNetworkSafe);
}

void CMainDlg::ApplyDriverState(int driverState)
{
    if (m_bEnableRunning) return;  // the sequence's end applies what it finds
    m_nDriverState = driverState;
    if (ViewNeedsConnectionKind(driverState, m_nAutoBindStatus)) m_nConnectionKind = GetConnectionKind(*m_services.network);
    const ViewOfDriverState view =
        DecideViewOfDriverState(driverState, m_nAutoBindStatus, m_nConnectionKind);
    if (view.pageState == kPageNetworkSafe)
        ShowNetworkSafe();
    else
        SetPageState(view.pageState);
    if (view.loadFeatureRows) StartFeatureLoad();  // loads the feature rows shortly
}

void CMainDlg::SetPageState(int state)
{
    if (state == m_nPageState) return;
    // Only the sequence itself leaves view 4 while it runs.
    if (m_bEnableRunning && m_nPageState == kPageEnabling) return;
    const int old = m_nPageState;
    m_nPageState = state;
    // The rows are loaded again whenever view 1 comes back.
    if (old == kPageProtected) m_bSwitchesLoaded = false;

    const TimerChanges timers = DecideTimers(old, state);
    if (timers.startProgress) SetTimer(kTimerProgress, kProgressStepMs);
    if (timers.stopProgress) KillTimer(kTimerProgress);
    if (timers.startAnimation) SetTimer(kTimerNetworkAnimation, kNetworkAnimationMs);
    if (timers.stopAnimation) KillTimer(kTimerNetworkAnimation);

    ShowControlsOf(state);
    InvalidateRect(nullptr, FALSE);
}

// Shows the controls of a view and hides all others.
// The switches and the links of the feature rows tell the state of a
// feature: they come with the rows, once the settings have been read in
// this view (LoadFeatureRows).
void CMainDlg::ShowControlsOf(int state)
{
    const ViewControls view = DecideViewControls(state, m_enable->workerAlive);
    if (!view.decided) return;
    ShowControls(~PageControls(0), view.shown);
    if (view.setsEnableButton) m_btnEnable.EnableWindow(view.enableButtonEnabled);
}

void CMainDlg::ShowFeatureRowControls(bool shown)
{
    FeatureRowFacts facts;
    facts.manualBind = m_bManualBind;
    facts.boundGateways = m_settings.CntIPBind;
    facts.defenceOn = m_bDefenceOn;
    facts.outgoingOffered = IsOutgoingOffered();
    facts.stealthOffered = IsStealthOffered();
    ShowControls(kFeatureRowControls, shown ? FeatureRowControlsShown(facts) : 0);
}

// Shows or hides each of the controls in `which` as `shown` says.
void CMainDlg::ShowControls(PageControls which, PageControls shown)
{
    const struct {
        PageControl bit;
        CWindow& control;
    } controls[] = {
        {kCtlEnable, m_btnEnable},
        {kCtlCancelEnable, m_btnCancel},
        {kCtlReboot, m_btnReboot},
        {kCtlRetryAfterReboot, m_btnRetryAfterReboot},
        {kCtlCancelInstall, m_btnCancelInstall},
        {kCtlAllOn, m_btnAllOn},
        {kCtlBindManual, m_btnBindManual},
        {kCtlLog, m_lnkLog},
        {kCtlWhiteList, m_lnkWhiteList},
        {kCtlBindMode, m_lnkBindMode},
        {kCtlBindDetail, m_lnkBindDetail},
        {kCtlDefenceMode, m_lnkDefenceMode},
        {kCtlSwAutoBind, m_swAutoBind},
        {kCtlSwDefence, m_swDefence},
        {kCtlSwIpConflict, m_swIpConflict},
        {kCtlSwOutgoing, m_swOutgoing},
        {kCtlSwStealth, m_swStealth},
    };
    for (const auto& c : controls)
        if (which & c.bit) SetShown(c.control, (shown & c.bit) != 0);
}

// After the host reports the binding finished or the table changed.
void CMainDlg::ApplyBindingChange()
{
    ReloadProtectionSettings(m_settings);
    if (BindingChangeNeedsConnectionKind(m_settings.CntIPBind))
        m_nConnectionKind = GetConnectionKind(*m_services.network);
    const BindingChange change = DecideAfterBindingChange(m_settings.CntIPBind, m_nConnectionKind);
    m_nAutoBindStatus = change.autoBindStatus;
    if (change.changesView) SetPageState(change.pageState);
    if (change.loadFeatureRows) StartFeatureLoad();
    if (change.routerShowsInternetIp)
        m_strRouterText = InternetIpText(GetLocalIpText(*m_services.network));
}

LRESULT CMainDlg::OnHostNotice(WPARAM code, LPARAM value)
{
    switch (code) {
    case kNoticeAutoBindProgress:
        if (value == kAutoBindFinding)
            m_nAutoBindStatus = kAutoBindSearching;
        else if (value == kAutoBindFinished)
            ApplyBindingChange();
        else
            m_nAutoBindStatus = kAutoBindUnknown;
        // The line under the network picture and the manual-binding button
        // follow the binding status at once.
        RefreshBindView(true);
        break;
    case kNoticeBindingTableChanged:
        ApplyBindingChange();
        if (m_nPageState == kPageProtected) RefreshBindView(true);
        break;
    case kNoticeOutgoingChanged:
        ReloadProtectionSettings(m_settings);
        RefreshOutgoingView(true);
        break;
    default:
        break;
    }
    return 1;
}

LRESULT CMainDlg::OnRestartWindows(WORD, WORD, HWND, BOOL&)
{
    m_services.platform->RestartWindows();
    return 1;
}

