#include "ViewTour.h"

#include <algorithm>
#include <vector>

#include "monitor/DemoControl.h"
#include "peer/PeerContract.h"
#include "res/resource.h"

namespace {

constexpr DWORD kSettleMs = 400;  // long enough for the page's 100 ms feature load
constexpr DWORD kViewLimitMs = 5000;
constexpr UINT_PTR kEnableWatchTimer = 0x7E01;

using Ids = std::vector<int>;

// What a view shows and no other view does: the driver state that the page
// reports in it, the controls it must show, and those it may show besides
// (the feature rows' buttons and links come and go with the settings).
struct ViewMark {
    int view;
    int driverState;
    Ids shown;
    Ids mayShow;
};

const ViewMark kViewMarks[] = {
    {0, 0, {IDC_BTN_ENABLE}, {}},
    {1, 1,
     {IDC_LNK_BIND_MODE, IDC_LNK_LOG, IDC_SW_AUTO_BIND, IDC_SW_DEFENCE, IDC_SW_IP_CONFLICT,
      IDC_LNK_WHITELIST},
     {IDC_BTN_ALL_ON, IDC_BTN_BIND_MANUAL, IDC_LNK_DEFENCE_MODE, IDC_LNK_BIND_DETAIL,
      IDC_SW_OUTGOING, IDC_SW_STEALTH}},
    {2, 2, {IDC_BTN_REBOOT}, {}},
    {3, 3, {IDC_BTN_RETRY_AFTER_REBOOT, IDC_BTN_CANCEL_INSTALL}, {}},
    // The enable in progress: the switching on has not reported yet.
    {4, 0, {IDC_BTN_CANCEL_ENABLE}, {}},
    {5, 1, {IDC_LNK_LOG, IDC_LNK_WHITELIST}, {}},
    {6, 6, {IDC_BTN_REBOOT}, {}},
    {7, 7, {IDC_BTN_REBOOT}, {}},
};

BOOL CALLBACK AddVisibleChild(HWND child, LPARAM lParam)
{
    auto* ids = reinterpret_cast<Ids*>(lParam);
    if (IsWindowVisible(child)) ids->push_back(GetDlgCtrlID(child));
    return TRUE;
}

std::wstring IdList(const Ids& ids)
{
    std::wstring text;
    for (int id : ids) text += (text.empty() ? L"" : L" ") + std::to_wstring(id);
    return L"{" + text + L"}";
}

bool Contains(const Ids& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void SetDriverValue(const std::wstring& ini, const wchar_t* key, int value)
{
    WritePrivateProfileStringW(L"driver", key, std::to_wstring(value).c_str(), ini.c_str());
}

void HandleWaiting()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Handles what is waiting, and what arrives, for a while.
void Settle(DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    while (GetTickCount64() < end) {
        HandleWaiting();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Asks the monitor stand-in to empty its binding table or to give it back.
void SetMonitorBindings(bool bound)
{
    HWND monitor = FindWindowW(peer::kHostWindowClass, nullptr);
    DWORD_PTR reply = 0;
    if (monitor)
        SendMessageTimeoutW(monitor, peer::kMsgHostCommand, kCmdDemoBindingTable, bound ? 1 : 0,
                            SMTO_BLOCK, 1000, &reply);
}

void SendNotice(HWND page, WPARAM code, LPARAM value)
{
    SendMessageW(page, peer::kMsgHostCommand, code, value);
}

struct EnableWatch {
    HWND host;
    HWND page;
    const std::function<void(int)>* shoot;
    bool shot = false;
    std::wstring mismatch = L"the enable did not start";
};
EnableWatch* g_watch = nullptr;

// Runs in the page's nested loop while it enables: answers a question the
// page asks first, then takes view 4 once the page shows it and presses
// "取消".
void CALLBACK WatchEnable(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_watch || g_watch->shot) return;
    HWND box = nullptr;
    while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)))
        if (GetWindow(box, GW_OWNER) == g_watch->host && IsWindowVisible(box)) break;
    if (box) {
        PostMessageW(GetDlgItem(box, IDC_BTN_OK), BM_CLICK, 0, 0);
        return;
    }
    g_watch->mismatch = ViewMismatch(g_watch->page, 4);
    if (!g_watch->mismatch.empty()) return;
    RedrawWindow(g_watch->page, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    (*g_watch->shoot)(4);
    g_watch->shot = true;
    PostMessageW(g_watch->page, WM_COMMAND, MAKEWPARAM(IDC_BTN_CANCEL_ENABLE, BN_CLICKED), 0);
}

}  // namespace

