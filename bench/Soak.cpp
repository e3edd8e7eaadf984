#include "Soak.h"
#include "ProcessServices.h"

#include <psapi.h>

#include <cstdio>
#include <vector>

#include "PageLibrary.h"
#include "ResourceCounts.h"
#include "Staging.h"
#include "TestClock.h"
#include "UiTest.h"
#include "protocol/HostCommands.h"
#include "dll/PageModule.h"
#include "monitor/MonitorWindow.h"
#include "page/MainDlg.h"
#include "page/PageIds.h"
#include "page/PagePainter.h"
#include "toolkit/Module.h"
#include "protocol/PageMessages.h"
#include "res/resource.h"

namespace {

constexpr UINT_PTR kCloserTimer = 0x50AC;
constexpr UINT kCloserTickMs = 20;
constexpr DWORD kDialogShownMs = 200;  // popups load their lists 100 ms after showing

// Steps of the simulated clock and what happens on them.
constexpr uint64_t kTickStepMs = 100;
constexpr uint64_t kAttackEveryMs = 5000;
constexpr uint64_t kHostNoticeEveryMs = 60000;

// The handle values in use, probed; Wine hands them out as multiples of 4.
DWORD CountHandlesByValue()
{
    DWORD count = 0, flags = 0;
    for (ULONG_PTR value = 4; value < 0x10000; value += 4)
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    return count;
}

uint64_t CommittedPrivateBytes()
{
    uint64_t total = 0;
    MEMORY_BASIC_INFORMATION info;
    for (const char* at = nullptr; VirtualQuery(at, &info, sizeof info) == sizeof info;
         at = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
        if (static_cast<const char*>(info.BaseAddress) + info.RegionSize <= at) break;
    }
    return total;
}

// Closes every dialog of this thread that the page (or one of its dialogs)
// owns, as soon as it is up, and remembers each one.
struct DialogCloser {
    HWND page = nullptr;
    int seen = 0;
    HWND last = nullptr;  // the dialog seen last, and since when
    DWORD lastSince = 0;
};
DialogCloser* g_closer = nullptr;

bool OwnedByPage(HWND window, HWND page)
{
    for (HWND owner = GetWindow(window, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
        if (owner == page || IsChild(owner, page) || GetAncestor(page, GA_ROOT) == owner) return true;
    return false;
}

BOOL CALLBACK CloseOwnedDialog(HWND window, LPARAM)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (lstrcmpW(className, L"#32770") != 0 || !OwnedByPage(window, g_closer->page))
        return TRUE;
    if (window != g_closer->last) {
        ++g_closer->seen;
        g_closer->last = window;
        g_closer->lastSince = GetTickCount();
    }
    // Every popup of the page takes WM_CLOSE as its close button; each is
    // left up long enough to load its list first.
    if (IsWindowVisible(window) && GetTickCount() - g_closer->lastSince >= kDialogShownMs)
        PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

void CALLBACK CloserTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_closer) EnumThreadWindows(GetCurrentThreadId(), CloseOwnedDialog, 0);
}



}  // namespace

ProcessFigures MeasureProcess()
{
    const uitest::ResourceCounts counts = uitest::CountResources();
    ProcessFigures figures;
    figures.gdiObjects = counts.gdiObjects;
    figures.userObjects = counts.userObjects;
    figures.handles = counts.handleCount ? counts.handleCount : CountHandlesByValue();
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                             sizeof memory))
        figures.privateBytes = memory.PrivateUsage;
    if (figures.privateBytes == 0) figures.privateBytes = CommittedPrivateBytes();
    return figures;
}

std::string Describe(const ProcessFigures& f)
{
    char line[160];
    snprintf(line, sizeof line, "GDI %lu, USER %lu, handles %lu, private %.1f MiB",
             static_cast<unsigned long>(f.gdiObjects), static_cast<unsigned long>(f.userObjects),
             static_cast<unsigned long>(f.handles), f.privateBytes / 1048576.0);
    return line;
}

struct SoakHost::Impl {
    uitest::StagedTree tree;
    uitest::TestParent parent{780, 560};
    std::unique_ptr<MonitorThread> monitor;
    PageLibrary library;

    // The page window of this process's own copy of the page code, started
    // up from the staged library as the module starts at its attach and
    // made through the steps of InitPage and CreatePage: its clock can be
    // driven, the library's cannot.
    HWND OpenLocalPage(HWND parent, PageServices services)
    {
        AttachPageModule(library.Handle(), services);
        if (InitPageModule() != 1) {
            CloseLocalPage();
            return nullptr;
        }
        const HWND page = CreatePageWindow(parent);
        if (!page) {
            CloseLocalPage();
            return nullptr;
        }
        ShowWindow(page, SW_SHOW);
        return page;
    }

    // UnInitPage, and the page code's start-up undone.
    void CloseLocalPage()
    {
        UnInitPageModule();
        DetachPageModule();
    }
};

