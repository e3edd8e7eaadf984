// Helpers for tests of the page's popups: the built page module as the
// source of every resource, and a script that drives a modal popup from
// timers inside its own modal loop.
#pragma once

#include <windows.h>

#include <functional>

#include "Staging.h"

class CDVListView;

namespace popuptest {

// The page module of this process as a host loads it, made once: a staged
// install tree with the built Norvakarpfw.dll in bin\ and the driver-control
// stand-in in ostrel\, the copy loaded as a library and the page code of
// this program started up from it as the module starts at its attach. The
// dialogs, strings, bitmaps, icons and manifest come from that copy, and the
// files the popups read are found at ..\ostrel\ from its folder. It is loaded
// as a library, not as a data file: an activation context can only be made
// from the manifest of a mapped image. Once the tests of the program have
// run, the module is taken down (UnInitPage) and the tree removed.
class StagedPageModule {
public:
    StagedPageModule();
    ~StagedPageModule();
    StagedPageModule(const StagedPageModule&) = delete;
    StagedPageModule& operator=(const StagedPageModule&) = delete;

    HMODULE Library() const { return m_library; }
    uitest::StagedTree& Tree() { return m_tree; }

private:
    uitest::StagedTree m_tree;
    HMODULE m_library = nullptr;
};
StagedPageModule& PageModule();
// The library of PageModule(); null when it cannot be staged or loaded.
HMODULE UsePageModuleResources();

// The module's own steps, as a host takes them: BeginPageLifetime is
// InitPage (a new page lifetime: the module is not closing), EndPageLifetime
// is UnInitPage (the page goes: the module is closing, and every popup's
// closing watch ends it).
bool BeginPageLifetime();
void EndPageLifetime();

// The visible dialog (class "#32770") of this thread whose owner is owner
// (null: a dialog without owner), or null.
HWND FindDialogOwnedBy(HWND owner);

// The list object that has taken over a dialog's list control (1077), or
// null. The list keeps its rows itself; its control holds none to read.
const CDVListView* ListOf(HWND dialog);

// Counts the rows added to the lists of this thread while it lives: each
// row added makes its list tell the control a higher item count.
class RowAdditionWatch {
public:
    RowAdditionWatch();
    ~RowAdditionWatch();
    RowAdditionWatch(const RowAdditionWatch&) = delete;
    RowAdditionWatch& operator=(const RowAdditionWatch&) = delete;
    int Added() const { return m_added; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    static RowAdditionWatch* s_watch;
    HHOOK m_hook = nullptr;
    int m_added = 0;
};

// What a dialog that had to be ended from outside returns.
constexpr INT_PTR kWatchdogResult = -2;

// While it lives, calls step(dialog) every few milliseconds, from a timer
// that the modal loop dispatches, once the dialog owned by owner is up,
// until step returns true. Every dialog of the thread still open after
// timeoutMs is ended with kWatchdogResult, so a popup that fails to end
// fails its test instead of hanging it. One script at a time per thread.
class ModalScript {
public:
    using Step = std::function<bool(HWND dialog)>;
    ModalScript(HWND owner, Step step, UINT timeoutMs = 5000);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    bool Finished() const { return m_finished; }   // step returned true
    bool WatchdogFired() const { return m_fired; }

private:
    static void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD);
    static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD);

    HWND m_owner;
    Step m_step;
    UINT_PTR m_pollTimer = 0;
    UINT_PTR m_watchdogTimer = 0;
    bool m_finished = false;
    bool m_fired = false;
    bool m_stepping = false;
};

}  // namespace popuptest
