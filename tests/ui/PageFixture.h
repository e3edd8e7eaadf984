// The main page in the test's own process, made the way a host makes it: a
// staged copy of the built DLL loaded as a host loads it, the page code of
// this process started up from it as the module starts at its attach, and
// the page made and taken down through the steps of InitPage, CreatePage
// and UnInitPage (the driver-control stand-in from the ostrel folder beside
// it, common controls 6, COM). The monitor stand-in runs on a thread of its
// own, writing the staged param.ini. The module is started with the
// system's services of the fixture's own (SystemPageServices: one link to
// the monitor, on the clock the test gives or the system's) but for those
// the test gives.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "Staging.h"
#include "UiTest.h"
#include "PeerConversions.h"
#include "protocol/HostCommands.h"
#include "monitor/MonitorWindow.h"
#include "dll/PageModule.h"
#include "dll/SystemPageServices.h"
#include "page/MainDlg.h"

// Whether window answers a message sent from another thread within
// timeoutMs, while this thread handles its own messages (bounded).
bool AnswersFromAnotherThread(HWND window, DWORD timeoutMs = 1000);

// The module's own dialogs, made with the link and clock given, for a test
// to replace some of them.
class ModuleDialogsBut : public PageDialogs {
public:
    explicit ModuleDialogsBut(const DialogServices& services) : m_module(services) {}

    INT_PTR ActiveDefense(HWND o, ProtectionSettings* s) override { return m_module.ActiveDefense(o, s); }
    INT_PTR IpMac(HWND o, ProtectionSettings* s) override { return m_module.IpMac(o, s); }
    INT_PTR ViewBind(HWND o, ProtectionSettings* s) override { return m_module.ViewBind(o, s); }
    INT_PTR Log(HWND o, ProtectionSettings* s, bool& cleared) override { return m_module.Log(o, s, cleared); }
    INT_PTR WhiteList(HWND o, ProtectionSettings* s) override { return m_module.WhiteList(o, s); }
    bool Confirm(HWND o, PageQuestion q) override { return m_module.Confirm(o, q); }

private:
    ModuleDialogs m_module;
};

// The services of a page made on clock, the rest the fixture's own.
inline PageServices WithClock(Clock& clock)
{
    PageServices services;
    services.clock = &clock;
    return services;
}

class PageFixture {
public:
    // driverIni: the stand-in driver's state file ([driver] keys).
    // services: the services the test gives, null for the system's own; a
    // clock given is also the clock of the fixture's own link to the monitor
    // and of the module's dialogs.
    explicit PageFixture(const std::wstring& driverIni = L"",
                         const MonitorWindow::Options& monitorOptions = MonitorWindow::Options(),
                         const PageServices& services = PageServices());
    ~PageFixture();

    bool Ready() const { return m_ready; }
    // CreatePage in the test parent; and the page shown after it.
    bool Create();
    bool CreateAndShow();
    // The same with the rows' one tick held: that 100 ms timer may run out
    // on a busy machine before the test first looks, so a test that looks
    // at the page before its rows are read holds it and sends the tick with
    // SendRowsTick() when it wants them read.
    bool CreateAndShowHoldingTheRows();
    void SendRowsTick();
    // UnInitPage.
    void TakeDown();

    // The page object that InitPage made.
    CMainDlg& Page();
    HWND PageWindow() const;
    MonitorThread& Monitor() { return *m_monitor; }
    // The fixture's own link to the monitor, which the page sends through
    // unless the test gave another: a test's sends through it share the
    // page's give-up after a timeout.
    MonitorHostLink& MonitorLink() { return m_system->Host(); }
    uitest::StagedTree& Tree() { return m_tree; }
    HWND Parent() const { return m_parent.hwnd(); }

    // The ids of the page's child controls that are visible now, in id order.
    std::vector<int> VisibleControls() const;
    // The stand-in driver's state file, and the calls it has logged.
    void WriteDriverIni(const std::wstring& text);
    std::vector<std::string> DriverCalls() const;

private:
    std::unique_ptr<SystemPageServices> m_system;
    uitest::StagedTree m_tree;
    uitest::TestParent m_parent{760, 520};
    std::unique_ptr<MonitorThread> m_monitor;
    HMODULE m_library = nullptr;
    HWND m_window = nullptr;
    bool m_ready = false;
};
