// A long run of the page module as a host drives it, in three parts: the
// page set up and taken down again and again, every detail dialog opened
// and closed again and again, and hours of the page's timer ticks with
// scripted attacks, compressed into as little time as the page needs to
// handle them. The soak program prints what the process holds before and
// after each part; a test runs short versions and checks that nothing
// grows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// What a process holds, as far as the system tells under Wine too.
struct ProcessFigures {
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    DWORD handles = 0;
    uint64_t privateBytes = 0;
};

// GetGuiResources and GetProcessMemoryInfo where the system answers; under
// Wine the live GDI handles probed by index, the process's windows, and the
// committed private memory walked with VirtualQuery.
ProcessFigures MeasureProcess();

// "GDI 12, USER 5, handles 40, private 3.1 MiB"
std::string Describe(const ProcessFigures& figures);

// The page module in a staged install tree of its own (bin and ostrel
// folders under %TEMP%), loaded as a host loads it, with the monitor stand-in on a
// thread of its own and the driver stand-in reporting the protection on.
// The built files are taken from the running program's folder.
class SoakHost {
public:
    SoakHost();
    ~SoakHost();
    SoakHost(const SoakHost&) = delete;
    SoakHost& operator=(const SoakHost&) = delete;

    bool Ready() const { return m_ready; }
    HWND Parent() const { return m_parent; }
    // The page window of the current InitPage/CreatePage, null between pages.
    HWND Page() const { return m_page; }

    // InitPage, CreatePage in the parent, show; false when a step failed or
    // the page did not come up in view 1.
    bool OpenPage();
    // UnInitPage.
    void ClosePage();

    // count times InitPage, CreatePage, show, UnInitPage; false as soon as
    // one page did not come up in view 1.
    bool CyclePages(int count);
    // Each detail link of the page count times: the dialog it opens is
    // closed as soon as it is up. Needs an open page. Returns how many
    // dialogs were seen open, and by control in opened when given.
    int CycleDialogs(int count, std::map<int, int>* opened = nullptr);
    // simulatedMs of the page's life with the protection on, tick by tick:
    // the animation and repaint timers, a counter notice with new attacks
    // every few seconds and a binding or outgoing notice every minute, the
    // page painted after each step. Runs on a page object of this
    // process's copy of the page code, whose animation clock follows the
    // simulated time; the module's page stays as it is. Returns the
    // simulated milliseconds run: 0 when that page could not be made.
    uint64_t RunTicks(uint64_t simulatedMs);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    HWND m_parent = nullptr;
    HWND m_page = nullptr;
    bool m_ready = false;
};
