// The main page: the child dialog that the host embeds in its window. It
// shows one of eight views, chosen from the driver state, the upgrade flag,
// the host's binding notices and the kind of Internet connection.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "controls/MyStatic.h"
#include "controls/NorvakButton.h"
#include "controls/SwitchButton.h"
#include "protocol/HostCommands.h"
#include "page/EnableShared.h"
#include "page/PageDecisions.h"
#include "page/PageIds.h"
#include "protocol/PageMessages.h"
#include "page/PagePaintMemory.h"
#include "page/PagePainter.h"
#include "res/resource.h"
#include "settings/ProtectionSettings.h"
#include "page/PageServices.h"
#include "system/Clock.h"
#include "toolkit/CriticalSection.h"
#include "toolkit/CtlColored.h"
#include "toolkit/DialogImpl.h"
#include "toolkit/DialogResize.h"
#include "toolkit/DoubleBuffer.h"
#include "toolkit/Gdi.h"

class CMainDlg : public CDialogImpl<CMainDlg>,
                 public CDoubleBufferImpl<CMainDlg>,
                 public CDialogResize<CMainDlg>,
                 public CCtlColored<CMainDlg, kCtlColorAll> {
public:
    enum { IDD = IDD_MAINPAGE };

    // The page reads the platform's facts here, once: its rows, their
    // height and the question before an enable follow them for its life.
    // Every service must be set and outlive the page.
    explicit CMainDlg(const PageServices& services);
    ~CMainDlg() override;
    CMainDlg(const CMainDlg&) = delete;
    CMainDlg& operator=(const CMainDlg&) = delete;

    BEGIN_MSG_MAP(CMainDlg)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_TIMER, OnTimer)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
        MESSAGE_HANDLER(WM_COPYDATA, OnCopyData)
        COMMAND_ID_HANDLER(IDC_BTN_ALL_ON, OnTurnAllOn)
        COMMAND_ID_HANDLER(IDC_BTN_ENABLE, OnEnableProtection)
        COMMAND_ID_HANDLER(IDC_BTN_REBOOT, OnRestartWindows)
        COMMAND_ID_HANDLER(IDC_BTN_BIND_MANUAL, OnToggleFeature)
        COMMAND_ID_HANDLER(IDC_LNK_BIND_MODE, OnToggleFeature)
        COMMAND_ID_HANDLER(IDC_LNK_LOG, OnLogLink)
        COMMAND_ID_HANDLER(IDC_LNK_DEFENCE_MODE, OnDefenceModeLink)
        COMMAND_ID_HANDLER(IDC_LNK_BIND_DETAIL, OnBindDetailLink)
        COMMAND_ID_HANDLER(IDC_BTN_CANCEL_ENABLE, OnCancelEnable)
        COMMAND_RANGE_HANDLER(IDC_SW_AUTO_BIND, IDC_SW_OUTGOING, OnToggleFeature)
        COMMAND_ID_HANDLER(IDC_BTN_RETRY_AFTER_REBOOT, OnRestartWindows)
        COMMAND_ID_HANDLER(IDC_BTN_CANCEL_INSTALL, OnCancelEnable)
        COMMAND_ID_HANDLER(IDC_SW_STEALTH, OnToggleFeature)
        COMMAND_ID_HANDLER(IDC_LNK_WHITELIST, OnWhiteListLink)
        MESSAGE_HANDLER(kMsgHostCommand, OnHostNoticeMessage)
        MESSAGE_HANDLER(kMsgQueryDriverState, OnQueryDriverState)
        MESSAGE_HANDLER(kMsgSetDriverState, OnSetDriverState)
        MESSAGE_HANDLER(kMsgGetDriverState, OnGetDriverState)
        MESSAGE_HANDLER(kMsgEnableWorkerEnded, OnEnableWorkerEnded)
        MESSAGE_RANGE_HANDLER(kMsgSetTipInArp, kMsgGetTipAttackCount, OnNotificationFlag)
        MESSAGE_RANGE_HANDLER(WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC, OnCtlColorLinks)
        CHAIN_MSG_MAP(CDialogResize<CMainDlg>)
        CHAIN_MSG_MAP(CDoubleBufferImpl<CMainDlg>)
        CHAIN_MSG_MAP((CCtlColored<CMainDlg, kCtlColorAll>))
    END_MSG_MAP()

    // Controls that keep their distance from the right edge.
    BEGIN_DLGRESIZE_MAP(CMainDlg)
        DLGRESIZE_CONTROL(IDC_LNK_WHITELIST, DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(IDC_LNK_BIND_MODE, DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(IDC_LNK_LOG, DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(IDC_BTN_ALL_ON, DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(IDC_BTN_BIND_MANUAL, DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(IDC_SW_AUTO_BIND, DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(IDC_SW_DEFENCE, DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(IDC_SW_IP_CONFLICT, DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(IDC_SW_OUTGOING, DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(IDC_SW_STEALTH, DLSZ_MOVE_X)
    END_DLGRESIZE_MAP()

    // The painting (PagePainter.cpp) and the rectangles that follow the
    // page's width (PageLayout.cpp).
    void DoPaint(HDC dc);
    void UpdatePageLayout(int clientWidth);
    // What the painter draws of the page now, and what the page keeps of
    // its painting (made at its first paint).
    PagePicture Picture() const;
    PagePaintMemory& PaintMemory() const;

    // Takes the page down: destroys its window and deletes the object. When
    // this runs inside one of the page's own messages (the host unloading
    // the page from within the enable loop), the object goes once that
    // message has returned.
    void Release();
    // Whether the page's window has been made and destroyed again: the
    // object has had its lifetime and cannot be shown once more.
    bool HasEnded() const { return m_bWindowGone; }
    // Ends a running enable at once: its worker stops waiting and starts no
    // driver call any more (the host is taking the page down).
    void StopEnable();

    // The state model.
    void SetPageState(int state);
    void ApplyDriverState(int driverState);
    int QueryDriverState(LPARAM callerTag);
    LRESULT OnHostNotice(WPARAM code, LPARAM value);

    // The enable sequence of button 1075 and its cancel.
    LRESULT EnableProtection();
    LRESULT CancelEnable();

    // The feature rows as the settings file says (after a reload).
    void RefreshFeatureViews();
    void RefreshBindView(bool repaint);
    void RefreshDefenceView(bool repaint);
    void RefreshIpConflictView(bool repaint);
    void RefreshOutgoingView(bool repaint);
    void RefreshStealthView(bool repaint);
    void UpdateBindButtons();
    void LoadFeatureRows();
    // The feature rows, their links and buttons belong to view 1 only.
    bool InProtectedView() const { return m_nDriverState == kDriverOn && m_nPageState == kPageProtected; }

    // The feature switches, the one-click button and the attack counters.
    LRESULT ToggleFeature(UINT id, HWND source);
    LRESULT TurnAllOn();
    LRESULT OnCounterNotice(const COPYDATASTRUCT* data);
    void ReloadCountersFromLog(bool startRepaintTimer);
    void SetCounts(const AttackCounts& received);

    int PageState() const { return m_nPageState; }
    int DriverState() const { return m_nDriverState; }
    // What the page holds now: whether the feature rows of view 1 are
    // loaded, the line under the network picture, the settings record as
    // last read, the upgrade flag and the enable's progress.
    bool RowsLoaded() const { return m_bSwitchesLoaded; }
    const std::wstring& RouterText() const { return m_strRouterText; }
    const ProtectionSettings& Settings() const { return m_settings; }
    int NeedUpdate() const { return m_nNeedUpdate; }
    int Progress() const { return m_nProgress; }
    int ProgressMax() const { return m_nProgressMax; }
    FeatureStates Features() const;
    // The switch of a feature row (IDC_SW_*), and the background brush of a
    // link (IDC_LNK_*; null for any other control).
    const CMySwitchBitmapButton& FeatureSwitch(UINT id) const;
    HBRUSH LinkBrush(UINT id) const;
    // The events and the report shared with the latest enable's worker.
    const EnableShared& EnableState() const { return *m_enable; }

    // Whether the optional feature rows are offered on the page's platform:
    // outgoing interception on 32-bit Windows only, stealth on 32-bit
    // Windows or a version later than 6.0.
    bool IsOutgoingOffered() const { return m_bOutgoingOffered; }
    bool IsStealthOffered() const { return m_bStealthOffered; }

private:
    // Whether every feature the status line and the one-click button count is on.
    bool AllOn() const
    {
        return AllFeaturesOn(m_bDefenceOn, m_bIpConflictOn, m_bOutgoingSatisfied);
    }

    void OnFinalMessage(HWND) override;
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnShowWindow(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnEnableProtection(WORD, WORD, HWND, BOOL&) { return EnableProtection(); }
    LRESULT OnCancelEnable(WORD, WORD, HWND, BOOL&) { return CancelEnable(); }
    LRESULT OnEnableWorkerEnded(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnRestartWindows(WORD, WORD, HWND, BOOL&);
    LRESULT OnHostNoticeMessage(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        return OnHostNotice(wParam, lParam);
    }
    LRESULT OnQueryDriverState(UINT, WPARAM, LPARAM lParam, BOOL&) { return QueryDriverState(lParam); }
    LRESULT OnSetDriverState(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    LRESULT OnGetDriverState(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnNotificationFlag(UINT uMsg, WPARAM wParam, LPARAM, BOOL&);
    LRESULT OnSize(UINT uMsg, WPARAM sizeType, LPARAM size, BOOL& bHandled);
    LRESULT OnCtlColorLinks(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    // The controls of view 1, and the host's counter notices.
    LRESULT OnToggleFeature(WORD, WORD id, HWND source, BOOL&);
    LRESULT OnTurnAllOn(WORD, WORD, HWND, BOOL&) { return TurnAllOn(); }
    LRESULT OnBindDetailLink(WORD, WORD, HWND, BOOL&);
    LRESULT OnDefenceModeLink(WORD, WORD, HWND, BOOL&);
    LRESULT OnLogLink(WORD, WORD, HWND, BOOL&);
    LRESULT OnWhiteListLink(WORD, WORD, HWND, BOOL&);
    LRESULT OnCopyData(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        return OnCounterNotice(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    }
    // The features a press reads, and the commands it sends as the user's.
    FeaturePressFacts PressFacts(bool byUser) const;
    void SendUserCommands(const HostCommandList& commands);
    bool EnsureGuardedAddress(PageQuestion question);
    bool PageGoneAfterModal();

    void AttachControls();
    void SetUpControls();
    void ShowControlsOf(int state);
    void ShowFeatureRowControls(bool shown);
    void ShowControls(PageControls which, PageControls shown);
    void ShowControl(PageControl control, bool shown)
    {
        ShowControls(control, shown ? PageControls(control) : PageControls(0));
    }
    bool BindDetailShown() const { return ::BindDetailShown(m_bManualBind, m_settings.CntIPBind); }
    void NotifyHostOnce();
    // Timer 100, which loads the feature rows once it fires.
    void StartFeatureLoad();
    void ApplyBindingChange();
    void ShowNetworkSafe();
    void OnProgressTick();
    void TakeWorkerReport();

    // Members in the order of the page's data model.
    int m_nNeedUpdate = 0;
    CNorvakButton m_btnCancel;
    CNorvakButton m_btnEnable;
    CNorvakButton m_btnAllOn;
    CNorvakButton m_btnReboot;
    CNorvakButton m_btnRetryAfterReboot;
    CNorvakButton m_btnCancelInstall;
    CNorvakButton m_btnBindManual;
    CMyStaticImpl m_lnkBindMode;
    CMyStaticImpl m_lnkBindDetail;
    CMyStaticImpl m_lnkDefenceMode;
    CMyStaticImpl m_lnkLog;
    CMyStaticImpl m_lnkWhiteList;
    CMySwitchBitmapButton m_swAutoBind;
    CMySwitchBitmapButton m_swDefence;
    CMySwitchBitmapButton m_swIpConflict;
    CMySwitchBitmapButton m_swOutgoing;
    CMySwitchBitmapButton m_swStealth;
    int m_nRowHeight = kRowHeightAllRows;
    CriticalSection m_csToggle;
    GdiObject<HBRUSH> m_brBindLinks;
    GdiObject<HBRUSH> m_brDefenceLink;
    GdiObject<HBRUSH> m_brPanelLinks;
    ProtectionSettings m_settings;
    bool m_bHostNotified = false;
    int m_nEventKind = 0;
    uint32_t m_nArpCount = 0;
    uint32_t m_nOutgoingCount = 0;
    uint32_t m_nIpConflictCount = 0;
    // The counts as the last notice or recount gave them, before the limit:
    // a notice changed a count when it differs from these, so that a count
    // that stays above the limit is no new attack.
    uint32_t m_nArpCountReceived = 0;
    uint32_t m_nOutgoingCountReceived = 0;
    uint32_t m_nIpConflictCountReceived = 0;
    bool m_bManualBind = false;
    bool m_bDefenceOn = false;
    bool m_bIpConflictOn = false;
    bool m_bOutgoingOn = false;
    bool m_bStealthOn = false;
    bool m_bIs64Bit = false;
    bool m_bOutgoingSatisfied = false;
    bool m_bTipInArp = false;
    bool m_bTipProcOutArp = false;
    bool m_bTipIpConflict = false;
    bool m_bTipAttackCount = false;
    int m_nDefenceType = 0;
    int m_nDefenceSpeed = 0;
    int m_nAutoBindStatus = kAutoBindUnknown;
    int m_nConnectionKind = 0;
    bool m_bSwitchesLoaded = false;
    std::wstring m_strRouterText;
    int m_nDriverState = -1;
    int m_nPageState = kPageUndecided;
    RECT m_rcProgress = {};
    RECT m_rcPanel = {};
    POINT m_ptDots[6] = {};
    // The two events and the worker's report, shared with the enable
    // worker so that it outlives a page taken down during an enable.
    std::shared_ptr<EnableShared> m_enable;  // of the latest enable sequence
    // While the enable sequence runs, the page stays in view 4: what the host
    // reports meanwhile is applied when the sequence ends.
    bool m_bEnableRunning = false;
    // An enable sequence runs, or the worker of a cancelled one is still
    // inside the driver-control library: no other driver call may start.
    bool EnableBusy() const { return m_bEnableRunning || m_enable->workerAlive; }
    int m_nProgress = 1;
    int m_nProgressMax = kProgressSteps;
    // What this page keeps of its painting (PagePainter.cpp): made at its
    // first paint, so that every new page starts without it.
    mutable std::unique_ptr<PagePaintMemory, PagePaintMemoryDeleter> m_paintMemory;

    bool m_bDeleteWhenGone = false;
    // The platform as read when the page was made.
    bool m_bWindows7 = false;
    bool m_bOutgoingOffered = false;
    bool m_bStealthOffered = false;
    bool m_bWindowGone = false;        // WM_DESTROY has come
    bool m_bFinalMessageDone = false;  // and the toolkit has handed the object over
    // The first show of this page (HostCommand 102 and the recount), and
    // its first read of the driver state (the one-time 401 check).
    bool m_bShownOnce = false;
    bool m_bDriverStateQueriedOnce = false;
    bool m_bFeatureLoadPending = false;  // timer 100 runs
    // What the page was made with.
    const PageServices m_services;
};
