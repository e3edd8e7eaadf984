#include "PageFixture.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "frame/ModuleState.h"
#include "toolkit/Module.h"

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

PageFixture::PageFixture(const std::wstring& driverIni, const MonitorWindow::Options& monitorOptions)
{
    if (m_tree.Copy(kPageDll, m_tree.Bin()).empty()) return;
    if (m_tree.Copy(kDriverDll, m_tree.Ostrel()).empty()) return;
    if (!driverIni.empty()) WriteDriverIni(driverIni);

    MonitorWindow::Options options = monitorOptions;
    if (options.settingsFile.empty()) options.settingsFile = m_tree.Ostrel() + L"param.ini";
    m_monitor = std::make_unique<MonitorThread>(options);
    if (!m_monitor->Host()) return;

    // The module state of a freshly loaded page DLL, with the resources of
    // the built one (loaded once: the skin set keeps its images).
    static const HMODULE resources =
        LoadLibraryExW(uitest::Artifact(kPageDll).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    m_resources = resources;
    if (!m_resources) return;
    ModuleState& module = Module();
    module.hInstance = m_resources;
    toolkit::SetResourceInstance(m_resources);
    module.moduleFolder = m_tree.Bin().substr(0, m_tree.Bin().size() - 1);
    module.hFloatingWindow = m_monitor->Floating();
    module.pageShownOnce = false;
    module.driverStateQueriedOnce = false;
    ResetEvent(module.hClosingEvent);
    if (!module.driver.Load(m_tree.Ostrel())) return;

    m_page = std::make_unique<CMainDlg>();
    m_ready = true;
}

PageFixture::~PageFixture()
{
    TakeDown();
    Module().driver.Unload();
    m_monitor.reset();
    toolkit::SetResourceInstance(nullptr);
}

bool PageFixture::CreateAndShow()
{
    if (!m_page || !m_page->Create(m_parent)) return false;
    RECT client = {};
    GetClientRect(m_parent, &client);
    m_page->SetWindowPos(nullptr, 0, 0, client.right, client.bottom,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_page->ShowWindow(SW_SHOW);
    uitest::PumpPending();
    return true;
}

void PageFixture::TakeDown()
{
    if (!m_page) return;
    if (m_page->IsWindow()) m_page->DestroyWindow();
    m_page.reset();
    uitest::PumpPending();
}

std::vector<int> PageFixture::VisibleControls() const
{
    std::vector<int> ids;
    if (!m_page || !m_page->IsWindow()) return ids;
    for (HWND child = GetWindow(m_page->m_hWnd, GW_CHILD); child;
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
    std::vector<std::string> calls;
    char path[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, (m_tree.Ostrel() + L"Norvakwebpro.calls").c_str(), -1, path,
                        MAX_PATH, nullptr, nullptr);
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        calls.push_back(line);
    }
    return calls;
}
