// Switching the protection on (button 1075): the driver is installed or
// started by the enable worker while the page shows thirty seconds of
// progress in a nested message loop; and the page's timers.
#include "page/MainDlg.h"

#include "frame/HostLink.h"
#include "frame/ModuleContext.h"
#include "page/PageDialogs.h"
#include "system/SystemServices.h"
#include "toolkit/Module.h"

namespace {

bool IsSignalled(HANDLE event)
{
    return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

}  // namespace

// The nested message loop of an enable: the user interface, the host's
// windows included, stays usable until the worker ends or the enable is
// cancelled; both wake the loop at once. False when the page object was
// taken down from within the loop, which must then not touch it.
static bool RunEnableLoop(EnableShared& shared)
{
    HANDLE wake[] = {shared.hCancelEvent.get(), shared.hWorkerEnded.get()};
    MSG msg;
    while (IsSignalled(shared.hWorkerRunning.get()) && !IsSignalled(shared.hCancelEvent.get())) {
        MsgWaitForMultipleObjectsEx(2, wake, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));  // the host's own loop ends too
                return shared.pageAlive;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            if (!shared.pageAlive) return false;
            if (!IsSignalled(shared.hWorkerRunning.get()) || IsSignalled(shared.hCancelEvent.get()))
                break;
        }
    }
    return shared.pageAlive;
}

LRESULT CMainDlg::EnableProtection()
{
    // One driver call at a time: the worker of a cancelled enable may still
    // be inside the library, and the button stays disabled until it ends.
    if (EnableBusy()) return 1;
    int installState = 0;
    if (EnableNeedsInstallState(m_nNeedUpdate)) m_services.driver->IsDrvInstall(&installState);
    const EnableStart start = DecideEnableStart(m_nNeedUpdate, installState, m_bWindows7, m_bIs64Bit);
    bool started = false;
    switch (start.step) {
    case EnableStartStep::kRestartPending:
    case EnableStartStep::kRestartNeeded:
        m_nDriverState = kDriverRestartNeeded;
        break;
    case EnableStartStep::kSwitchOn:  // installed: switching it on is quick
        m_nDriverState = m_services.driver->SetArpState(1);
        break;
    case EnableStartStep::kAskRestartAfterUninstall:
        if (m_services.dialogs->Confirm(m_hWnd, PageQuestion::kRestartAfterUninstall))
            m_services.platform->RestartWindows();
        return 1;
    case EnableStartStep::kRunWorker: {
        if (start.asksBrieflyOffline &&
            !m_services.dialogs->Confirm(m_hWnd, PageQuestion::kBrieflyOffline))
            return 1;
        // The host may have taken the page down while the question was open.
        if (IsModuleClosing(*m_services.module)) return 1;

        started = true;
        // Each sequence has events and a report of its own.
        const std::shared_ptr<EnableShared> shared = std::make_shared<EnableShared>();
        shared->notifyWindow = m_hWnd;
        m_enable = shared;
        ResetEvent(shared->hWorkerEnded.get());
        SetEvent(shared->hWorkerRunning.get());
        m_nProgress = 1;
        SetPageState(kPageEnabling);
        m_bEnableRunning = true;
        // Without a worker the page stays in view 4 until the user cancels.
        StartEnableWorker(shared, m_services.driver->SetArpState, m_nNeedUpdate, *m_services.clock,
                          m_services.module->shutdownWaitEvent);
        if (!RunEnableLoop(*shared)) return 1;  // the page was taken down meanwhile
        m_bEnableRunning = false;
        if (!shared->pageAlive || IsModuleClosing(*m_services.module)) return 1;
        // A cancel wins, also one pressed after the worker had reported.
        if (!IsSignalled(shared->hCancelEvent.get())) TakeWorkerReport();
        break;
    }
    }

    m_nProgress = m_nProgressMax;
    const EnableEnd end = DecideEnableEnd(m_nNeedUpdate, m_nDriverState, started,
                                          IsSignalled(m_enable->hCancelEvent.get()));
    if (end.registersWithHost) NotifyHostOnce();
    ApplyDriverState(m_nDriverState);
    if (end.asksRestartAfterInstall &&
        m_services.dialogs->Confirm(m_hWnd, PageQuestion::kRestartAfterInstall))
        m_services.platform->RestartWindows();
    return 1;
}

// Copies what the worker found into the page, once it has reported.
void CMainDlg::TakeWorkerReport()
{
    if (!m_enable->reported) return;
    m_nNeedUpdate = m_enable->reportedNeedUpdate;
    m_nDriverState = m_enable->reportedDriverState;
}

LRESULT CMainDlg::CancelEnable()
{
    SetEvent(m_enable->hCancelEvent.get());
    m_bEnableRunning = false;
    m_nDriverState = kDriverOff;
    SetPageState(kPageIntroduction);
    return 1;
}

// A worker that outlived its sequence has left the driver-control library:
// the introduction's enable button may start the next one.
LRESULT CMainDlg::OnEnableWorkerEnded(UINT, WPARAM, LPARAM, BOOL&)
{
    if (m_nPageState == kPageIntroduction && !m_enable->workerAlive) m_btnEnable.EnableWindow(TRUE);
    return 0;
}

void CMainDlg::OnProgressTick()
{
    if (m_nProgress < m_nProgressMax) ++m_nProgress;
    if (IsSignalled(m_enable->hCancelEvent.get())) return;
    TakeWorkerReport();
    if (EnableStepShowsOutcome(m_nDriverState)) {
        // The worker has reported; the outcome is being checked.
        m_btnCancel.ShowWindow(SW_HIDE);
        InvalidateRect(nullptr, TRUE);
    } else {
        InvalidateRect(&m_rcProgress, TRUE);
    }
}

LRESULT CMainDlg::OnTimer(UINT, WPARAM timer, LPARAM, BOOL&)
{
    if (IsModuleClosing(*m_services.module)) return 0;
    switch (timer) {
    case kTimerProgress:
        OnProgressTick();
        return 0;
    case kTimerNetworkAnimation: {
        // The picture between the computer and the gateway.
        RECT link = {m_rcPanel.left + 100, m_rcPanel.top + 30, m_rcPanel.right - 100,
                     m_rcPanel.bottom - 60};
        InvalidateRect(&link, TRUE);
        return 0;
    }
    default:
        break;
    }

    // The others fire once per start.
    KillTimer(timer);
    switch (timer) {
    case kTimerLoadFeatures:
        m_bFeatureLoadPending = false;
        RefreshFeatureViews();
        break;
    case kTimerRepaintCounters:
        if (m_nDriverState == kDriverOn) {
            RECT client = {};
            GetClientRect(&client);
            RECT counters = {client.right - 220, 60, client.right, 160};
            InvalidateRect(&counters, TRUE);
        }
        break;
    case kTimerClearEventKind: {
        m_nEventKind = 0;
        RECT inner = {m_rcPanel.left + 30, m_rcPanel.top + 30, m_rcPanel.right - 30,
                      m_rcPanel.bottom - 60};
        InvalidateRect(&inner, TRUE);
        break;
    }
    default:
        break;
    }
    return 0;
}
