// Drives a dialog or message box that the code under test runs modally:
// steps called from a timer that the modal loop itself dispatches, and a
// watchdog that ends what is left open, so that a popup that fails to end
// fails its test instead of hanging it.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace uitest {

// What a dialog that had to be ended from outside returns.
constexpr INT_PTR kWatchdogResult = -2;

// The visible dialog (class "#32770") of this thread whose owner is owner
// (null: a dialog without owner), or null.
HWND FindDialogOwnedBy(HWND owner);

// While it lives, calls the step in turn with the dialog owned by owner,
// once one is up, each time that dialog's modal loop has run out of
// messages (WM_ENTERIDLE to owner) and every few milliseconds besides, until the
// step returns true; then
// the next step, until the last returned true. A step that opens a modal
// window must post the click that opens it, so that the next step can find
// the new window. A script without steps only watches: the dialog is to end
// itself. Every dialog of the thread still open after timeoutMs is ended
// with kWatchdogResult. One script at a time per thread.
class ModalScript {
public:
    using Step = std::function<bool(HWND dialog)>;
    ModalScript(HWND owner, Step step, UINT timeoutMs = 5000);
    ModalScript(HWND owner, std::vector<Step> steps, UINT timeoutMs = 10000);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    bool Finished() const { return m_finished; }  // the last step returned true
    size_t StepsDone() const { return m_next; }
    bool WatchdogFired() const { return m_fired; }

private:
    static void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD);
    static void CALLBACK Fire(HWND, UINT, UINT_PTR, DWORD);
    static LRESULT CALLBACK OwnerProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    HWND m_owner;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    UINT_PTR m_pollTimer = 0;
    UINT_PTR m_watchdogTimer = 0;
    bool m_ownerWatched = false;
    bool m_finished = false;
    bool m_fired = false;
    bool m_stepping = false;
};

}  // namespace uitest
