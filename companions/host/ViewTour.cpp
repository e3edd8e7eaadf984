#include "ViewTour.h"

#include <vector>

#include "peer/PeerContract.h"
#include "res/resource.h"

namespace {

constexpr DWORD kSettleMs = 400;  // long enough for the page's 100 ms feature load
constexpr DWORD kEnableLimitMs = 10000;
constexpr UINT_PTR kEnableWatchTimer = 0x7E01;

void SetDriverValue(const std::wstring& ini, const wchar_t* key, int value)
{
    WritePrivateProfileStringW(L"driver", key, std::to_wstring(value).c_str(), ini.c_str());
}

// Handles what is waiting, and what arrives, for a while.
void Settle(DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    MSG msg;
    while (GetTickCount64() < end) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

struct EnableWatch {
    HWND host;
    HWND page;
    const std::function<void(int)>* shoot;
    bool shot = false;
};
EnableWatch* g_watch = nullptr;

// Runs in the page's nested loop while it enables: answers a question the
// page asks first, then takes view 4 and presses "取消".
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
    HWND cancel = GetDlgItem(g_watch->page, IDC_BTN_CANCEL_ENABLE);
    if (!IsWindowVisible(cancel)) return;
    RedrawWindow(g_watch->page, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    (*g_watch->shoot)(4);
    g_watch->shot = true;
    PostMessageW(g_watch->page, WM_COMMAND, MAKEWPARAM(IDC_BTN_CANCEL_ENABLE, BN_CLICKED), 0);
}

}  // namespace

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
              const std::function<void(int view)>& shoot)
{
    int shown = 0;
    auto take = [&](int view) {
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
    if (watch.shot) ++shown;

    // Protected, then the same with a 3G line and nothing bound.
    ShowDriverState(page, driverIni, 1);
    take(1);
    SendMessageW(page, peer::kMsgHostCommand, peer::kNoticeAutoBindProgress, peer::kAutoBindFinished);
    Settle(kSettleMs);
    take(5);

    const int restartViews[] = {2, 3, 6, 7};
    for (int view : restartViews) {
        ShowDriverState(page, driverIni, view);
        take(view);
    }
    return shown;
}