std::wstring ViewMismatch(HWND page, int view)
{
    const ViewMark* mark = nullptr;
    for (const ViewMark& m : kViewMarks)
        if (m.view == view) mark = &m;
    if (!mark) return L"no such view";
    const int state = static_cast<int>(
        SendMessageW(page, peer::kMsgGetDriverState, 0, peer::kDriverCallerTag));
    if (state != mark->driverState)
        return L"driver state " + std::to_wstring(state) + L", not " +
               std::to_wstring(mark->driverState);
    Ids visible;
    EnumChildWindows(page, AddVisibleChild, reinterpret_cast<LPARAM>(&visible));
    std::sort(visible.begin(), visible.end());
    bool fits = std::all_of(mark->shown.begin(), mark->shown.end(),
                            [&](int id) { return Contains(visible, id); });
    for (int id : visible)
        fits = fits && (Contains(mark->shown, id) || Contains(mark->mayShow, id));
    if (view == 0 && !IsWindowEnabled(GetDlgItem(page, IDC_BTN_ENABLE))) fits = false;
    return fits ? std::wstring() : L"controls " + IdList(visible);
}

std::wstring WaitForView(HWND page, int view)
{
    const ULONGLONG end = GetTickCount64() + kViewLimitMs;
    std::wstring mismatch = ViewMismatch(page, view);
    while (!mismatch.empty() && GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        HandleWaiting();
        mismatch = ViewMismatch(page, view);
    }
    return mismatch;
}

void ShowDriverState(HWND page, const std::wstring& ini, int state)
{
    SetDriverValue(ini, L"state", state);
    SendMessageW(page, peer::kMsgQueryDriverState, 0, peer::kDriverCallerTag);
    Settle(kSettleMs);
}

void ShowCounterNotice(HWND page, const uint32_t (&counts)[4])
{
    std::vector<uint8_t> bytes = peer::CounterNoticeBytes(counts[0], counts[1], counts[2], counts[3]);
    COPYDATASTRUCT data = {peer::kDataAttackCounters, static_cast<DWORD>(bytes.size()), bytes.data()};
    SendMessageW(page, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    Settle(kSettleMs);
}

int TourViews(HWND host, HWND page, const std::wstring& driverIni,
              const std::function<void(int view)>& shoot,
              const std::function<void(int view, const std::wstring& mismatch)>& missed)
{
    int shown = 0;
    auto take = [&](int view) {
        const std::wstring mismatch = WaitForView(page, view);
        if (!mismatch.empty()) {
            missed(view, mismatch);
            return;
        }
        shoot(view);
        ++shown;
    };

    // The introduction, then the enable in progress, cancelled.
    SetDriverValue(driverIni, L"drvInstall", 0);
    SetDriverValue(driverIni, L"setResult", 0);
    ShowDriverState(page, driverIni, 0);
    take(0);
    EnableWatch watch{host, page, &shoot};
    g_watch = &watch;
    const UINT_PTR timer = SetTimer(nullptr, kEnableWatchTimer, 100, WatchEnable);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_BTN_ENABLE, BN_CLICKED), 0);
    KillTimer(nullptr, timer);
    g_watch = nullptr;
    if (watch.shot)
        ++shown;
    else
        missed(4, watch.mismatch);

    // Protected with the gateway bound; then the automatic binding finds
    // nothing to bind on the 3G line; then the gateway is bound again.
    ShowDriverState(page, driverIni, 1);
    take(1);
    SetMonitorBindings(false);
    SendNotice(page, peer::kNoticeAutoBindProgress, peer::kAutoBindFinished);
    Settle(kSettleMs);
    take(5);
    SetMonitorBindings(true);
    SendNotice(page, peer::kNoticeBindingTableChanged, 0);

    const int restartViews[] = {2, 3, 6, 7};
    for (int view : restartViews) {
        ShowDriverState(page, driverIni, view);
        take(view);
    }
    return shown;
}
