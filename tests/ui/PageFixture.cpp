#include "PageFixture.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "dll/PageModule.h"
#include "page/PageIds.h"

namespace {

const wchar_t kPageDll[] = L"Norvakarpfw.dll";
const wchar_t kDriverDll[] = L"Norvakwebpro.dll";

}  // namespace

bool AnswersFromAnotherThread(HWND window, DWORD timeoutMs)
{
    std::atomic<bool> answered{false}, done{false};
    std::thread asker([&] {
        DWORD_PTR reply = 0;
        answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &reply) != 0;
        done = true;
    });
    uitest::PumpUntil([&] { return done.load(); }, timeoutMs + 2000);
    asker.join();
    return answered;
}

PageFixture::PageFixture(const std::wstring& driverIni, const MonitorWindow::Options& monitorOptions,
                         const PageServices& given)
    : m_system(std::make_unique<SystemPageServices>(given.clock))
{
    if (m_tree.Copy(kPageDll, m_tree.Bin()).empty()) return;
    if (m_tree.Copy(kDriverDll, m_tree.Ostrel()).empty()) return;
    if (!driverIni.empty()) WriteDriverIni(driverIni);

    MonitorWindow::Options options = monitorOptions;
    if (options.settingsFile.empty()) options.settingsFile = m_tree.Ostrel() + L"param.ini";
    // A monitor that starts with log records keeps them in the staged log.
    if (options.log.logFile.empty() && !options.log.records.empty())
        options.log.logFile = m_tree.Ostrel() + L"arp.log";
    m_monitor = std::make_unique<MonitorThread>(options);
    if (!m_monitor->Host()) return;

    // The staged module loaded as a host loads it; the page code of this
    // process starts up from it as the module does at its attach, and the
    // page is made through the steps of InitPage.
    m_library = LoadLibraryW((m_tree.Bin() + kPageDll).c_str());
    if (!m_library) return;
    PageServices services = m_system->Services();
    if (given.platform) services.platform = given.platform;
    if (given.host) services.host = given.host;
    if (given.driver) services.driver = given.driver;
    if (given.dialogs) services.dialogs = given.dialogs;
    if (given.network) services.network = given.network;
    AttachPageModule(m_library, services);
    m_ready = InitPageModule() == 1 && PageModulePage() != nullptr;
}

PageFixture::~PageFixture()
{
    TakeDown();
    DetachPageModule();
    if (m_library) FreeLibrary(m_library);
    m_monitor.reset();
}

CMainDlg& PageFixture::Page()
{
    return *PageModulePage();
}

HWND PageFixture::PageWindow() const
{
    return m_window && IsWindow(m_window) ? m_window : nullptr;
}

bool PageFixture::Create()
{
    if (!m_ready) return false;
    m_window = CreatePageWindow(m_parent);
    return m_window != nullptr;
}

bool PageFixture::CreateAndShow()
{
    if (!Create()) return false;
    ShowWindow(m_window, SW_SHOW);
    uitest::PumpPending();
    return true;
}

bool PageFixture::CreateAndShowHoldingTheRows()
{
    // The first show reads the driver state and, in a view with rows,
    // starts the tick; nothing is pumped before it is stopped, so it cannot
    // have come yet.
    if (!Create()) return false;
    ShowWindow(m_window, SW_SHOW);
    KillTimer(m_window, kTimerLoadFeatures);
    uitest::PumpPending();
    return true;
}

void PageFixture::SendRowsTick()
{
    SendMessageW(m_window, WM_TIMER, kTimerLoadFeatures, 0);
}

void PageFixture::TakeDown()
{
    if (!m_ready) return;
    m_ready = false;
    UnInitPageModule();
    m_window = nullptr;
    uitest::PumpPending();
}

std::vector<int> PageFixture::VisibleControls() const
{
    std::vector<int> ids;
    const HWND page = PageWindow();
    if (!page) return ids;
    for (HWND child = GetWindow(page, GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) ids.push_back(GetDlgCtrlID(child));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void PageFixture::WriteDriverIni(const std::wstring& text)
{
    m_tree.WriteText(m_tree.Ostrel() + L"Norvakwebpro.ini", L"[driver]\r\n" + text);
}

std::vector<std::string> PageFixture::DriverCalls() const
{
    return uitest::DriverCalls(m_tree);
}
