// The main page object in the test's own process, set up as the page DLL
// sets itself up: its resources from a staged copy of the built DLL, the
// driver-control stand-in loaded from the ostrel folder beside it, and the
// monitor stand-in on a thread of its own writing the staged param.ini.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "Staging.h"
#include "UiTest.h"
#include "PeerConversions.h"
#include "frame/HostCommands.h"
#include "monitor/MonitorWindow.h"
#include "page/MainDlg.h"

// Whether window answers a message sent from another thread within
// timeoutMs, while this thread handles its own messages (bounded).
bool AnswersFromAnotherThread(HWND window, DWORD timeoutMs = 1000);

class PageFixture {
public:
    // driverIni: the stand-in driver's state file ([driver] keys).
    explicit PageFixture(const std::wstring& driverIni = L"",
                         const MonitorWindow::Options& monitorOptions = MonitorWindow::Options());
    ~PageFixture();

    bool Ready() const { return m_ready; }
    // Creates the page window in the test parent and shows it.
    bool CreateAndShow();
    // The page's window, destroyed, the object deleted (as UnInitPage does).
    void TakeDown();

    CMainDlg& Page() { return *m_page; }
    HWND PageWindow() const { return m_page ? m_page->m_hWnd : nullptr; }
    MonitorThread& Monitor() { return *m_monitor; }
    uitest::StagedTree& Tree() { return m_tree; }
    HWND Parent() const { return m_parent.hwnd(); }

    // The ids of the page's child controls that are visible now, in id order.
    std::vector<int> VisibleControls() const;
    // The stand-in driver's state file, and the calls it has logged.
    void WriteDriverIni(const std::wstring& text);
    std::vector<std::string> DriverCalls() const;

private:
    uitest::StagedTree m_tree;
    uitest::TestParent m_parent{760, 520};
    std::unique_ptr<MonitorThread> m_monitor;
    HMODULE m_resources = nullptr;
    std::unique_ptr<CMainDlg> m_page;
    bool m_ready = false;
};