SoakHost::SoakHost()
    : m_impl(std::make_unique<Impl>())
{
    uitest::StagedTree& tree = m_impl->tree;
    if (tree.Copy(L"Norvakarpfw.dll", tree.Bin()).empty() ||
        tree.Copy(L"Norvakwebpro.dll", tree.Ostrel()).empty() ||
        !tree.WriteText(tree.Ostrel() + L"Norvakwebpro.ini", L"[driver]\r\nstate=1\r\n"))
        return;

    MonitorWindow::Options options;
    options.settingsFile = tree.Ostrel() + L"param.ini";
    options.floatingWindow = true;
    m_impl->monitor = std::make_unique<MonitorThread>(options);
    if (!m_impl->monitor->Host()) return;

    m_parent = m_impl->parent.hwnd();
    if (!m_parent) return;

    std::wstring error;
    m_ready = m_impl->library.Load(tree.Bin() + L"Norvakarpfw.dll", error);
}

SoakHost::~SoakHost()
{
    ClosePage();
    m_impl->library.Free();
    m_impl->monitor.reset();
}

bool SoakHost::OpenPage()
{
    if (!m_ready || m_page) return false;
    if (m_impl->library.InitPage() != 1) return false;
    m_page = m_impl->library.CreatePage(m_parent);
    if (!m_page) {
        m_impl->library.UnInitPage();
        return false;
    }
    ShowWindow(m_page, SW_SHOW);
    UpdateWindow(m_page);
    // A live page with the protection on shows view 1 and its log link.
    if (!(GetWindowLongW(GetDlgItem(m_page, IDC_LNK_LOG), GWL_STYLE) & WS_VISIBLE)) {
        ClosePage();
        return false;
    }
    // The feature rows load on the page's first 100 ms timer.
    SendMessageW(m_page, WM_TIMER, kTimerLoadFeatures, 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return true;
}

void SoakHost::ClosePage()
{
    if (!m_page) return;
    m_impl->library.UnInitPage();
    m_page = nullptr;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

bool SoakHost::CyclePages(int count)
{
    for (int i = 0; i < count; ++i) {
        if (!OpenPage()) return false;
        ClosePage();
    }
    return true;
}

int SoakHost::CycleDialogs(int count, std::map<int, int>* opened)
{
    if (!m_page) return 0;
    // The links of the detail dialogs, and the stealth switch, whose
    // question comes first and is cancelled.
    const int controls[] = {IDC_LNK_WHITELIST, IDC_LNK_LOG, IDC_LNK_DEFENCE_MODE, IDC_LNK_BIND_DETAIL,
                            IDC_SW_STEALTH};
    DialogCloser closer;
    closer.page = m_page;
    g_closer = &closer;
    const UINT_PTR timer = SetTimer(nullptr, kCloserTimer, kCloserTickMs, CloserTick);
    for (int i = 0; i < count; ++i)
        for (int id : controls) {
            const int before = closer.seen;
            closer.last = nullptr;
            SendMessageW(m_page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(m_page, id)));
            if (opened) (*opened)[id] += closer.seen - before;
        }
    KillTimer(nullptr, timer);
    g_closer = nullptr;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return closer.seen;
}

uint64_t SoakHost::RunTicks(uint64_t simulatedMs)
{
    if (!m_ready) return 0;
    uitest::TestClock clock;  // the simulated time, read by the page's painting
    SystemPageServices services(&clock);
    const HWND page = m_impl->OpenLocalPage(m_parent, services.Services());
    if (!page) return 0;
    SendMessageW(page, WM_TIMER, kTimerLoadFeatures, 0);
    uint32_t arp = 0, outgoing = 0, ipConflict = 0, dns = 0;
    uint64_t lastNotice = 0;
    bool noticePending = false;
    uint64_t ran = 0;
    for (uint64_t now = kTickStepMs; now <= simulatedMs; ran = now, now += kTickStepMs) {
        clock.Step(kTickStepMs);
        bool stepped = false;
        auto timer = [&](UINT_PTR id) {
            SendMessageW(page, WM_TIMER, id, 0);
            stepped = true;
        };
        if (now % kNetworkAnimationMs == 0) timer(kTimerNetworkAnimation);
        if (now % kAttackEveryMs == 0) {
            // An attack of another kind each time, so the event kind moves.
            switch ((now / kAttackEveryMs) % 4) {
            case 0: ++arp; break;
            case 1: ++ipConflict; break;
            case 2: ++outgoing; break;
            default: ++dns; break;
            }
            const uint32_t values[4] = {arp, outgoing, ipConflict, dns};
            COPYDATASTRUCT block = {kDataAttackCounters, sizeof values, const_cast<uint32_t*>(values)};
            SendMessageW(page, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block));
            lastNotice = now;
            noticePending = true;
            stepped = true;
        }
        if (noticePending && now - lastNotice == kRepaintCountersMs) timer(kTimerRepaintCounters);
        if (noticePending && now - lastNotice == kClearEventKindMs) {
            timer(kTimerClearEventKind);
            noticePending = false;
        }
        if (now % kHostNoticeEveryMs == 0) {
            const WPARAM code = (now / kHostNoticeEveryMs) % 2 ? kNoticeBindingTableChanged
                                                                : kNoticeOutgoingChanged;
            SendMessageW(page, kMsgHostCommand, code, 0);
            stepped = true;
        }
        if (now % kHostNoticeEveryMs == kLoadFeaturesMs) timer(kTimerLoadFeatures);
        if (stepped) {
            RedrawWindow(page, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        }
    }
    m_impl->CloseLocalPage();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return ran;
}
